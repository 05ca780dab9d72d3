window.editorContent = (function() {
  var core = editor.core;
  var util = editor.util;
  var area = function() {
    return editor.getContext().element.wysiwyg;
  };

  // The library walks its parsed copies of the content by index into live child lists, which the engine may count
  // again from the start at every step; walking by siblings visits the same nodes in the same order.
  var walk = function(element, validation, elementsOnly) {
    var found = [];
    validation = validation || function() { return true; };
    (function visit(current) {
      if (current !== element && validation(current)) {
        found.push(current);
      }
      var child = elementsOnly ? current.firstElementChild : current.firstChild;
      while (child) {
        var next = elementsOnly ? child.nextElementSibling : child.nextSibling;
        visit(child);
        child = next;
      }
    })(element);
    return found;
  };
  util.getListChildren = function(element, validation) {
    return !element || !element.children || element.children.length === 0 ? [] : walk(element, validation, true);
  };
  util.getListChildNodes = function(element, validation) {
    return !element || element.childNodes.length === 0 ? [] : walk(element, validation, false);
  };

  // The serialised body and the length of its text, kept while the editing area does not change: the library asks
  // for the body for every undo step and again for every change report, the host for every read, and our selection
  // hook counts the text for every report.
  var serialise = core.getContents;
  var watched = null;
  var watcher = null;
  var kept = null;
  var keptLength = null;
  var forget = function() {
    kept = null;
    keptLength = null;
  };
  var refresh = function() {
    var current = area();
    if (current !== watched) {
      if (watcher) {
        watcher.disconnect();
      }
      watcher = new MutationObserver(forget);
      watcher.observe(current, {childList: true, subtree: true, characterData: true, attributes: true});
      watched = current;
      forget();
    } else if (watcher.takeRecords().length > 0) {
      forget();
    }
    return current;
  };
  var body = function() {
    refresh();
    if (kept === null) {
      kept = serialise.call(core, true);
    }
    return kept;
  };
  // The summed text lengths of the element's children: its own text, and that of the comments among them.
  var measure = function(element) {
    var length = element.textContent.length;
    for (var child = element.firstChild; child; child = child.nextSibling) {
      if (child.nodeType === 8 || child.nodeType === 7) {
        length += child.data.length;
      }
    }
    return length;
  };
  core.getContents = function(onlyContents) {
    return !onlyContents && core.options.fullPage ? serialise.apply(core, arguments) : body();
  };

  // Inserting many nodes at once. The library places each node of an insert on its own and moves the document
  // selection after each, which lays the page out again every time; it runs here against a stand-in selection,
  // and a run of lines, or of paragraphs, goes in as one piece after the library has placed its first node.
  var StandIn = function(range) {
    this.range = range;
  };
  StandIn.prototype = {
    get rangeCount() { return this.range ? 1 : 0; },
    getRangeAt: function() { return this.range; },
    removeAllRanges: function() { this.range = null; },
    addRange: function(range) { this.range = range; },
    get isCollapsed() { return !this.range || this.range.collapsed; },
    get anchorNode() { return this.range ? this.range.startContainer : null; },
    get anchorOffset() { return this.range ? this.range.startOffset : 0; },
    get focusNode() { return this.range ? this.range.endContainer : null; },
    get focusOffset() { return this.range ? this.range.endOffset : 0; },
    get extentNode() { return this.focusNode; }
  };
  var isLine = function(node) {
    return node.nodeType === 3 || util.isBreak(node);
  };
  var isParagraph = function(node) {
    return node.nodeType === 1 && /^(P|DIV|H[1-6])$/i.test(node.nodeName) && util.isFormatElement(node);
  };
  // The library's own loop over the nodes of an insert, from the node at "from" up to the one before "to".
  var insertEach = function(nodes, from, to, state) {
    for (var i = from; i < to; i++) {
      var node = nodes[i];
      if (state.prev && state.prev.nodeType === 3 && state.a && state.a.nodeType === 1 && util.isBreak(node)) {
        state.prev = node;
        continue;
      }
      state.t = core.insertNode(node, state.a, false);
      state.a = state.t.container || state.t;
      state.prev = node;
    }
  };
  var insertAtOnce = function(html) {
    var fragment = document.createRange().createContextualFragment(html);
    var lines = fragment.childNodes.length > 2;
    var paragraphs = lines;
    for (var node = fragment.firstChild; node && (lines || paragraphs); node = node.nextSibling) {
      lines = lines && isLine(node);
      paragraphs = paragraphs && isParagraph(node);
    }
    if (!lines && !paragraphs) {
      return false;
    }
    var head = fragment.firstChild;
    var last = fragment.lastChild;
    var range = core.getRange();
    var container = range.startContainer;
    var format = util.getFormatElement(container, null);
    if (!format || format === area() || util.getParentElement(container, util.isComponent) ||
        (paragraphs && (format.parentNode !== area() || util.isFreeFormatElement(format)))) {
      return false;
    }
    if (!range.collapsed) {
      core.removeNode();
      range = core.getRange();
      container = range.startContainer;
    }
    // The text after the caret stays after the last line: the library would join it to the first one.
    var rest = null;
    var marker = null;
    if (lines) {
      if (container.nodeType === 3) {
        rest = range.startOffset < container.length ? container.splitText(range.startOffset) : container.nextSibling;
      } else {
        rest = container.childNodes[range.startOffset] || null;
      }
      if (rest && rest.nodeType === 3 && rest.length > 0) {
        marker = document.createTextNode('');
        rest.parentNode.insertBefore(marker, rest);
        core.setRange(container, range.startOffset, container, range.startOffset);
      } else {
        rest = null;
      }
    }
    // The library places the first node; the rest, still in the parsed fragment, follow it in one move.
    var state = {a: null, prev: null, t: null};
    insertEach([head], 0, 1, state);
    var first = state.a;
    var together = lines ? first.parentNode && first.parentNode !== area() && isLine(first)
                         : first === head && first.parentNode === area() && !util.isList(first.nextSibling) &&
                           !util.isListCell(first.nextSibling);
    if (together) {
      first.parentNode.insertBefore(fragment, first.nextSibling);
      if (paragraphs) {
        // Each paragraph the library places removes the empty line before it.
        for (var placed = head; placed !== last;) {
          var next = placed.nextSibling;
          if (util.isEmptyLine(placed)) {
            util.removeItem(placed);
          }
          placed = next;
        }
      }
      state.a = last;
      state.prev = last;
      state.t = last.nodeType === 3 ? {endOffset: last.length} : last;
    } else {
      var remaining = Array.prototype.slice.call(fragment.childNodes);
      insertEach(remaining, 0, remaining.length, state);
    }
    if (marker) {
      util.removeItem(marker);
    }
    if (rest && state.a.nodeType === 3) {
      var offset = state.a.length;
      state.a.appendData(rest.data);
      util.removeItem(rest);
      core.setRange(state.a, offset, state.a, offset);
    } else if (rest) {
      core.setRange(rest, 0, rest, 0);
    } else {
      var a = state.prev.nodeType === 3 && state.a.nodeType === 1 ? state.prev : state.a;
      var end = a.nodeType === 3 ? (state.t.endOffset || a.textContent.length) : a.childNodes.length;
      core.setRange(a, end, a, end);
    }
    core.effectNode = null;
    core.focus();
    core.history.push(false);
    return true;
  };
  var insertHTML = editor.insertHTML;
  editor.insertHTML = function(html, notCleaningData, checkCharCount, rangeSelection) {
    var selection = window.getSelection();
    if (typeof html !== 'string' || !selection.rangeCount ||
        !area().contains(selection.getRangeAt(0).commonAncestorContainer)) {
      return insertHTML.apply(this, arguments);
    }
    var standIn = new StandIn(selection.getRangeAt(0).cloneRange());
    var getSelection = core.getSelection;
    core.getSelection = function() {
      return standIn;
    };
    try {
      if (core.isReadOnly || core.isDisabled || core._variable.isCodeView || rangeSelection ||
          (checkCharCount && core.options.maxCharCount)) {
        return insertHTML.apply(this, arguments);
      }
      var clean = notCleaningData ? html : core.cleanHTML(html, null);
      if (!insertAtOnce(clean)) {
        return insertHTML.call(this, clean, true, checkCharCount, rangeSelection);
      }
    } finally {
      core.getSelection = getSelection;
      if (standIn.range) {
        selection.removeAllRanges();
        selection.addRange(standIn.range);
      }
      core._editorRange();
    }
  };

  // Our selection hook counts the text of the whole editing area for every report: it reports once the page has
  // dealt with the input in hand, once for all the selection changes made meanwhile.
  if (typeof onSelect === 'function') {
    document.removeEventListener('selectionchange', onSelect);
    var selectionPending = false;
    document.addEventListener('selectionchange', function(event) {
      if (selectionPending) {
        return;
      }
      selectionPending = true;
      var report = function() {
        selectionPending = false;
        onSelect(event);
      };
      if (window.requestIdleCallback) {
        window.requestIdleCallback(report, {timeout: 200});
      } else {
        window.setTimeout(report, 0);
      }
    });
  }

  // Reads and writes in pieces, and the body a replacement left.
  var reads = {};
  var lastRead = 0;
  var writes = {};
  var replaced = null;
  return {
    begin: function(pieceLength) {
      var text = body();
      if (text.length <= pieceLength) {
        return [0, text.length, text];
      }
      lastRead++;
      // An older read that was not ended was given up.
      delete reads[lastRead - 2];
      reads[lastRead] = text;
      return [lastRead, text.length];
    },
    piece: function(id, from, length) {
      var text = reads[id];
      if (typeof text !== 'string') {
        return null;
      }
      // A piece never ends between the two halves of a surrogate pair, which could not cross on their own.
      var end = Math.min(text.length, from + Math.max(length, 2));
      var code = text.charCodeAt(end - 1);
      if (end < text.length && code >= 0xD800 && code <= 0xDBFF) {
        end--;
      }
      return text.substring(from, end);
    },
    end: function(id) {
      delete reads[id];
      return true;
    },
    put: function(id, piece) {
      (writes[id] = writes[id] || []).push(piece);
      return true;
    },
    take: function(id) {
      var pieces = writes[id] || [];
      delete writes[id];
      return pieces.join('');
    },
    noteReplacement: function() {
      replaced = body();
      return true;
    },
    replacementKept: function() {
      return replaced !== null && body() === replaced;
    },
    textLength: function(element) {
      if (element !== refresh()) {
        return measure(element);
      }
      if (keptLength === null) {
        keptLength = measure(element);
      }
      return keptLength;
    }
  };
})();
