// The targets of the page's own links on the way in: the id of an element that goes passes to what a reader finds
// where it stood, and what goes in from outside takes no id an element of the body holds. Adds its part to
// "contentEntryParts" (entryNodes.js).
(function() {
  var isInline = contentEntryParts.isInline;
  var unwrap = contentEntryParts.unwrap;
  var emptyLink = contentEntryParts.emptyLink;
  var line = contentEntryParts.line;
  var meaningful = contentEntryParts.meaningful;
  var inDrawing = contentEntryParts.inDrawing;
  var emptiedBody = contentEntryParts.emptiedBody;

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
        // Most elements hold text, which is asked about before the library's tests of the element. The children are
        // walked by siblings: a list of them, asked of every element of the body, cost more than the rest of the pass.
        var child = element.firstChild;
        while (child && child.nodeType === 1) {
          child = child.nextSibling;
        }
        answer = !child && (util.isFormatElement(element) || util.isRangeFormatElement(element) ||
                            util.isTextStyleElement(element)) && !util.isTable(element) && !util.isListCell(element);
        for (child = element.firstElementChild; answer && child; child = child.nextElementSibling) {
          answer = goes(child);
        }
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

  Object.assign(contentEntryParts, {
    withAllInside: withAllInside,
    keepTargets: keepTargets,
    takenIds: takenIds
  });
})();
