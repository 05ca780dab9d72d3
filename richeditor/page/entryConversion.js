// The conversion of what goes into the editing area (a page opened, a paste, a body the host sets), done on parsed
// nodes in place of the library's patterns on the HTML text. Adds its part to "contentEntryParts" (entryNodes.js).
(function() {
  var momentClasses = contentEntryParts.momentClasses;
  var pageForm = contentEntryParts.pageForm;
  var allows = contentEntryParts.allows;
  var dropsTag = contentEntryParts.dropsTag;
  var inlineNames = contentEntryParts.inlineNames;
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
  var meaningful = contentEntryParts.meaningful;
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

  Object.assign(contentEntryParts, {
    convert: convert
  });
})();
