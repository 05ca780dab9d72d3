options.plugins.push((function() {
  // The classes the library gives what is selected or copied for the moment: the editor's, never the page's.
  var momentClasses = ['se-table-selected-cell', 'se-component-copy'];
  // The classes the editor's page gives its own parts (the library's, the code view's, the toolbar's icons), and the
  // words the library tells its own elements by wherever they stand in a class name. On the page's elements they
  // would act as the editor's: hide a paragraph, lay the code view's boxes over the text, make a line the library's
  // own element. In the editing area such a class of the page's is written in a form of its own, a prefix and each
  // "-" doubled, which none of those selects or holds; every way out writes it back as the page had it. The
  // library's classes in their own places stay its own: a wrapper of a picture, frame, video or sound around its
  // figure, the size and layout of a table.
  var pageFormPrefix = 'lumivra-page-';
  var pageFormSelector = '[class*="' + pageFormPrefix + '"]';
  var editorsClass = /^(se-|sun-editor|CodeMirror|cm-|fa-|sr-only)|^fa[bdlrs]?$|se-component|se-wrapper|se-container/;
  // Whether a child element of the element passes the test, found through its siblings. A document with a list of an
  // element's children that it keeps up to date (children, getElementsByTagName) walks every element above at each
  // later change to it until the list is collected: in a body nested deep each change cost the depth.
  var someChild = function(element, test) {
    for (var child = element.firstElementChild; child; child = child.nextElementSibling) {
      if (test(child)) {
        return true;
      }
    }
    return false;
  };
  var librarysPlace = function(name, element) {
    if (/^se-(component|image-container|video-container|audio-container)$/.test(name)) {
      return element.localName === 'div' && someChild(element, function(child) {
        return child.localName === 'figure' && !!child.querySelector('img, iframe, video, audio');
      });
    }
    return element.localName === 'table' && /^se-table-(size-(auto|100)|layout-(auto|fixed))$/.test(name);
  };
  // The page's class a name in the page's form stands for, or null for any other name.
  var pageClass = function(name) {
    if (name.indexOf(pageFormPrefix) !== 0) {
      return null;
    }
    var doubled = name.slice(pageFormPrefix.length);
    var written = doubled.replace(/--/g, '-');
    return doubled.replace(/--/g, '').indexOf('-') < 0 && editorsClass.test(written) ? written : null;
  };
  var renameClasses = function(element, rename) {
    var names = Array.prototype.slice.call(element.classList);
    var renamed = names.map(rename);
    if (renamed.some(function(name, i) { return name !== names[i]; })) {
      element.setAttribute('class', renamed.join(' '));
    }
  };
  // On the way in. A name in the page's form (a copy of the editing area's own) is taken as it stands.
  var pageForm = function(element) {
    renameClasses(element, function(name) {
      return editorsClass.test(name) && !librarysPlace(name, element) ? pageFormPrefix + name.replace(/-/g, '--')
                                                                     : name;
    });
  };
  // On the way out, for the element and every one in it.
  var writtenAsThePagesOwn = function(root) {
    var found = Array.prototype.slice.call(root.querySelectorAll(pageFormSelector));
    if (root.matches && root.matches(pageFormSelector)) {
      found.push(root);
    }
    found.forEach(function(element) {
      renameClasses(element, function(name) {
        return pageClass(name) || name;
      });
    });
  };
  // The content the editor starts with, which the library sets up before anything else of ours watches it.
  var startingContent = '';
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
  var inline = /^(a|abbr|b|bdi|bdo|cite|code|data|del|dfn|em|font|i|img|ins|kbd|label|mark|q|s|samp|small|span|strike|strong|sub|sup|time|u|var|wbr)$/;
  // The same names as a selector, a drawing's among them, to find the elements isInline may answer for.
  var inlineNames = inline.source.replace(/^\^\(|\)\$$/g, '').split('|').concat('svg').join(', ');
  var svgNamespace = 'http://www.w3.org/2000/svg';
  // A drawing stands in its line as a picture does.
  var isInline = function(node) {
    return !!node && (node.nodeType === 3 || (node.nodeType === 1 && (inline.test(node.localName) ||
      (node.localName === 'svg' && node.namespaceURI === svgNamespace))));
  };
  var unwrap = function(element) {
    var parent = element.parentNode;
    while (element.firstChild) {
      parent.insertBefore(element.firstChild, element);
    }
    parent.removeChild(element);
  };
  // Parts the line at an element inside it, as the page's parser parts a paragraph at a block: the element stands
  // after the line, and what followed it in the line after the element, in a copy of the line without its id.
  // Answers that copy. What follows the element moves by hand, each element it stood in copied as a range's
  // extraction copies it: a range stays attached to its document until it is collected, and the document updates
  // every one attached at each change, so a range for each of many pictures made each change cost as many steps.
  var partLine = function(line, element) {
    var rest = line.cloneNode(false);
    rest.removeAttribute('id');
    var moved = null;
    for (var at = element; at !== line; at = at.parentNode) {
      var copy = at.parentNode === line ? rest : at.parentNode.cloneNode(false);
      if (moved) {
        copy.appendChild(moved);
      }
      while (at.nextSibling) {
        copy.appendChild(at.nextSibling);
      }
      moved = copy;
    }
    line.parentNode.insertBefore(rest, line.nextSibling);
    line.parentNode.insertBefore(element, rest);
    return rest;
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
  // A size the page gave a picture, frame or video, as an attribute (pixels or percent) or in its style.
  var pictureSize = function(element, side) {
    var value = (element.getAttribute(side) || '').trim();
    if (/^\d+(\.\d+)?$/.test(value)) {
      value += 'px';
    }
    return /^\d+(\.\d+)?(px|%)$/.test(value) ? value : element.style[side];
  };

  // An empty link with an address stays, though the library removes an empty inline element: a page's style sheet
  // may show it (a mark beside a heading that links to the heading).
  var emptyLink = function(util, node) {
    return util.isAnchor(node) && node.hasAttribute('href') && !node.firstChild;
  };

  // A picture, frame or video, or a link around one, which the library sets apart in a wrapper of its own.
  var isMedia = function(util, node) {
    return util.isMedia(node) || (util.isAnchor(node) && util.isMedia(node.firstElementChild));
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
  // The elements the code view writes on lines of their own, their content on lines between their tags.
  var codeViewLines =
    /^(BLOCKQUOTE|PRE|TABLE|THEAD|TBODY|TR|TH|TD|OL|UL|IMG|IFRAME|VIDEO|AUDIO|FIGURE|FIGCAPTION|HR|BR|CANVAS|SELECT)$/i;
  // Kept elements whose content is one line, in which a block given up parts the line with a line break.
  var line = /^(li|p|h[1-6]|pre|summary)$/;
  var isBlock = function(node) {
    return !!node && node.nodeType === 1 && !isInline(node) && node.localName !== 'br' && !inDrawing(node);
  };
  var meaningful = function(node) {
    return node.nodeType === 1 || (node.nodeType === 3 && /[^\t\n\f\r ]/.test(node.data));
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

  // The elements the selector finds in the root (those the test takes, when given), each with every element inside
  // it: found once, where asking each element for such an element around it walks up the whole depth every time.
  var withAllInside = function(root, selector, test) {
    var found = new Set();
    Array.prototype.forEach.call(root.querySelectorAll(selector), function(element) {
      if (found.has(element) || (test && !test(element))) {
        return;
      }
      var inside = element.ownerDocument.createTreeWalker(element, NodeFilter.SHOW_ELEMENT);
      for (var at = element; at; at = inside.nextNode()) {
        found.add(at);
      }
    });
    return found;
  };

  // The targets of the page's own links ("#name"): an element that goes (one whose tags are given up, an empty one the
  // library removes, a stand-in for an anchor's name) leaves its id to what a reader finds where it stood: the line or
  // element it starts (or stands in), else the nearest content after it, else before it, which takes the id itself
  // or, where it has one of its own, in an inline element around its first text that changes nothing a reader sees.
  var keepTargets = function(util, fragment, holders, placed) {
    // What the pass learns of a node holds for the rest of it: placing an id changes no element's answer, and an
    // element that goes (or a link target made here) comes or goes without changing its neighbours'. Only a stand-in
    // removed from an empty link with an address leaves a link that stays, and then all is learnt again.
    var going = new Map();
    var goes = function(element) {
      var known = going.get(element);
      if (known !== undefined) {
        return known;
      }
      var answer;
      if (holders.has(element)) {
        answer = true;
      } else if (emptyLink(util, element)) {
        answer = false;
      } else {
        // Most elements hold text, which is asked about before the library's tests of the element.
        var children = element.childNodes;
        answer = Array.prototype.every.call(children, function(child) {
          return child.nodeType === 1;
        }) && (util.isFormatElement(element) || util.isRangeFormatElement(element) ||
               util.isTextStyleElement(element)) && !util.isTable(element) && !util.isListCell(element) &&
          Array.prototype.every.call(children, goes);
      }
      going.set(element, answer);
      return answer;
    };
    var takes = function(node) {
      return node.nodeType === 1 && !node.id && !goes(node) && !emptyLink(util, node) && !util.isMedia(node) &&
        !/^(br|hr|source|svg|path|figure)$/.test(node.localName) && !inDrawing(node) && !node.closest('.se-component');
    };
    var lineLike = function(element) {
      return isInline(element) || line.test(element.localName) || /^(td|th)$/.test(element.localName);
    };
    // Nothing a reader sees stands before the node in its parent. Each node of a run asks once for all of it: what
    // stood before a node answered for it and for every node passed on the way there. No node's answer changes: a
    // blank text takes no id (see hold).
    var startsKnown = new Map();
    var starts = function(node) {
      var passed = [node];
      var answer = true;
      for (var before = node.previousSibling; before; before = before.previousSibling) {
        if (meaningful(before) && !(before.nodeType === 1 && goes(before))) {
          answer = false;
          break;
        }
        var known = startsKnown.get(before);
        if (known !== undefined) {
          answer = known;
          break;
        }
        passed.push(before);
      }
      passed.forEach(function(at) {
        startsKnown.set(at, answer);
      });
      return answer;
    };
    // Siblings in which no id can be held (an element that goes, a drawing, a comment, one found holding nothing
    // before) are passed once for all the targets that look past them: each knows the first sibling after it, in
    // either direction, that may hold one. A text stays such a sibling until it is put in a holder of its own.
    var holdsNothing = new Set();
    var beyond = {nextSibling: new Map(), previousSibling: new Map()};
    var passes = function(node) {
      return node.nodeType !== 3 && (!meaningful(node) || goes(node) || inDrawing(node) || holdsNothing.has(node));
    };
    var firstHolding = function(node, sibling) {
      var known = beyond[sibling];
      var passed = [];
      while (node && passes(node)) {
        passed.push(node);
        var skip = known.get(node);
        node = skip !== undefined && (!skip || skip.parentNode === node.parentNode) ? skip : node[sibling];
      }
      passed.forEach(function(at) {
        known.set(at, node);
      });
      return node;
    };
    var forget = function() {
      going.clear();
      startsKnown.clear();
      holdsNothing.clear();
      beyond.nextSibling.clear();
      beyond.previousSibling.clear();
    };
    // A span that does nothing but hold an id around one text.
    var idHolder = function(node) {
      return node.localName === 'span' && node.attributes.length === 1 && !!node.id && node.childNodes.length === 1;
    };
    var hold = function(node, id, inward) {
      if (node.nodeType === 3) {
        // A text some id holds already: this id goes beside its holder, in a link target of its own, as in the
        // page; around it, each id of a run of targets would nest one element deeper.
        if (idHolder(node.parentNode)) {
          var holder = node.parentNode;
          while (idHolder(holder.parentNode)) {
            holder = holder.parentNode;
          }
          var target = node.ownerDocument.createElement('a');
          target.id = id;
          holder.parentNode.insertBefore(target, holder);
          placed.add(target);
          return true;
        }
        // Blanks alone, beside the picture a figure starts with, would make a line of their own that a reader sees
        // empty: the id goes on to what a reader sees.
        if (!meaningful(node)) {
          return false;
        }
        var span = node.ownerDocument.createElement('span');
        span.id = id;
        node.parentNode.replaceChild(span, node);
        span.appendChild(node);
        return true;
      }
      // A drawing's parts are not lines a reader reads in: the id goes to what stands beside it.
      if (passes(node)) {
        return false;
      }
      if (takes(node)) {
        node.id = id;
        return true;
      }
      var sibling = inward === 'firstChild' ? 'nextSibling' : 'previousSibling';
      for (var child = firstHolding(node[inward], sibling); child; child = firstHolding(child[sibling], sibling)) {
        if (hold(child, id, inward)) {
          return true;
        }
      }
      holdsNothing.add(node);
      return false;
    };
    var near = function(node, id, sibling, inward, stop) {
      for (; node && node !== stop; node = node.parentNode) {
        for (var next = firstHolding(node[sibling], sibling); next; next = firstHolding(next[sibling], sibling)) {
          if (hold(next, id, inward)) {
            return true;
          }
        }
      }
      return false;
    };
    var place = function(element, id) {
      for (var at = element; at.parentNode.nodeType === 1 && lineLike(at.parentNode) && starts(at); at = at.parentNode) {
        if (takes(at.parentNode)) {
          at.parentNode.id = id;
          return;
        }
      }
      var inLine = element.parentNode;
      while (inLine.nodeType === 1 && !lineLike(inLine) && inLine.parentNode.nodeType === 1) {
        inLine = inLine.parentNode;
      }
      if (inLine.nodeType === 1 && lineLike(inLine)) {
        if (near(element, id, 'nextSibling', 'firstChild', inLine)) {
          return;
        }
        if (takes(inLine)) {
          inLine.id = id;
          return;
        }
      }
      near(element, id, 'nextSibling', 'firstChild', fragment) ||
        near(element, id, 'previousSibling', 'lastChild', fragment);
    };
    var removed = false;
    Array.prototype.slice.call(fragment.querySelectorAll('[id]')).filter(goes).forEach(function(element) {
      var id = element.id;
      element.removeAttribute('id');
      place(element, id);
      if (holders.has(element)) {
        var parent = element.parentNode;
        parent.removeChild(element);
        removed = true;
        if (emptyLink(util, parent)) {
          forget();
        }
      }
    });
    // The library removes an empty element, and the one it held is empty only at its next check: all of them go
    // now, so the body reaches its form at once, but for what the library does not check (a formula, a tag of its
    // own).
    var unchecked = withAllInside(fragment, '[class*="katex"], [class*="__se__tag"]', function(element) {
      return util.isNotCheckingNode(element);
    });
    Array.prototype.slice.call(fragment.querySelectorAll('*')).forEach(function(element) {
      if (element.parentNode && goes(element) && !placed.has(element) && !unchecked.has(element)) {
        element.parentNode.removeChild(element);
        removed = true;
      }
    });
    return removed;
  };

  // A drawing in the page (a syntax diagram, an icon) keeps its shapes and its labels, which the library would strip
  // of every attribute that draws them and run together. Only what draws stays: shapes, groups, text and their
  // geometry and paint; a link, a foreign document, a picture, a reference to another element, an animation, a
  // handler or a style goes, and a paint that names an address other than one of the drawing's own parts.
  var drawingParts = /^(svg|g|path|rect|circle|ellipse|line|polyline|polygon|text|tspan|title|desc|defs|marker|linearGradient|radialGradient|stop|clipPath)$/;
  var drawingTexts = /^(text|tspan|title|desc)$/;
  var drawingAttributes = /^(id|class|viewBox|preserveAspectRatio|width|height|x|y|x1|y1|x2|y2|cx|cy|r|rx|ry|dx|dy|d|points|pathLength|transform|fill|fill-opacity|fill-rule|stroke|stroke-width|stroke-opacity|stroke-linecap|stroke-linejoin|stroke-miterlimit|stroke-dasharray|stroke-dashoffset|opacity|clip-path|clip-rule|marker-start|marker-mid|marker-end|markerWidth|markerHeight|markerUnits|refX|refY|orient|offset|stop-color|stop-opacity|gradientUnits|gradientTransform|font-family|font-size|font-weight|font-style|text-anchor|dominant-baseline|alignment-baseline|letter-spacing|textLength|lengthAdjust|visibility|display|role|aria-label|aria-hidden|focusable)$/;
  var inDrawing = function(node) {
    return node.nodeType === 1 && node.namespaceURI === svgNamespace;
  };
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

  // What the library's conversions did with patterns on HTML text, done on parsed nodes: an attribute value can no
  // longer end early, so nothing in one becomes an attribute of its own. Blanks between inline elements stay, and
  // so does the size of a picture. The nodes belong to a document without scripts until they are written out.
  var convert = function(core, html, lowLevel, whitelist) {
    var options = core.options;
    var util = core.util;
    var tags = core._htmlCheckWhitelistRegExp;
    var textTags = options._textTagsMap;
    var comments = options._editorTagsWhitelist.indexOf('//') > -1;
    // Read as the editing area's document reads it, in its standards mode: read in the old mode, a paragraph holds
    // the table written after its words, and the end tag that follows the table ends that paragraph there but makes
    // an empty one in the editing area, so the first save differed from the second.
    var parsed = core._parser.parseFromString('<!DOCTYPE html>' + html, 'text/html');
    var body = parsed.body;
    // The nodes are worked on in the parsed document's own body, one without the attributes of the page's <html> and
    // <body> tags: before each change the engine makes sure a node is not put inside itself, and for nodes held apart
    // from their document (in a fragment) it walks up from the place to the top every time, so each change deep in a
    // body nested deep cost its depth.
    var fragment = parsed.createElement('body');
    var shell = parsed.createElement('html');
    shell.appendChild(fragment);
    parsed.replaceChild(shell, parsed.documentElement);
    while (body.firstChild) {
      fragment.appendChild(body.firstChild);
    }
    var dropped = !whitelist ? null : typeof whitelist === 'string' ? util.createTagsWhitelist(whitelist) : whitelist;

    var keeps = function(element) {
      return tags.test(element.localName) && !(dropped && dropsTag(dropped, element.localName));
    };
    // Stand-ins at the start of an element that goes, holding its id until keepTargets finds it a holder.
    var holders = new Set();
    var standIn = function(element, id) {
      var held = body.ownerDocument.createElement('span');
      held.id = id;
      holders.add(held);
      element.insertBefore(held, element.firstChild);
    };
    // For an element whose tags go.
    var standInForId = function(element) {
      if (element.id) {
        standIn(element, element.id);
      }
    };

    var walker = body.ownerDocument.createTreeWalker(fragment, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_COMMENT);
    var nodes = [];
    while (walker.nextNode()) {
      nodes.push(walker.currentNode);
    }
    // Holders of blocks that went, whose runs of text and inline elements are gathered into lines at their own turn.
    var gatherLater = new Set();
    // Inner nodes first, so an element unwrapped or renamed holds nodes already done.
    for (var i = nodes.length - 1; i >= 0; i--) {
      var node = nodes[i];
      if (gatherLater.delete(node)) {
        gatherHeld(util, node, options.defaultTag, holders);
      }
      if (node.nodeType === 8) {
        if (!comments) {
          node.parentNode.removeChild(node);
        }
        continue;
      }
      var name = node.localName;
      if (/^(script|style|meta|link)$/.test(name) || (name.indexOf(':') > 0 && !node.firstElementChild)) {
        node.parentNode.removeChild(node);
        continue;
      }
      if (node.namespaceURI === svgNamespace) {
        keepDrawing(node);
        continue;
      }
      // The library's own wrapper of a picture holds a figure; another figure, or its caption, is the page's.
      if (!keeps(node) || (/^fig/.test(name) && !node.closest('.se-component'))) {
        standInForId(node);
        if (shownAsBlock.test(name)) {
          giveUp(util, node, keeps, options.defaultTag, holders, gatherLater);
        } else {
          if (shownAsBox.test(name)) {
            keepApart(node);
          }
          unwrap(node);
        }
        continue;
      }
      // An anchor's name is a target of the page's links as its id is, which the library keeps on a link.
      if (name === 'a' && node.hasAttribute('name')) {
        var anchorName = node.getAttribute('name');
        node.removeAttribute('name');
        if (!node.id) {
          node.id = anchorName;
        } else if (node.id !== anchorName) {
          standIn(node, anchorName);
        }
      }
      var pattern = core._attributesTagsWhitelist[name] || core._attributesWhitelistRegExp;
      // The size of a picture, frame or video stays in its attributes for the library's plug-in (see patchImage; the
      // video plug-in reads them). A size only in the style stays there, as the style does: written as attributes as
      // well, it would come back from every trip through the code view with attributes it did not have.
      var picture = /^(img|iframe|video)$/.test(name);
      if (picture) {
        ['width', 'height'].forEach(function(side) {
          var size = pictureSize(node, side);
          if (size && node.hasAttribute(side)) {
            node.setAttribute(side, size);
          }
        });
      }
      var attributes = node.getAttributeNames();
      var kept = [];
      for (var a = 0; a < attributes.length; a++) {
        var attribute = attributes[a];
        // An id is a target of the page's own links, and a style is the page's look, on every road in.
        var keep = allows(pattern, attribute) || attribute === 'id' || attribute === 'style' ||
          (picture && (attribute === 'width' || attribute === 'height')) ||
          // What an open disclosure shows, and the numbers of a list's items, are part of what a reader reads.
          (name === 'details' && attribute === 'open') ||
          (name === 'ol' && (attribute === 'start' || attribute === 'reversed')) ||
          (name === 'li' && attribute === 'value');
        if (keep && attribute === 'class') {
          momentClasses.forEach(function(moment) {
            node.classList.remove(moment);
          });
          pageForm(node);
          keep = node.classList.length > 0;
        }
        if (keep) {
          kept.push(attribute);
        }
      }
      node = keepAttributes(node, kept, attributes.length);
      if (typeof textTags[name] === 'string' && textTags[name] !== name) {
        rename(node, textTags[name]);
      }
    }

    // Holders made on the way (a line of a block that went) have no turn of their own.
    gatherLater.forEach(function(parent) {
      if (fragment.contains(parent)) {
        gatherHeld(util, parent, options.defaultTag, holders);
      }
    });

    // Blocks standing in a list between its items, which the library would make items of their own, so that every
    // item after one took another number. A browser shows a preformatted block there as a block of its own without a
    // number, which parts the list; any other block in the item before it, in its line (see giveUpInLine), or, with
    // no item before it, before the list. The items keep the numbers a reader reads: a part of a numbered list after
    // the first starts where the items before it left off.
    Array.prototype.forEach.call(fragment.querySelectorAll('ul, ol'), function(list) {
      var standing = function(node) {
        return isBlock(node) && !/^(li|ul|ol)$/.test(node.localName);
      };
      if (!someChild(list, standing)) {
        return;
      }
      var numbered = list.localName === 'ol';
      var reversed = list.hasAttribute('reversed');
      var total = list.querySelectorAll(':scope > li').length;
      var start = parseInt(list.getAttribute('start'), 10);
      var number = !isNaN(start) ? start : reversed ? total : 1;
      var parts = [];
      var part = null;
      var placed = false;
      var item = null;
      var children = Array.prototype.slice.call(list.childNodes);
      children.forEach(function(child) {
        list.removeChild(child);
      });
      children.forEach(function(child) {
        if (standing(child) && (child.localName === 'pre' || !item)) {
          parts.push(child);
          part = item = null;
          return;
        }
        if (standing(child)) {
          item.appendChild(child);
          if (/^(p|div|h[1-6])$/.test(child.localName) && !util.isComponent(child)) {
            standInForId(child);
            giveUpInLine(child);
          }
          return;
        }
        if (!part) {
          part = placed ? list.cloneNode(false) : list;
          if (placed) {
            part.removeAttribute('id');
            if (numbered) {
              part.setAttribute('start', String(number));
            }
          }
          placed = true;
          parts.push(part);
        }
        part.appendChild(child);
        if (child.nodeType === 1 && child.localName === 'li') {
          item = child;
          var value = parseInt(child.getAttribute('value'), 10);
          number = (!isNaN(value) ? value : number) + (reversed ? -1 : 1);
        }
      });
      if (!placed) {
        parts.unshift(list);
      }
      if (numbered && reversed && isNaN(start) && parts.some(function(other) {
        return other !== list && other.localName === 'ol';
      })) {
        list.setAttribute('start', String(total));
      }
      var place = list.parentNode;
      var after = list.nextSibling;
      place.removeChild(list);
      parts.forEach(function(other) {
        place.insertBefore(other, after);
        if (/^(ul|ol)$/.test(other.localName) && !other.querySelector('li')) {
          standInForId(other);
          unwrap(other);
        }
      });
    });

    // An inline element around blocks, written as it is, would be parted by the browser's parser as it goes into the
    // editing area: an empty copy in a line before the first block and a copy with the same id around each block's
    // text, which the next conversion changes again. Its copies go around the text of each line here, as the parser
    // would put them, and its id goes where the first copy stood. An anchor with nothing left but its tags makes no
    // copy. Inner elements go first, so an outer one's copies go around the inner ones'.
    //
    // The engine walks every node below one it moves, and each element nested here moved all below it, as did each
    // copy made around the text at the bottom: a body nested deep cost the square of its depth. The elements are
    // rearranged in lists of their children first, and the part of the body that changes is then taken apart from
    // its leaves up and put together from the top down, so that no node moves with anything below it. A block that
    // holds nothing but one other block passes each element on to the one it holds, found once for all of them.
    var liftInlines = function() {
      var inlines = fragment.querySelectorAll(inlineNames);
      var any = Array.prototype.some.call(inlines, function(element) {
        return isInline(element) && someChild(element, isBlock);
      });
      if (!any) {
        return;
      }
      var inComponent = withAllInside(fragment, '.se-component');
      // The children each node ends with, where they differ from its own; the elements whose tags went, and the
      // nodes that held one of them, whose lists take its children in its place when next read.
      var lists = new Map();
      var plans = new Map();
      var gone = new Set();
      var holdingGone = new Set();
      var written = function(slots) {
        var list = [];
        slots.forEach(function(slot) {
          (slot.span || [slot]).forEach(function(child) {
            list.push(child);
          });
        });
        return list;
      };
      var childrenOf = function(node) {
        var plan = plans.get(node);
        if (plan) {
          return written(plan.slots);
        }
        var list = lists.get(node) || Array.prototype.slice.call(node.childNodes);
        if (holdingGone.delete(node)) {
          var expanded = [];
          list.forEach(function(child) {
            if (gone.has(child)) {
              childrenOf(child).forEach(function(held) {
                expanded.push(held);
              });
            } else {
              expanded.push(child);
            }
          });
          list = expanded;
          lists.set(node, list);
        }
        return list;
      };
      var isHolder = function(node) {
        return holders.has(node);
      };
      // A run of bare text styles that hold nothing (no text, no attribute, nothing but such styles) takes no copy:
      // the library removes them as empty, and a copy around them with them. In a page that ends its nesting with a
      // row of such elements, every element above made a copy around each.
      var bare = function(node) {
        return node.nodeType === 1 && util.isTextStyleElement(node) && !node.attributes.length &&
          Array.prototype.every.call(node.childNodes, bare);
      };
      var showing = new Map();
      var shows = function(node) {
        var known = showing.get(node);
        if (known === undefined) {
          known = meaningful(node) && !bare(node);
          showing.set(node, known);
        }
        return known;
      };
      var passes = new Map();
      // The block an element's copies reach through this one: itself, or the one it holds alone with nothing to wrap.
      var reached = function(block) {
        var chain = [];
        var at = block;
        while (!passes.has(at)) {
          chain.push(at);
          var inner = null;
          var alone = childrenOf(at).every(function(child) {
            if (isHolder(child) || !meaningful(child)) {
              return true;
            }
            if (!isBlock(child)) {
              return false;
            }
            if (util.isComponent(child)) {
              return true;
            }
            inner = inner ? false : child;
            return inner !== false;
          });
          if (!alone || !inner) {
            passes.set(at, at);
            break;
          }
          at = inner;
        }
        var end = passes.get(at);
        chain.forEach(function(passed) {
          passes.set(passed, end);
        });
        return end;
      };
      // The children as slots: a block, an id's stand-in between runs, or a run of what is not a block with the
      // stand-ins among it (its span).
      var slotsOf = function(children) {
        var slots = [];
        var slot = null;
        children.forEach(function(child) {
          if (isBlock(child) && !isHolder(child)) {
            slot = null;
            slots.push(child);
          } else if (!isHolder(child)) {
            if (!slot) {
              slot = {span: [], run: []};
              slots.push(slot);
            }
            slot.span.push(child);
            slot.run.push(child);
          } else if (slot) {
            slot.span.push(child);
          } else {
            slots.push(child);
          }
        });
        return slots;
      };
      // What each element's copies go around in a block, found once: its runs that show something and the blocks
      // in it that hold such a run, each by the block its copies reach. A block that holds none is passed over.
      var planOf = function(block) {
        var plan = plans.get(block);
        if (plan) {
          return plan;
        }
        plan = {slots: slotsOf(childrenOf(block)), live: [], wrapped: false};
        plan.slots.forEach(function(slot) {
          if (slot.run) {
            if (slot.run.some(shows)) {
              plan.live.push(slot);
            }
          } else if (isBlock(slot) && !isHolder(slot) && !util.isComponent(slot)) {
            var inner = reached(slot);
            if (planOf(inner).live.length) {
              plan.live.push(inner);
            }
          }
        });
        plans.set(block, plan);
        return plan;
      };
      Array.prototype.slice.call(inlines).reverse().forEach(function(element) {
        if (!isInline(element) || inComponent.has(element) || !childrenOf(element).some(isBlock)) {
          return;
        }
        var own = childrenOf(element);
        if (element.id) {
          standInForId(element);
          own = [element.firstChild].concat(own);
        }
        element.removeAttribute('id');
        var copy = element.localName !== 'a' || element.attributes.length > 0 ? element.cloneNode(false) : null;
        // Each run of what is not a block between the blocks goes into a copy, in the run's place; an id's stand-in
        // in the run stays, after the copy.
        var wrap = function(slot) {
          if (copy) {
            var made = copy.cloneNode(false);
            lists.set(made, slot.run);
            showing.set(made, true);
            slot.run = [made];
            slot.span = [made].concat(slot.span.filter(isHolder));
            return true;
          }
          return false;
        };
        var into = function(block) {
          var plan = planOf(block);
          plan.live.forEach(function(item) {
            if (item.run) {
              plan.wrapped = wrap(item) || plan.wrapped;
            } else {
              into(item);
            }
          });
        };
        var slots = slotsOf(own);
        slots.forEach(function(slot) {
          if (slot.run && slot.run.some(shows)) {
            wrap(slot);
          } else if (!slot.run && isBlock(slot) && !isHolder(slot) && !util.isComponent(slot)) {
            var inner = reached(slot);
            if (planOf(inner).live.length) {
              into(inner);
            }
          }
        });
        lists.set(element, written(slots));
        gone.add(element);
        holdingGone.add(element.parentNode);
      });
      // The first nodes from the top whose children changed; all below each is taken apart and put together again.
      var changed = [];
      var walk = [fragment];
      while (walk.length) {
        var node = walk.pop();
        if (lists.has(node) || holdingGone.has(node) || (plans.has(node) && plans.get(node).wrapped)) {
          changed.push(node);
          continue;
        }
        for (var child = node.lastChild; child; child = child.previousSibling) {
          walk.push(child);
        }
      }
      changed.forEach(function(top) {
        var order = [];
        var below = [top];
        while (below.length) {
          var at = below.pop();
          lists.set(at, childrenOf(at));
          order.push(at);
          for (var c = at.firstChild; c; c = c.nextSibling) {
            below.push(c);
          }
        }
        for (var o = order.length - 1; o > 0; o--) {
          order[o].parentNode.removeChild(order[o]);
        }
        var build = [top];
        while (build.length) {
          var parent = build.pop();
          (lists.get(parent) || []).forEach(function(kid) {
            parent.appendChild(kid);
            build.push(kid);
          });
        }
      });
    };
    liftInlines();

    // Blank text only between two pieces of inline content means anything; between blocks it is layout, and so are
    // the blanks at the side of a text that touches a block, or that starts or ends an element the code view writes
    // in lines (it writes a line end and an indent there). In a preformatted block every blank is text.
    var layoutBlanks = function() {
      // Texts that an element between them left side by side are read as one: each blank run is judged whole.
      fragment.normalize();
      var texts = [];
      // The elements in a preformatted block, found once: asking each text for a block around it walked up the whole
      // depth for every text.
      var inPre = withAllInside(fragment, 'pre');
      var walker = body.ownerDocument.createTreeWalker(fragment, NodeFilter.SHOW_TEXT);
      while (walker.nextNode()) {
        // A drawing's text is placed by the drawing, its blanks too.
        if (!inPre.has(walker.currentNode.parentNode) && !(inDrawing(walker.currentNode.parentNode) && drawingTexts.test(walker.currentNode.parentNode.localName))) {
          texts.push(walker.currentNode);
        }
      }
      // A line end a reference wrote into the words is a blank to a reader, and would be written out as a line end,
      // which the way in reads as a blank.
      texts.forEach(function(text) {
        if (/[\n\r]/.test(text.data)) {
          text.data = text.data.replace(/\r\n?|\n/g, ' ');
        }
      });
      // The code view puts a picture on a line of its own, also inside the link around it: the link of a picture in
      // the library's figure holds the picture alone.
      texts = texts.filter(function(text) {
        var link = text.parentNode;
        if (/^[\t\n\f\r ]+$/.test(text.data) && link.localName === 'a' && link.parentNode &&
            link.parentNode.localName === 'figure') {
          link.removeChild(text);
          return false;
        }
        return true;
      });
      var between = function(node, sibling) {
        var next = node[sibling];
        return next ? isInline(next) : node.parentNode.nodeType === 1 && isInline(node.parentNode);
      };
      // The code view puts a line end after the start tag and before the end tag of such an element, which comes
      // back as a blank.
      var lined = function(node) {
        return node.nodeType === 1 && codeViewLines.test(node.nodeName);
      };
      // Blank texts first, so a text's neighbours are what stays.
      texts = texts.filter(function(text) {
        if (!/^[\t\n\f\r ]+$/.test(text.data)) {
          return true;
        }
        if (!between(text, 'previousSibling') || !between(text, 'nextSibling')) {
          text.parentNode.removeChild(text);
        }
        return false;
      });
      texts.forEach(function(text) {
        if (isBlock(text.previousSibling) || (!text.previousSibling && lined(text.parentNode))) {
          text.data = text.data.replace(/^[\t\n\f\r ]+/, '');
        }
        if (isBlock(text.nextSibling) || (!text.nextSibling && lined(text.parentNode))) {
          text.data = text.data.replace(/[\t\n\f\r ]+$/, '');
        }
      });
    };
    layoutBlanks();
    // An element that went may leave a blank at the start or end of its line.
    // Link targets that hold nothing, made to keep an id beside a text that holds one already.
    var placed = new Set();
    if (keepTargets(util, fragment, holders, placed)) {
      layoutBlanks();
    }
    // Empty links wait outside the library's check, which would remove them, with a mark where each stood; so do
    // inline elements standing directly in a list, of which it would make items of their own, parted from the words
    // beside them that a browser shows in their line.
    var inList = function(element) {
      return /^(ul|ol)$/.test(element.parentNode.localName) && isInline(element) &&
        !/^(img|svg|wbr)$/.test(element.localName) && !isMedia(util, element) &&
        !element.querySelector('img, svg, iframe, video, audio');
    };
    var waitingOutside = Array.prototype.slice.call(fragment.querySelectorAll('a, ul > *, ol > *')).filter(function(element) {
      return (element.localName === 'a' && (emptyLink(util, element) || placed.has(element))) || inList(element);
    });
    // The check writes some elements (a cell without a line) out and reads them back, which makes new marks: each
    // mark is found again by its text, which no comment of the page's has.
    var markText = 'waiting ' + Math.random().toString(36).slice(2) + ' ';
    waitingOutside.forEach(function(link, index) {
      link.parentNode.replaceChild(link.ownerDocument.createComment(markText + index), link);
    });
    // Pasted content is checked as opened content is: the check's own form for pasted content moves each block out of
    // the block or inline element that holds it, which fails on a line in a list item, puts the blocks of a division
    // or a <pre> out of their order, and leaves a division's style, a heading's tags or a code block's lines behind.
    try {
      util._consistencyCheckOfHTML(fragment, core._htmlCheckWhitelistRegExp, false);
    } catch (error) {
      console.warn('[content entry] consistency check: ' + error);
    }
    if (waitingOutside.length) {
      var marks = [];
      var comments = body.ownerDocument.createTreeWalker(fragment, NodeFilter.SHOW_COMMENT);
      while (comments.nextNode()) {
        if (comments.currentNode.data.indexOf(markText) === 0) {
          marks.push(comments.currentNode);
        }
      }
      marks.forEach(function(mark) {
        var link = waitingOutside[Number(mark.data.slice(markText.length))];
        mark.parentNode.replaceChild(link, mark);
      });
    }
    if (core.managedTagsInfo && core.managedTagsInfo.query) {
      var managed = fragment.querySelectorAll(core.managedTagsInfo.query);
      for (var m = 0; m < managed.length; m++) {
        var classes = [].slice.call(managed[m].classList);
        for (var c = 0; c < classes.length; c++) {
          var init = core.managedTagsInfo.map[classes[c]];
          if (init) {
            init(managed[m]);
            break;
          }
        }
      }
    }

    if (lowLevel) {
      takenIds(core, fragment);
    }

    var top = fragment.childNodes;
    var requireFormat = !lowLevel;
    for (var t = 0; lowLevel && t < top.length; t++) {
      var element = top[t];
      if (element.nodeType === 1 && !util.isTextStyleElement(element) && !util.isBreak(element) &&
          !util._disallowedTags(element)) {
        requireFormat = true;
      }
    }
    if (requireFormat) {
      gatherLines(util, fragment, options.defaultTag);
    }
    var out = '';
    for (var n = 0; n < top.length; n++) {
      out += core._makeLine(top[n], requireFormat);
    }
    out = out.trim();
    if (!out && !lowLevel) {
      return '<' + options.defaultTag + '><br></' + options.defaultTag + '>';
    }
    return out;
  };

  // A line, or a part of one, that holds nothing a reader sees: no text, picture, frame, video, sound, canvas, table,
  // rule or drawing.
  var showsNothing = function(util, line) {
    return util.onlyZeroWidthSpace(line.textContent) &&
      !(line.querySelector && line.querySelector('img, iframe, video, audio, canvas, table, hr, svg'));
  };
  // What deleting the whole body leaves: nothing a reader sees, in the shell of its first block (an empty list item,
  // heading or preformatted block, or a line with an id) rather than empty lines of a new body's kind. What goes in
  // takes the place of the shell, as in a new body, so a copy of the whole body pasted back stands as it was copied,
  // with its ids.
  var emptiedBody = function(core) {
    var area = core.context.element.wysiwyg;
    return showsNothing(core.util, area) && Array.prototype.some.call(area.children, function(line) {
      return line.localName !== core.options.defaultTag || !!line.id || !!line.querySelector('[id]');
    });
  };

  // What goes into the body from outside takes no id an element of the body holds (pasting a part of the page
  // again): the page's own links keep leading where they led. The holder of one that the paste replaces, its text
  // selected, gives it up.
  var takenIds = function(core, fragment) {
    if (emptiedBody(core)) {
      return;
    }
    var area = core.context.element.wysiwyg;
    var selection = window.getSelection();
    var replaced = selection.rangeCount && !selection.isCollapsed ? selection.getRangeAt(0) : null;
    // The selection holds all its text.
    var goes = function(holder) {
      if (!replaced) {
        return false;
      }
      var texts = holder.ownerDocument.createTreeWalker(holder, NodeFilter.SHOW_TEXT);
      var any = false;
      while (texts.nextNode()) {
        var text = texts.currentNode;
        if (!replaced.isPointInRange(text, 0) || !replaced.isPointInRange(text, text.length)) {
          return false;
        }
        any = true;
      }
      return any || replaced.isPointInRange(holder, 0);
    };
    var named = fragment.querySelectorAll('[id]');
    for (var i = 0; i < named.length; i++) {
      var holder = area.querySelector('[id="' + CSS.escape(named[i].id) + '"]');
      if (holder && !goes(holder)) {
        named[i].removeAttribute('id');
        // A span that only held the id says nothing more.
        if (named[i].localName === 'span' && !named[i].attributes.length) {
          unwrap(named[i]);
        }
      }
    }
  };

  // A list item outside a list: the library's consistency pass moves an item whose parent is not a list in front
  // of a child of its own, which fails and ends the pass when it has one and, when it is empty, appends it to its
  // parent again and again for good. A browser shows such items as a list's, so each run of them goes into a list,
  // which stands apart from its paragraph as a list written there does when the page reads it.
  var gatherItems = function(util, fragment) {
    var items = fragment.querySelectorAll('li');
    for (var i = 0; i < items.length; i++) {
      if (util.isList(items[i].parentNode)) {
        continue;
      }
      var list = items[i].ownerDocument.createElement('ul');
      items[i].parentNode.insertBefore(list, items[i]);
      // Each item is taken out before it goes into the list: moved from one place in the body to another, the engine
      // makes sure it is not put inside itself by walking up from the list to the top.
      while (util.isListCell(list.nextSibling)) {
        var item = list.nextSibling;
        item.parentNode.removeChild(item);
        list.appendChild(item);
      }
      var line = list.parentNode;
      while (isInline(line)) {
        line = line.parentNode;
      }
      if (line.localName === 'p') {
        // What is left empty on either side goes in the pass.
        partLine(line, list);
      }
    }
  };

  // The node's nearest holder (itself included) that the test takes, or null when the walk up meets a node the stop
  // test takes first, as the library's getParentElement finds it; answered for many nodes of one tree at once: each
  // node asked about, and each passed on the way up, keeps its answer, so that no node is walked past twice. Asking
  // each node walks up the whole depth every time, which cost the square of the depth.
  var nearestHolders = function(test, stop) {
    var known = new Map();
    return function(node) {
      var passed = [];
      var answer = null;
      for (var at = node; at; at = at.parentNode) {
        if (known.has(at)) {
          answer = known.get(at);
          break;
        }
        passed.push(at);
        if (test(at)) {
          answer = at;
          break;
        }
        if (stop && stop(at)) {
          break;
        }
      }
      passed.forEach(function(on) {
        known.set(on, answer);
      });
      return answer;
    };
  };

  // The library's consistency pass (util._consistencyCheckOfHTML of SunEditor 2.41.3), step for step, where it cost
  // the square of the depth of a body nested deep: each element asked for a holder of the library's own (a formula)
  // or a component around it by walking up to the top, and each cell without a line around its content had that
  // content written out and read again, with every such cell in it, though those had gone from the body when the
  // cell around them was rewritten. The answers come from walks up shared by all (nearestHolders, while nothing
  // moves), a cell no longer in the body is left as it is, which changes nothing in the body, and an empty cell gets
  // the line with a break the library writes into it without the writing and reading.
  var consistencyCheck = function(util, fragment, whitelist, lowLevel) {
    var removeTags = [], emptyTags = [], wrongList = [], withoutFormatCells = [];
    var wysiwyg = util.isWysiwygDiv.bind(util);
    var unchecked = nearestHolders(util.isNotCheckingNode.bind(util), wysiwyg);
    var component = nearestHolders(util.isComponent.bind(util), wysiwyg);
    var wrongTags = util.getListChildNodes(fragment, function(current) {
      if (current.nodeType !== 1) {
        return false;
      }
      if (!whitelist.test(current.nodeName) && current.childNodes.length === 0 && util.isNotCheckingNode(current)) {
        removeTags.push(current);
        return false;
      }
      var nrtag = !unchecked(current);
      if ((!util.isTable(current) && !util.isListCell(current)) &&
          (util.isFormatElement(current) || util.isRangeFormatElement(current) || util.isTextStyleElement(current)) &&
          current.childNodes.length === 0 && nrtag) {
        emptyTags.push(current);
        return false;
      }
      if (util.isList(current.parentNode) && !util.isList(current) && !util.isListCell(current)) {
        wrongList.push(current);
        return false;
      }
      if (util.isCell(current)) {
        var fel = current.firstElementChild;
        if (!util.isFormatElement(fel) && !util.isRangeFormatElement(fel) && !util.isComponent(fel)) {
          withoutFormatCells.push(current);
          return false;
        }
      }
      return current.parentNode !== fragment && nrtag &&
        ((util.isListCell(current) && !util.isList(current.parentNode)) ||
         (lowLevel && (util.isFormatElement(current) || util.isComponent(current)) &&
          !util.isRangeFormatElement(current.parentNode) && !component(current)));
    });
    removeTags.forEach(function(tag) {
      util.removeItem(tag);
    });
    var checkTags = [];
    wrongTags.forEach(function(t) {
      var p = t.parentNode;
      if (!p || !p.parentNode) {
        return;
      }
      if (util.getParentElement(t, util.isListCell)) {
        // The library's loop here tests a bound that never changes: it ends when a move fails, and the pass with it.
        var cellChildren = t.childNodes;
        for (var j = cellChildren.length - 1; ; j--) {
          p.insertBefore(t, cellChildren[j]);
        }
      } else {
        p.parentNode.insertBefore(t, p);
        checkTags.push(p);
      }
    });
    checkTags.forEach(function(t) {
      if (util.onlyZeroWidthSpace(t.textContent.trim())) {
        util.removeItem(t);
      }
    });
    emptyTags.forEach(function(tag) {
      util.removeItem(tag);
    });
    wrongList.forEach(function(t) {
      var tp = util.createElement('LI');
      var children = t.childNodes;
      while (children[0]) {
        tp.appendChild(children[0]);
      }
      var p = t.parentNode;
      if (p) {
        p.insertBefore(tp, t);
        util.removeItem(t);
      }
    });
    // A cell is in the body while every element from it up is still in its holder: a cell rewritten before it, around
    // it, took out what held it.
    var inBody = nearestHolders(function(node) {
      return node === fragment || !node.parentNode;
    });
    withoutFormatCells.forEach(function(t) {
      if (inBody(t) !== fragment) {
        return;
      }
      // An empty cell gets the library's line with a break made in place: written out and read again, every cell
      // made the engine look up from it to the top for a form.
      if (t.textContent.trim().length === 0 && !t.firstElementChild) {
        while (t.firstChild) {
          t.removeChild(t.firstChild);
        }
        var cellLine = t.ownerDocument.createElement('div');
        cellLine.appendChild(t.ownerDocument.createElement('br'));
        t.appendChild(cellLine);
        return;
      }
      var f = util.createElement('DIV');
      f.innerHTML = t.innerHTML;
      t.innerHTML = f.outerHTML;
    });
  };

  // The code view's text, laid out as the library lays it out (a line and an indent for a block), with each start
  // tag written by the page's own serialiser, which reads a quoted value whole: the library cut a start tag at the
  // first ">", also one inside a value, so the rest of the tag became text and the text after it part of a value.
  // A preformatted block's contents go in as the page has them, a line break as a line end: the library wrote a line
  // end after each line break in one and indented its elements, and the host reads each line end in one as a line
  // break, so every trip through the code view added to the block.
  var codeViewText = function(core, html) {
    var util = core.util;
    var cell = /^(TH|TD)$/i;
    var step = core._variable.codeIndent * 1;
    step = step > 0 ? new Array(step + 1).join(' ') : '';
    var startTag = function(element) {
      var shallow = element.cloneNode(false).outerHTML;
      var close = '</' + element.nodeName.toLowerCase() + '>';
      return shallow.slice(-close.length).toLowerCase() === close ? shallow.slice(0, -close.length) : shallow;
    };
    var preformattedText = function(block) {
      var text = block.cloneNode(true);
      Array.prototype.forEach.call(text.querySelectorAll('br'), function(lineBreak) {
        lineBreak.parentNode.replaceChild(text.ownerDocument.createTextNode('\n'), lineBreak);
      });
      return text.innerHTML;
    };
    // The text goes out in parts joined once at the end, and the last character written is kept aside: reading it
    // from a string that grows by every element made the writing quadratic in the body.
    var parts = [];
    var last = '';
    var put = function(text) {
      if (text) {
        parts.push(text);
        last = text.charAt(text.length - 1);
      }
    };
    var write = function(element, indent) {
      var inLines = codeViewLines.test(element.nodeName);
      var elementIndent = inLines ? indent : '';
      for (var node = element.firstChild; node; node = node.nextSibling) {
        var own = codeViewLines.test(node.nodeName);
        var br = own ? '\n' : '';
        var lineEnd = (util.isFormatElement(node) || util.isComponent(node)) && !inLines && !cell.test(element.nodeName);
        if (node.nodeType === 8) {
          put('\n<!-- ' + node.textContent.trim() + ' -->' + br);
          continue;
        }
        if (node.nodeType === 3) {
          // Between a list's items only the blanks are layout: the words a page put there are read as the list's, and
          // so is a blank between two of them.
          if (!util.isList(node.parentElement) || /[^\t\n\f\r ]/.test(node.data) ||
              (isInline(node.previousSibling) && isInline(node.nextSibling))) {
            put(util._HTMLConvertor(/^\n+$/.test(node.data) ? '' : node.data));
          }
          continue;
        }
        // Words and inline elements directly in an element written in lines stay in their line as they stand: an
        // indent or a line end beside them would come back as a blank in the words.
        var flowing = inLines && !own && isInline(node);
        var preformatted = /^PRE$/i.test(node.nodeName);
        if (!node.firstChild && !preformatted) {
          var inBlock = /^PRE$/i.test(node.parentElement.nodeName) && /^BR$/i.test(node.nodeName);
          put((/^HR$/i.test(node.nodeName) ? '\n' : '') + (inBlock || flowing ? '' : elementIndent) + node.outerHTML + br);
          continue;
        }
        var tagIndent = !flowing && (elementIndent || own) ? indent : '';
        put((lineEnd ? '\n' : inLines ? '' : br) + tagIndent + startTag(node) + br);
        if (preformatted) {
          put(preformattedText(node));
        } else {
          write(node, indent + step);
          put(last === '\n' ? tagIndent : '');
        }
        put('</' + node.nodeName.toLowerCase() + '>' +
            (lineEnd || own || (inLines && !flowing) || cell.test(node.nodeName) ? '\n' : ''));
      }
    };
    write(typeof html === 'string' ? document.createRange().createContextualFragment(html) : html, '');
    return parts.join('').trim() + '\n';
  };

  // A link keeps the address typed into the dialog; the library makes one that is not a web, mail or anchor address
  // absolute against the editor's own page file.
  var patchAnchor = function(anchor) {
    if (anchor && anchor.contentEntry) {
      return;
    }
    if (anchor) {
      anchor.contentEntry = true;
    }
    var preview = libraryPatch(anchor, 'plugins.anchor.setLinkPreview', 'a link keeps the address typed',
                               function(context, value) {
      preview.apply(this, arguments);
      var own = this.context.anchor.host + '/';
      if (value && context.linkValue.indexOf(own) === 0 && value.indexOf(own) !== 0) {
        context.linkValue = context.preview.textContent = value;
      }
    });
    var on = libraryPatch(anchor, 'plugins.anchor.on', 'the link dialog shows the link\'s own address',
                          function(context, update) {
      on.apply(this, arguments);
      if (update && context.linkAnchor) {
        var href = context.linkAnchor.getAttribute('href') || '';
        context.urlInput.value = href;
        anchor.setLinkPreview.call(this, context, href);
      }
    });
    // The library writes the link's text (or its address) into an "alt" of the link, which a link does not have:
    // the link keeps the one it had, or none.
    var updateAnchor = libraryPatch(anchor, 'plugins.anchor.updateAnchor', 'a link gets no "alt" of the library\'s',
                                    function(element) {
      var alt = element.getAttribute('alt');
      updateAnchor.apply(this, arguments);
      if (alt === null) {
        element.removeAttribute('alt');
      } else {
        element.setAttribute('alt', alt);
      }
    });
    var setCtx = libraryPatch(anchor, 'plugins.anchor.setCtx', 'the link dialog starts from the link\'s own address',
                              function(element, context) {
      setCtx.apply(this, arguments);
      if (element) {
        context.linkValue = element.getAttribute('href') || '';
      }
    });
  };

  // The link addresses the host's clean-up drops. An address is read as the clean-up reads it (as the page does):
  // tabs and line breaks anywhere, blanks and control characters in front and letter case do not hide its scheme.
  var refusedLinkSchemes = [/*%LINKSCHEMES%*/];
  var keptLink = function(address) {
    var start = address.replace(/[\t\n\r]/g, '').replace(/^[\x00-\x20]+/, '').replace(/[A-Z]/g, function(letter) {
      return letter.toLowerCase();
    });
    return !refusedLinkSchemes.some(function(scheme) {
      return start.indexOf(scheme + ':') === 0;
    });
  };

  // A refusal speaks of the address that was refused: once one is accepted it goes. A notice the host opened for
  // something else stays.
  var closeRefusal = function(core) {
    var shown = core.context.notice.message.textContent;
    if (shown === '%REFUSED%' || shown === '%LINKREFUSED%') {
      core.notice.close.call(core);
    }
  };

  // A picture address the editor will not show is refused with a message; the body stays as it was. The editor's
  // page reads no local files (nor does the preview), so a file address is among them.
  var takenPicture = function(address) {
    var scheme = /^\s*([a-z][a-z0-9+.\-]*):/i.exec(address);
    if (!scheme) {
      return true;
    }
    var name = scheme[1].toLowerCase();
    return name === 'http' || name === 'https' || (name === 'data' && /^\s*data:image\//i.test(address));
  };
  // What the library wraps of a picture, frame, video or sound: the element, or the link around it; nothing of one
  // already in a wrapper or a figure, which it sets up where it is.
  var taken = function(util, media) {
    var moved = util.isAnchor(media.parentNode) ? media.parentNode : media;
    var inWrapper = !moved.parentNode || util.getParentElement(moved, util.isMediaComponent) ||
      /^figure$/i.test(moved.parentNode.nodeName);
    return inWrapper ? null : moved;
  };
  // The library puts a picture, frame, video or sound of a paragraph in its wrapper ahead of the whole paragraph, so
  // the words before it would follow it. The paragraph is parted at it (or the link around it) first, which then
  // stands between the words before and after it in the paragraph's place, where it is wrapped (see inPlace). A list
  // item or a table cell is not parted, which would add an item or a cell: it holds the wrapper in its line, as the
  // library itself puts one into a list item.
  var standApart = function(util, media) {
    if (taken(util, media)) {
      partLink(util, media);
    }
    var moved = taken(util, media);
    var line = moved && util.getFormatElement(moved, null);
    if (!line || moved === line || util.isListCell(line) || util.isCell(line)) {
      return;
    }
    var parent = line.parentNode;
    var held = moved.parentNode;
    var rest = partLine(line, moved);
    // What the parting leaves at the parts' edges is what the way in leaves of the parts written out and read again:
    // no inline element that held only what went, and no blank at the end of a line or at the start of the next. A
    // picture or drawing holds nothing and still shows.
    var prune = function(element) {
      while (element !== line && element !== rest && !element.firstChild && isInline(element) &&
             !isMedia(util, element) && element.localName !== 'svg' && !element.id && !emptyLink(util, element)) {
        var up = element.parentNode;
        up.removeChild(element);
        element = up;
      }
    };
    prune(held);
    var first = rest;
    while (first.firstChild && first.firstChild.nodeType === 1 && isInline(first.firstChild)) {
      first = first.firstChild;
    }
    prune(first);
    var edge = function(part, side, blanks) {
      var node = part[side];
      while (node && node.nodeType === 1 && isInline(node) && !isMedia(util, node) && node.localName !== 'svg') {
        node = node[side];
      }
      if (node && node.nodeType === 3) {
        node.data = node.data.replace(blanks, '');
      }
    };
    edge(line, 'lastChild', /[\t\n\f\r ]+$/);
    edge(rest, 'firstChild', /^[\t\n\f\r ]+/);
    // A part that goes leaves its id (the line's: the copy has none) to what stands where the line started, the
    // picture, frame, video or sound that started it, else to the words after it: a division of a documentation
    // generator's figure is the target of the page's links.
    [line, rest].forEach(function(part) {
      if (!showsSomething(part)) {
        var heir = !moved.id ? moved : rest.parentNode && rest !== part && !rest.id ? rest : null;
        if (part.id && heir) {
          heir.id = part.id;
        }
        parent.removeChild(part);
      }
    });
  };
  // A link that holds words beside the picture, frame, video or sound is parted at it, which the library would take
  // into its wrapper with the link and the words: the words keep their link, and so does the picture, in a copy of the
  // link of its own.
  var partLink = function(util, media) {
    var link = media.parentNode;
    if (!util.isAnchor(link) || !Array.prototype.some.call(link.childNodes, function(node) {
      return node !== media && meaningful(node);
    })) {
      return;
    }
    var rest = partLine(link, media);
    var own = link.cloneNode(false);
    own.removeAttribute('id');
    link.parentNode.insertBefore(own, media);
    own.appendChild(media);
    [link, rest].forEach(function(part) {
      if (!Array.prototype.some.call(part.childNodes, meaningful)) {
        if (part.id && !own.id) {
          own.id = part.id;
        }
        part.parentNode.removeChild(part);
      }
    });
  };
  // Words or a picture, frame, video or sound, found from the start: a line with words stops the search at once.
  var showsSomething = function(part) {
    var walker = part.ownerDocument.createTreeWalker(part, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
      var node = walker.currentNode;
      if (node.nodeType === 3 ? /[^\t\n\f\r ]/.test(node.data) :
        /^(img|iframe|video|audio|canvas)$/.test(node.localName)) {
        return true;
      }
    }
    return false;
  };
  // The last of a line first, so each parting moves only what stands between it and the one after it: the cost
  // stays in proportion to the line, however many the line holds.
  var standApartAll = function(util, area, selector) {
    var media = area.querySelectorAll(selector);
    for (var i = media.length - 1; i >= 0; i--) {
      standApart(util, media[i]);
    }
  };
  // The library's wrapper goes where the picture, frame, video or sound stood. Of one standing in a list item or a
  // cell it would put the wrapper ahead of the whole item (a picture) or in place of the whole list or table (a
  // frame, video or sound). For the moment of the wrapping the element (or its link) is held in an element the
  // library reads as a block of blocks, where the picture plug-in puts its wrapper in the element's place, and as a
  // wrapper of its own, which the other plug-ins replace with theirs.
  var inPlace = function(util, media, wrap) {
    var moved = taken(util, media);
    if (!moved) {
      return wrap();
    }
    var holder = document.createElement('blockquote');
    holder.className = 'se-component';
    moved.parentNode.insertBefore(holder, moved);
    holder.appendChild(moved);
    var before = holder.previousSibling;
    var next = holder.nextSibling;
    try {
      return wrap();
    } finally {
      if (holder.parentNode) {
        unwrap(holder);
      }
      // Blanks beside a block are layout, as the way in reads them after a trip through the code view.
      if (before && before.nodeType === 3) {
        before.data = before.data.replace(/[\t\n\f\r ]+$/, '');
      }
      if (next && next.nodeType === 3) {
        next.data = next.data.replace(/^[\t\n\f\r ]+/, '');
      }
    }
  };
  // The library takes the alignment of a wrapper it makes from the line the element stood in: a list item or cell
  // without one gives none, which it writes as an empty class name (and alignment). The wrapper stands in the line,
  // as in any other line.
  var aligned = function(core, name) {
    var context = core.context[name];
    var container = context && context._container;
    if (container && container.classList.contains('__se__float-')) {
      container.classList.remove('__se__float-');
      context._align = context._align || 'none';
      core.plugins[name].setAlign.call(core, context._align, context._element, context._cover, container);
    }
  };
  // A picture, video or sound keeps the address typed into its dialog, as a link does: the library writes a "/"
  // before one without "://" (one relative to the page, a data: one), which a reader of the saved page then looks
  // for at the root of the disk or the site.
  var keepTyped = function(plugin, name) {
    var preview = libraryPatch(plugin, 'plugins.' + name + '._onLinkPreview', 'keeps the address typed',
                               function(context, protocol, e) {
      preview.apply(this, arguments);
      var value = e.target.value.trim();
      if (context._linkValue === '/' + value) {
        context._linkValue = this.textContent = value;
      }
    });
  };
  // The video dialog puts every address into a frame, and the editor's page, as a reader's browser, shows in a
  // frame only a web page: an address relative to the page or of a video file goes into a video element, where the
  // host's own video insert puts one too. A web page, a player's page among them, stays in its frame.
  var framed = function(address) {
    return /^\s*https?:/i.test(address) && !/\.(mp4|m4v|webm|ogv|ogg|mov)(?:[?#]|$)/i.test(address);
  };
  var videoForFile = function(video) {
    var create = libraryPatch(video, 'plugins.video.create_video', 'an address of a video file goes into a video',
                              function(element, address, width, height, align, file, update) {
      if (!update && /^iframe$/i.test(element.nodeName) && !framed(address)) {
        arguments[0] = this.plugins.video.createVideoTag.call(this);
      }
      return create.apply(this, arguments);
    });
  };
  // The frames and videos, and the sounds, go in as the pictures do.
  var patchMedia = function(core, name, selector, wrapName) {
    var plugin = core.plugins[name];
    if (plugin && plugin.contentEntry) {
      return;
    }
    if (plugin) {
      plugin.contentEntry = true;
    }
    keepTyped(plugin, name);
    if (name === 'video') {
      videoForFile(plugin);
    }
    var check = libraryPatch(plugin, 'plugins.' + name + '.checkFileInfo', 'what it wraps stays where it stood',
                             function() {
      standApartAll(this.util, this.context.element.wysiwyg, selector);
      return check.apply(this, arguments);
    });
    var wrap = libraryPatch(plugin, 'plugins.' + name + '.' + wrapName, 'its wrapper goes where the element stood',
                            function(element) {
      if (!element) {
        return wrap.apply(this, arguments);
      }
      var core = this;
      var args = arguments;
      var result = inPlace(this.util, element, function() {
        return wrap.apply(core, args);
      });
      if (plugin.setAlign) {
        aligned(this, name);
      }
      return result;
    });
  };
  var patchImage = function(image) {
    if (image && image.contentEntry) {
      return;
    }
    if (image) {
      image.contentEntry = true;
    }
    // The plug-in sizes a picture new to the editing area from its own data and its style only: a size the page
    // gave in attributes goes into the style first, on every road in.
    var check = libraryPatch(image, 'plugins.image.checkFileInfo',
                             'a picture keeps its size and its place, however it loaded', function() {
      var area = this.context.element.wysiwyg;
      var pictures = area.querySelectorAll('img:not([data-index])');
      for (var i = 0; i < pictures.length; i++) {
        var element = pictures[i];
        ['width', 'height'].forEach(function(side) {
          var size = pictureSize(element, side);
          if (size) {
            element.style[side] = size;
          }
        });
      }
      standApartAll(this.util, area, 'img:not([data-index])');
      // The plug-in sets a picture up from its natural size when it has loaded by then and leaves the size open when
      // not, so the same page came out two ways, as the picture came from the cache or not. It sees each picture
      // new to it as not loaded yet, also the copies it makes of one: the page's own size, or none, whenever it
      // loads.
      var entering = 'data-entering';
      for (var p = 0; p < pictures.length; p++) {
        pictures[p].setAttribute(entering, '');
      }
      var prototype = HTMLImageElement.prototype;
      var shadowed = ['naturalWidth', 'naturalHeight', 'width', 'height'].map(function(property) {
        var own = Object.getOwnPropertyDescriptor(prototype, property);
        var side = property.replace(/^natural/, '').toLowerCase();
        Object.defineProperty(prototype, property, {
          configurable: true,
          enumerable: own.enumerable,
          set: own.set,
          get: function() {
            var unknown = this.hasAttribute(entering) && (property !== side || !this.hasAttribute(side));
            return unknown ? 0 : own.get.call(this);
          }
        });
        return {property: property, own: own};
      });
      try {
        return check.apply(this, arguments);
      } finally {
        shadowed.forEach(function(shadow) {
          Object.defineProperty(prototype, shadow.property, shadow.own);
        });
        var marked = area.querySelectorAll('img[' + entering + ']');
        for (var m = 0; m < marked.length; m++) {
          marked[m].removeAttribute(entering);
        }
      }
    });
    keepTyped(image, 'image');
    // A linked picture the library puts in its place as it came in makes its link again from the link dialog's
    // state, which belongs to the last dialog shown: the link keeps every attribute it had. The library's mark of
    // a picture's link stays for the library (see the content road).
    var update = libraryPatch(image, 'plugins.image.update_image', 'a linked picture keeps its link as it came',
                              function(init) {
      var context = this.context.image;
      var before = init && context._linkElement ? Array.prototype.map.call(context._linkElement.attributes,
        function(attribute) { return [attribute.name, attribute.value]; }) : null;
      // A picture without a link comes in without one, whatever link the dialog's state last held.
      if (init && !context._linkElement && context.anchorCtx) {
        context.anchorCtx.linkValue = '';
      }
      var core = this;
      var args = arguments;
      var result = !init || context._container ? update.apply(this, arguments) : inPlace(this.util, context._element,
        function() { return update.apply(core, args); });
      if (init) {
        aligned(this, 'image');
      }
      var link = context._linkElement;
      if (before && link) {
        Array.prototype.slice.call(link.attributes).forEach(function(attribute) {
          if (attribute.name !== 'data-image-link') {
            link.removeAttribute(attribute.name);
          }
        });
        before.forEach(function(attribute) {
          link.setAttribute(attribute[0], attribute[1]);
        });
      }
      return result;
    });
    var render = libraryPatch(image, 'plugins.image.onRender_imgUrl', 'a picture address the editor will not show is refused',
                              function() {
      var address = this.context.image._v_src._linkValue;
      if (address && !takenPicture(address)) {
        this.closeLoading();
        this.notice.open.call(this, '%REFUSED%');
        return false;
      }
      closeRefusal(this);
      return render.apply(this, arguments);
    });
  };

  return {
    name: 'contentEntry',
    momentClasses: momentClasses,
    pageFormSelector: pageFormSelector,
    writtenAsThePagesOwn: writtenAsThePagesOwn,
    showsNothing: showsNothing,
    emptiedBody: emptiedBody,
    // Whether the starting content brought the text (a class or attribute name) itself.
    startedWith: function(text) {
      return startingContent.indexOf(text) >= 0;
    },
    // Run by the library's set-up for a plug-in that checks file information, before the starting content goes in.
    add: function(core) {
      if (core.contentEntry) {
        return;
      }
      core.contentEntry = true;
      startingContent = typeof core.options.value === 'string' ? core.options.value : '';
      libraryPatch(core, 'core.convertContentsForEditor', 'converts parsed nodes, not patterns on the text',
                   function(contents) {
        return convert(this, contents, false, null);
      });
      libraryPatch(core, 'core.cleanHTML', 'converts parsed nodes, not patterns on the text', function(html, whitelist) {
        return convert(this, html, true, whitelist);
      });
      // The library's append walks the live list of the converted elements while it moves them, so it takes
      // every other one.
      var append = libraryPatch(core.functions, 'core.functions.appendContents', 'appends every converted element',
                                function(contents) {
        if (core._variable.isCodeView) {
          return append.apply(this, arguments);
        }
        var held = document.createElement('div');
        held.innerHTML = core.convertContentsForEditor(contents);
        var area = core.context.element.wysiwyg;
        while (held.firstElementChild) {
          area.appendChild(held.firstElementChild);
        }
        core.history.push(false);
      });
      libraryPatch(core, 'core.convertHTMLForCodeView', 'writes the code view from the page\'s nodes', function(html) {
        return codeViewText(this, html);
      });
      // Every road in runs the library's consistency pass on what it has parsed (see convert).
      libraryPatch(core.util, 'util._consistencyCheckOfHTML',
                   'an item outside a list goes into one first, which the pass fails on; the pass runs in time ' +
                   'linear in the body however deep it is nested', function(fragment, whitelist, lowLevel) {
        gatherItems(this, fragment);
        consistencyCheck(this, fragment, whitelist, lowLevel);
      });
      var addModule = libraryPatch(core, 'core.addModule', 'the link module is patched once it is added', function() {
        var result = addModule.apply(this, arguments);
        patchAnchor(this.plugins.anchor);
        return result;
      });
      patchAnchor(core.plugins.anchor);
      patchImage(core.plugins.image);
      patchMedia(core, 'video', 'iframe, video', '_update_videoCover');
      patchMedia(core, 'audio', 'audio', 'updateCover');
      // Links made in the link dialog, and a picture's link, go into the editing area without the host's clean-up,
      // so a link address it would drop is refused here, with a message, before the dialog's own handler puts the
      // link in; the body stays as it was.
      core.context.element.topArea.addEventListener('submit', function(e) {
        var callers = core.context.anchor ? core.context.anchor.caller : {};
        var refused = Object.keys(callers).some(function(name) {
          var typed = callers[name];
          return e.target.contains(typed.urlInput) && !keptLink(typed.linkValue);
        });
        if (!refused) {
          closeRefusal(core);
          return;
        }
        e.preventDefault();
        e.stopPropagation();
        core.plugins.dialog.close.call(core);
        core.notice.open.call(core, '%LINKREFUSED%');
      }, true);
    },
    checkFileInfo: function() {},
    resetFileInfo: function() {}
  };
})());
