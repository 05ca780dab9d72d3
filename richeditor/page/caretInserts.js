// What goes in at the caret: many nodes placed at once, a node placed where it goes, leaving no empty line, and a
// caret on a line read where it stands.
(function() {
  var core = editor.core;
  var util = editor.util;
  var area = editorContent.area;
  var emptyLine = editorContent.holdsNothing;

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
  // The library's removal of a selection takes out the line it empties and puts the caret in the block beside it:
  // into a table, quotation or list before it, whose first words a block placed there then replaced, or which took
  // the block in. A line emptied from its start is kept, empty, for what goes in, which takes the line's place; where
  // the selection ended in a line that stays, the caret is there, and the emptied line goes. False where the
  // selection starts elsewhere, left to the library. The line break that holds the kept line open is noted.
  var keptBreak = null;
  var removedKeepingLine = function() {
    keptBreak = null;
    var selection = core.getSelection();
    var range = selection.rangeCount ? selection.getRangeAt(0) : null;
    var start = range && !range.collapsed && area().contains(range.startContainer) ?
      util.getFormatElement(range.startContainer, null) : null;
    if (!start || start === area() || util.isFreeFormatElement(start) || !editorContent.atEdge(start, range, true)) {
      return false;
    }
    var kept = start.insertBefore(util.createElement('BR'), start.firstChild);
    core.removeNode();
    if (kept.parentNode === start && !emptyLine(start)) {
      // A caret the removal left at the line break goes on to the words after it.
      var caret = core.getRange();
      var words = caret.startContainer === kept ? kept.nextSibling : null;
      util.removeItem(kept);
      while (words && words.nodeType === 1 && words.firstChild && !util.isComponent(words)) {
        words = words.firstChild;
      }
      if (words && words.nodeType === 3) {
        core.setRange(words, 0, words, 0);
      }
    } else if (kept.parentNode === start && !start.contains(core.getRange().startContainer)) {
      util.removeItem(start);
    } else if (kept.parentNode === start) {
      keptBreak = kept;
    }
    return true;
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
      if (!removedKeepingLine()) {
        core.removeNode();
      }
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
          if (emptyLine(placed)) {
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
  // Placing a block, the library removes the line the caret stood in when it takes it for empty: its test counts no
  // drawing, so a line holding only one was lost as the next block of a paste went in after it.
  libraryPatch(util, 'util.isEmptyLine', 'a line holding a drawing or a rule is not empty', function(element) {
    return !element || !element.parentNode || emptyLine(element);
  });
  // A caret on a line itself, before its words (where Delete in an empty line before the line leaves it), stands at
  // the start of those words: the library read it as a selection of the words, which an insert then replaced (a
  // picture, video or link from its dialog, pasted text). So does a caret on a link or other inline element before
  // its words, where the library's own caret at a line's start stands when the line starts with one (after an Open):
  // text pasted there took the link's words.
  // Before the user's first key or click in the body the insertion point is the library's own, the start of the
  // first line, which it reads as that line's words: the editor's first content goes in there in place of its
  // design-time content.
  var userPlaced = false;
  ['keydown', 'mousedown'].forEach(function(type) {
    document.addEventListener(type, function(e) {
      userPlaced = userPlaced || area().contains(e.target);
    }, true);
  });
  var caretIntoWords = function() {
    if (!userPlaced) {
      return;
    }
    var range = core.getRange();
    var line = range.startContainer;
    if (!range.collapsed || !util.isFormatElement(line) &&
        !(util.isTextStyleElement(line) && area().contains(line) && !util.getParentElement(line, util.isComponent))) {
      return;
    }
    var words = line.childNodes[range.startOffset];
    while (words && words.nodeType === 1 && words.firstChild && !util.isComponent(words)) {
      words = words.firstChild;
    }
    // The insert reads the range the library keeps, also while the focus is in a dialog, where the document's
    // selection is not the body's.
    if (words && words.nodeType === 3) {
      range.setStart(words, 0);
      range.collapse(true);
      core._variable._range = range;
    }
  };
  var toText = libraryPatch(core, 'core._resetRangeToTextNode', 'a caret on a line is read where it stands, not as a ' +
                            'selection of the words after it', function() {
    caretIntoWords();
    return toText.apply(this, arguments);
  });
  var insertNode = libraryPatch(core, 'core.insertNode', 'a node goes where it is placed, leaving no empty line',
                                function(oNode, afterNode) {
    // A node placed after another goes where that one stands, but the library asks the caret whether it goes into
    // a preformatted block, and the caret is still in the block placed just before: a paragraph or list pasted
    // after a <pre> came out as loose text. It is asked where the node goes.
    if (afterNode && afterNode.parentNode && !util.getFreeFormatElement(afterNode.parentNode, null) &&
        util.getFreeFormatElement(this.getSelectionNode(), null)) {
      this._variable._selectionNode = afterNode.parentNode;
    }
    // A block placed at the caret parts its line there; at the line's end that leaves an empty line behind it.
    // (After a table the library keeps a line for the caret on purpose.)
    var block = !afterNode && oNode && !util.isComponent(oNode) &&
      (util.isFormatElement(oNode) || util.isRangeFormatElement(oNode));
    // Words or a link placed over a selection go into the line it started in, as a block takes its place: where the
    // selection held all of a line that starts with a link, the library's removal took the line out, and the words
    // went in at the body's start, the link outside any line.
    var selection = this.getSelection();
    var range = selection.rangeCount ? selection.getRangeAt(0) : null;
    var inLine = !afterNode && oNode && !block && !util.isComponent(oNode) && !util.isMedia(oNode) && !!range &&
      range.startContainer !== range.endContainer;
    var kept = null;
    if ((block || inLine) && !selection.isCollapsed && removedKeepingLine() && inLine) {
      kept = keptBreak;
    }
    var line = block ? util.getFormatElement(this.getSelectionNode(), null) : null;
    var lineNext = line ? line.nextSibling : null;
    // Placed at an empty line, it takes the line's place, as a paragraph placed there does.
    var wasEmpty = !!line && line !== area() && emptyLine(line);
    // A line, picture or quotation placed after a node that a list follows goes into the list with the library, at
    // its end: the lines of a paste before a list went in among and after its items. It goes after the node; a
    // list placed there still joins the list.
    var listNext = afterNode && afterNode.parentNode && util.isList(afterNode.nextSibling) &&
      !util.isList(afterNode.parentNode) && !util.isList(oNode) && !util.isListCell(oNode) &&
      (util.isFormatElement(oNode) || util.isRangeFormatElement(oNode) || util.isComponent(oNode));
    var stop = listNext ? afterNode.parentNode.insertBefore(document.createTextNode(''), afterNode.nextSibling) : null;
    var placed;
    try {
      placed = insertNode.apply(this, arguments);
    } finally {
      if (stop && stop.parentNode) {
        stop.parentNode.removeChild(stop);
      }
    }
    // The line break that held the emptied line open goes once what went in stands before it.
    if (kept && kept.parentNode && kept.previousSibling && !kept.nextSibling && !emptyLine(kept.parentNode)) {
      util.removeItem(kept);
    }
    var remainder = line && oNode.parentNode ? oNode.nextSibling : null;
    if (remainder && remainder !== lineNext && remainder !== line && util.isFormatElement(remainder) &&
        emptyLine(remainder)) {
      util.removeItem(remainder);
    }
    if (wasEmpty && line.parentNode && line.nextSibling === oNode && emptyLine(line)) {
      util.removeItem(line);
    }
    return placed;
  });
  // Swapped for the moment of an insert.
  libraryPatch(core, 'core.getSelection', 'an insert runs against a stand-in selection');
  libraryPatch(core, 'core.setRange', 'the caret goes to the end of what went in');
  var insertHTML = libraryPatch(editor, 'editor.insertHTML', 'inserts many nodes at once; a disabled editor takes none',
                                function(html, notCleaningData, checkCharCount, rangeSelection) {
    // A disabled editor takes nothing, as its paste and drop take nothing: the library's insert refuses only when
    // read-only.
    if (core.isDisabled) {
      return;
    }
    var selection = window.getSelection();
    if (typeof html !== 'string' || !selection.rangeCount ||
        !area().contains(selection.getRangeAt(0).commonAncestorContainer)) {
      return insertHTML.apply(this, arguments);
    }
    // What deleting the whole body leaves takes what goes in as a new body does (see the content entry), and so does
    // all of the body selected: a paste over it leaves what Delete leaves, plus what is pasted (it went into a
    // quotation or code block that was the whole body).
    var root = area();
    var range = selection.getRangeAt(0);
    // The new body's line break, which holds its empty line open, is left out once words stand before it (the
    // library placed text before it and kept it, in the page saved).
    var placeholder = null;
    var placeholderOut = function() {
      if (placeholder && placeholder.parentNode && !placeholder.nextSibling && placeholder.previousSibling &&
          !util.isBreak(placeholder.previousSibling)) {
        util.removeItem(placeholder);
        placeholder = null;
      }
    };
    if (core.plugins.contentEntry.emptiedBody(core) || !range.collapsed && editorContent.holdsAllSeen(range)) {
      root.innerHTML = '<' + core.options.defaultTag + '><br></' + core.options.defaultTag + '>';
      placeholder = root.firstChild.firstChild;
      var empty = document.createRange();
      empty.setStart(root.firstChild, 0);
      selection.removeAllRanges();
      selection.addRange(empty);
    }
    caretIntoWords();
    var standIn = new StandIn(selection.getRangeAt(0).cloneRange());
    var getSelection = core.getSelection;
    core.getSelection = function() {
      return standIn;
    };
    // The caret goes to the end of what went in, which the library asks for as a line and the count of its nodes;
    // but it takes that count as the line's first node, so the user typed on before the last pasted line.
    var setRange = core.setRange;
    core.setRange = function(startCon, startOff, endCon, endOff) {
      placeholderOut();
      if (startCon === endCon && startOff === endOff && util.isFormatElement(startCon) &&
          startCon.lastChild && startOff >= startCon.childNodes.length) {
        var last = startCon.lastChild;
        while (last.nodeType === 1 && last.lastChild && !util.isComponent(last)) {
          last = last.lastChild;
        }
        if (last.nodeType === 3) {
          return setRange.call(this, last, last.length, last, last.length);
        }
      }
      return setRange.apply(this, arguments);
    };
    try {
      if (core.isReadOnly || core._variable.isCodeView || rangeSelection ||
          (checkCharCount && core.options.maxCharCount)) {
        return insertHTML.apply(this, arguments);
      }
      var clean = notCleaningData ? html : core.cleanHTML(html, null);
      if (!insertAtOnce(clean)) {
        return insertHTML.call(this, clean, true, checkCharCount, rangeSelection);
      }
    } finally {
      core.getSelection = getSelection;
      core.setRange = setRange;
      if (standIn.range) {
        selection.removeAllRanges();
        selection.addRange(standIn.range);
      }
      core._editorRange();
    }
  });
})();
