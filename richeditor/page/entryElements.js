// What the conversion does with one element on the way in: a block the library does not keep gives up its tags as a
// browser shows it, loose text and inline elements among blocks go into lines, a drawing keeps what draws it, and an
// element keeps the attributes the library allows. Adds its part to "contentEntryParts" (entryNodes.js).
(function() {
  var pageForm = contentEntryParts.pageForm;
  var isInline = contentEntryParts.isInline;
  var unwrap = contentEntryParts.unwrap;
  var isMedia = contentEntryParts.isMedia;
  var line = contentEntryParts.line;
  var isBlock = contentEntryParts.isBlock;
  var meaningful = contentEntryParts.meaningful;

  // The library's own whitelists, asked about one name at a time, each name once for each list.
  var allowed = new WeakMap();
  var allows = function(pattern, name) {
    var known = allowed.get(pattern);
    if (!known) {
      known = new Map();
      allowed.set(pattern, known);
    }
    var answer = known.get(name);
    if (answer === undefined) {
      var probe = name + '=""';
      pattern.lastIndex = 0;
      var found = probe.match(pattern);
      answer = !!found && found.indexOf(probe) >= 0;
      known.set(name, answer);
    }
    return answer;
  };
  var dropsTag = function(pattern, name) {
    pattern.lastIndex = 0;
    return ('<' + name + '>').replace(pattern, '') === '';
  };
  var rename = function(element, name) {
    var renamed = element.ownerDocument.createElement(name);
    for (var i = 0; i < element.attributes.length; i++) {
      renamed.setAttribute(element.attributes[i].name, element.attributes[i].value);
    }
    while (element.firstChild) {
      renamed.appendChild(element.firstChild);
    }
    element.parentNode.replaceChild(renamed, element);
  };
  // Text and inline elements that stand together at the top go into one paragraph, as a browser shows them: the
  // library would make a paragraph of each piece and drop the blanks between them. A picture among them stays
  // where it is, between the paragraphs before and after it.
  var gatherLines = function(util, fragment, tag, holders) {
    var run = [];
    var close = function() {
      // An inline element with nothing in it to see (an anchor that only holds a place) makes no line.
      var words = run.some(function(node) {
        return node.nodeType === 3 ? /[^\t\n\f\r ]/.test(node.data) : !(holders && holders.has(node)) &&
          (!isInline(node) || /[^\t\n\f\r ]/.test(node.textContent) || node.localName === 'svg' ||
           !!node.querySelector('img, br, svg'));
      });
      if (words) {
        var line = fragment.ownerDocument.createElement(tag);
        fragment.insertBefore(line, run[0]);
        run.forEach(function(node) {
          line.appendChild(node);
        });
        if (line.firstChild.nodeType === 3) {
          line.firstChild.data = line.firstChild.data.replace(/^[\t\n\f\r ]+/, '');
        }
        if (line.lastChild.nodeType === 3) {
          line.lastChild.data = line.lastChild.data.replace(/[\t\n\f\r ]+$/, '');
        }
      }
      run = [];
    };
    for (var node = fragment.firstChild, next; node; node = next) {
      next = node.nextSibling;
      if ((isInline(node) || util.isBreak(node)) && !isMedia(util, node)) {
        run.push(node);
      } else {
        close();
      }
    }
    close();
  };

  // Elements a browser shows as blocks (or as the table parts and lists that stand on lines of their own), which the
  // library does not keep: their text must not run into its neighbours' once their tags go.
  var shownAsBlock = /^(address|article|aside|caption|center|colgroup|dd|details|dialog|dir|div|dl|dt|fieldset|figcaption|figure|footer|form|h[1-6]|header|hgroup|legend|li|listing|main|menu|nav|ol|optgroup|p|plaintext|pre|search|section|summary|table|tbody|td|tfoot|th|thead|tr|ul|xmp)$/;
  // Elements a browser shows as boxes of their own in the line (a button, a list to pick from and its choices): a
  // reader reads the words of two side by side, or of one beside words, apart, as the tabs of a page's menu. Once
  // their tags go, a blank keeps apart the words that nothing else would.
  var shownAsBox = /^(button|select|option)$/;
  // The character of the line that touches the node on the side, past the inline elements it ends.
  var touching = function(node, sibling) {
    var at = node;
    while (!at[sibling] && at.parentNode && at.parentNode.nodeType === 1 && isInline(at.parentNode)) {
      at = at.parentNode;
    }
    var next = at[sibling];
    if (!next || (next.nodeType !== 3 && (next.nodeType !== 1 || shownAsBlock.test(next.localName) ||
                                          next.localName === 'br'))) {
      return '';
    }
    var text = next.textContent;
    return sibling === 'previousSibling' ? text.slice(-1) : text.charAt(0);
  };
  var keepApart = function(box) {
    var words = box.textContent;
    if (box.closest('pre') || !/[^\t\n\f\r ]/.test(words)) {
      return;
    }
    var seen = /[^\t\n\f\r ]/;
    if (seen.test(touching(box, 'previousSibling')) && seen.test(words.charAt(0))) {
      box.parentNode.insertBefore(box.ownerDocument.createTextNode(' '), box);
    }
    if (seen.test(touching(box, 'nextSibling')) && seen.test(words.slice(-1))) {
      box.parentNode.insertBefore(box.ownerDocument.createTextNode(' '), box.nextSibling);
    }
  };
  var nextMeaningful = function(node, sibling) {
    for (node = node[sibling]; node && !meaningful(node); node = node[sibling]) {}
    return node;
  };
  // A block whose tags go, in a line (a list item, a paragraph, an inline element): its content stays in the line,
  // parted from what stands before and after it there by line breaks.
  var giveUpInLine = function(element) {
    var parent = element.parentNode;
    var before = nextMeaningful(element, 'previousSibling');
    var after = nextMeaningful(element, 'nextSibling');
    if (before && !isBlock(before) && before.localName !== 'br') {
      parent.insertBefore(element.ownerDocument.createElement('br'), element);
    }
    if (after && !isBlock(after) && after.localName !== 'br' && element.lastChild &&
        element.lastChild.localName !== 'br') {
      parent.insertBefore(element.ownerDocument.createElement('br'), element.nextSibling);
    }
    unwrap(element);
  };

  // A block the library does not keep gives up its tags as a browser shows it. A table's caption and column groups
  // stand before the table, its footer is a body of rows at its end, and the old list elements are lists. In a line
  // its content stays in the line (see giveUpInLine); elsewhere content of one line becomes a paragraph, and among
  // blocks each run of text and inline elements (its own and its holder's) does. The holder's runs are gathered once,
  // at its own turn (see convert), not once for each block of it that goes.
  var giveUp = function(util, element, kept, tag, holders, gatherLater) {
    var doc = element.ownerDocument;
    var parent = element.parentNode;
    var remade = function(name) {
      var made = doc.createElement(name);
      while (element.firstChild) {
        made.appendChild(element.firstChild);
      }
      element.parentNode.replaceChild(made, element);
      return made;
    };
    var name = element.localName;
    if (name === 'tfoot' && parent.localName === 'table') {
      parent.appendChild(remade('tbody'));
      return;
    }
    if (name === 'menu' || name === 'dir') {
      remade('ul');
      return;
    }
    var table = parent;
    while (table && /^(thead|tbody|tr)$/.test(table.localName)) {
      table = table.parentNode;
    }
    if (table && table.localName === 'table' && table !== element) {
      table.parentNode.insertBefore(element, table);
      parent = element.parentNode;
    }
    var holder = parent;
    while (holder.nodeType === 1 && !kept(holder)) {
      holder = holder.parentNode;
    }
    if (holder.nodeType === 1 && (line.test(holder.localName) || isInline(holder))) {
      giveUpInLine(element);
      return;
    }
    if (Array.prototype.some.call(element.childNodes, isBlock)) {
      gatherLines(util, element, tag, holders);
      unwrap(element);
    } else if (Array.prototype.some.call(element.childNodes, function(node) {
      return meaningful(node) && !holders.has(node);
    })) {
      remade(tag);
    } else {
      unwrap(element);
    }
    if (parent.nodeType === 1 && kept(parent) && /^(div|blockquote|td|th|details|figcaption)$/.test(parent.localName) &&
        !util.isComponent(parent)) {
      gatherLater.add(parent);
    }
  };
  var gatherHeld = function(util, parent, tag, holders) {
    if (Array.prototype.some.call(parent.childNodes, isBlock)) {
      gatherLines(util, parent, tag, holders);
    }
  };

  // A drawing in the page (a syntax diagram, an icon) keeps its shapes and its labels, which the library would strip
  // of every attribute that draws them and run together. Only what draws stays: shapes, groups, text and their
  // geometry and paint; a link, a foreign document, a picture, a reference to another element, an animation, a
  // handler or a style goes, and a paint that names an address other than one of the drawing's own parts.
  var drawingParts = /^(svg|g|path|rect|circle|ellipse|line|polyline|polygon|text|tspan|title|desc|defs|marker|linearGradient|radialGradient|stop|clipPath)$/;
  var drawingTexts = /^(text|tspan|title|desc)$/;
  var drawingAttributes = /^(id|class|viewBox|preserveAspectRatio|width|height|x|y|x1|y1|x2|y2|cx|cy|r|rx|ry|dx|dy|d|points|pathLength|transform|fill|fill-opacity|fill-rule|stroke|stroke-width|stroke-opacity|stroke-linecap|stroke-linejoin|stroke-miterlimit|stroke-dasharray|stroke-dashoffset|opacity|clip-path|clip-rule|marker-start|marker-mid|marker-end|markerWidth|markerHeight|markerUnits|refX|refY|orient|offset|stop-color|stop-opacity|gradientUnits|gradientTransform|font-family|font-size|font-weight|font-style|text-anchor|dominant-baseline|alignment-baseline|letter-spacing|textLength|lengthAdjust|visibility|display|role|aria-label|aria-hidden|focusable)$/;
  // A value as CSS reads it: an escape is a hexadecimal code (up to six digits and one blank after them) or the
  // character after the backslash, so "\75rl(" and "u\rl(" are "url(". A backslash before a line end, which
  // a quoted text passes over, is dropped as well: read so, more values name an address, never fewer.
  var cssText = function(value) {
    return value.replace(/\\(?:([0-9a-fA-F]{1,6})(?:\r\n|[ \t\n\r\f])?|(\r\n|[\s\S])?)/g, function(escape, hex, other) {
      if (hex) {
        var code = parseInt(hex, 16);
        return code === 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ? '\uFFFD'
                                                                                : String.fromCodePoint(code);
      }
      return other === undefined ? '\uFFFD' : /^(\r\n|[\n\r\f])$/.test(other) ? '' : other;
    });
  };
  var keepDrawing = function(element) {
    var name = element.localName;
    if (!drawingParts.test(name)) {
      if (name === 'a' || name === 'switch') {
        unwrap(element);
      } else {
        element.parentNode.removeChild(element);
      }
      return;
    }
    var names = element.getAttributeNames();
    var kept = names.filter(function(name) {
      // A name with a prefix is in a namespace of its own (a link's, the document's).
      if (name.indexOf(':') >= 0 || !drawingAttributes.test(name)) {
        return false;
      }
      var value = cssText(element.getAttribute(name));
      return !/url\s*\(/i.test(value) || /^\s*url\(\s*['"]?#[^'")\s]*['"]?\s*\)\s*$/i.test(value);
    });
    pageForm(keepAttributes(element, kept, names.length));
  };

  // The element with only the named attributes of its own. An element finds an attribute, or the object that
  // stands for one, by going through its attributes in turn, so that removing them one at a time, or asking for the
  // object of each, cost the square of their number (a paragraph of thousands took minutes): their names are read
  // as text, and an element that loses more than a few is made again with those it keeps.
  var keepAttributes = function(element, names, count) {
    if (names.length === count) {
      return element;
    }
    if (count - names.length <= 8) {
      var keeps = new Set(names);
      element.getAttributeNames().forEach(function(name) {
        if (!keeps.has(name)) {
          element.removeAttribute(name);
        }
      });
      return element;
    }
    var made = element.ownerDocument.createElementNS(element.namespaceURI, element.localName);
    names.forEach(function(name) {
      made.setAttribute(name, element.getAttribute(name));
    });
    while (element.firstChild) {
      made.appendChild(element.firstChild);
    }
    element.parentNode.replaceChild(made, element);
    return made;
  };

  Object.assign(contentEntryParts, {
    allows: allows,
    dropsTag: dropsTag,
    rename: rename,
    gatherLines: gatherLines,
    shownAsBlock: shownAsBlock,
    shownAsBox: shownAsBox,
    keepApart: keepApart,
    giveUpInLine: giveUpInLine,
    giveUp: giveUp,
    gatherHeld: gatherHeld,
    drawingTexts: drawingTexts,
    keepDrawing: keepDrawing,
    keepAttributes: keepAttributes
  });
})();
