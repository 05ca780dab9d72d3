// The conversion of what goes into the editing area (a page opened, a paste, a body the host sets), done on parsed
// nodes in place of the library's patterns on the HTML text. Adds its part to "contentEntryParts" (entryNodes.js).
(function() {
  var momentClasses = contentEntryParts.momentClasses;
  var pageForm = contentEntryParts.pageForm;
  var allows = contentEntryParts.allows;
  var dropsTag = contentEntryParts.dropsTag;
  var svgNamespace = contentEntryParts.svgNamespace;
  var isInline = contentEntryParts.isInline;
  var someChild = contentEntryParts.someChild;
  var unwrap = contentEntryParts.unwrap;
  var rename = contentEntryParts.rename;
  var pictureSize = contentEntryParts.pictureSize;
  var emptyLink = contentEntryParts.emptyLink;
  var isMedia = contentEntryParts.isMedia;
  var gatherLines = contentEntryParts.gatherLines;
  var shownAsBlock = contentEntryParts.shownAsBlock;
  var shownAsBox = contentEntryParts.shownAsBox;
  var keepApart = contentEntryParts.keepApart;
  var codeViewLines = contentEntryParts.codeViewLines;
  var isBlock = contentEntryParts.isBlock;
  var giveUpInLine = contentEntryParts.giveUpInLine;
  var giveUp = contentEntryParts.giveUp;
  var gatherHeld = contentEntryParts.gatherHeld;
  var withAllInside = contentEntryParts.withAllInside;
  var keepTargets = contentEntryParts.keepTargets;
  var drawingTexts = contentEntryParts.drawingTexts;
  var inDrawing = contentEntryParts.inDrawing;
  var keepDrawing = contentEntryParts.keepDrawing;
  var keepAttributes = contentEntryParts.keepAttributes;
  var takenIds = contentEntryParts.takenIds;
  var liftInlines = contentEntryParts.liftInlines;

  // Blank text only between two pieces of inline content means anything; between blocks it is layout, and so are
  // the blanks at the side of a text that touches a block, or that starts or ends an element the code view writes
  // in lines (it writes a line end and an indent there). In a preformatted block every blank is text.
  var layoutBlanks = function(fragment) {
    // Texts that an element between them left side by side are read as one: each blank run is judged whole.
    fragment.normalize();
    var texts = [];
    // The elements in a preformatted block, found once: asking each text for a block around it walked up the whole
    // depth for every text.
    var inPre = withAllInside(fragment, 'pre');
    var walker = fragment.ownerDocument.createTreeWalker(fragment, NodeFilter.SHOW_TEXT);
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

    liftInlines(util, fragment, holders, standInForId);
    layoutBlanks(fragment);
    // An element that went may leave a blank at the start or end of its line.
    // Link targets that hold nothing, made to keep an id beside a text that holds one already.
    var placed = new Set();
    if (keepTargets(util, fragment, holders, placed)) {
      layoutBlanks(fragment);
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

  Object.assign(contentEntryParts, {
    convert: convert
  });
})();
