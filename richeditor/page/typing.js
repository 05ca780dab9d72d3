// What the user types lands where the caret shows, keys that leave a block give a paragraph, and the editing area
// never stays disabled. Each mends a way of the library's own handlers of keys, clicks and drops, which our page
// reaches through the document's listeners (they run before the library's on the editing area) and its functions.
(function() {
  var core = editor.core;
  var util = editor.util;
  var area = function() {
    return core.context.element.wysiwyg;
  };
  var inArea = function(node) {
    return !!node && area().contains(node);
  };
  var editable = function() {
    return !core.isReadOnly && !core.isDisabled && !core._variable.isCodeView;
  };

  // A caret that stands between the body's blocks shows in the line it stands before, or in the first line of the
  // list or quotation it stands before; before rules that start the body, it shows as after them. It shows in no
  // line before a table or a picture, or after the last block.
  var blockShownAt = function(at) {
    var shown = at;
    while (shown && shown.nodeName === 'HR' && !at.previousElementSibling) {
      shown = shown.nextElementSibling;
    }
    return shown;
  };
  // The line is the deepest that starts the block, in a division or a list item as well (a table inside is gone into,
  // and rules that start a quotation are passed as those that start the body).
  var lineShownIn = function(block) {
    var line = null;
    var at = block && !util.isComponent(block) ? block : null;
    while (at && at.nodeType === 1 && (util.isFormatElement(at) || util.isRangeFormatElement(at))) {
      line = util.isFormatElement(at) ? at : line;
      at = at.firstChild;
      while (at && (at.nodeType === 3 && !at.data.trim() || at.nodeName === 'HR')) {
        at = at.nextSibling;
      }
    }
    return line;
  };
  // The caret goes to the start of a line's words, into the elements the library counts as text styles that start
  // it (a code block's <code>, a link, a disclosure's summary): the library reads a caret on such an element as
  // standing after the element's first node, and a paste or Return there went after the line's first words (to the
  // end of a code block's only line), or took the link's words.
  var caretToLine = function(line) {
    var at = line;
    while (util.isTextStyleElement(at.firstChild)) {
      at = at.firstChild;
    }
    at = at.firstChild && at.firstChild.nodeType === 3 ? at.firstChild : at;
    core.setRange(at, 0, at, 0);
  };

  // A caret outside any line (after a last table or code block, where Down or a click below leaves it) takes no
  // typing the library keeps: before the first key that writes, a line is made where the caret shows. A caret just
  // before a line, a list or a quotation goes to the line it shows in.
  var lineAt = function(container, offset) {
    var at = container;
    if (at === area()) {
      at = area().childNodes[offset] || null;
    } else if (at.nodeType === 3 && at.parentNode === area()) {
      at = at.nextSibling;
    } else {
      return null;
    }
    var shown = blockShownAt(at);
    var shownLine = container.nodeType === 1 ? lineShownIn(shown) : null;
    if (shownLine) {
      caretToLine(shownLine);
      return null;
    }
    var line = util.createElement(core.options.defaultTag);
    line.innerHTML = '<br>';
    area().insertBefore(line, shown);
    if (container.nodeType === 3 && !container.data.replace(/[\s\u200B]/g, '')) {
      util.removeItem(container);
    }
    return line;
  };
  // Taking the focus puts the caret where it shows. The library's focus put an empty line before a list or quotation
  // that the caret stood before at the top of the body (as it does once the body is made again from the code view's
  // text), and a caret left there, outside any line, had the library's check of the line at the next key released
  // or click turn the quotation's first line into a division: taking the focus is no edit.
  // A quotation that starts with a picture shows no line at its start: the caret stays before it, where the
  // library's focus would put an empty line.
  var takeFocus = libraryPatch(core, 'core.focus', 'taking the focus puts the caret where it shows, adding no line',
                               function() {
    var range = this.getRange();
    var before = range.collapsed && range.startContainer === area() ? area().childNodes[range.startOffset] : null;
    var line = before ? lineShownIn(blockShownAt(before)) : null;
    if (line) {
      caretToLine(line);
    } else if (before && before.nodeType === 1 && !util.isFormatElement(before) && !util.isComponent(before) &&
               this.context.element.wysiwygFrame.style.display !== 'none') {
      return this.nativeFocus();
    }
    return takeFocus.apply(this, arguments);
  });
  var writes = function(e) {
    return !e.ctrlKey && !e.altKey && !e.metaKey && (e.key.length === 1 || e.key === 'Enter');
  };
  var erases = function(e) {
    return !e.ctrlKey && !e.altKey && !e.metaKey && (e.key === 'Backspace' || e.key === 'Delete');
  };
  // The line the collapsed range's caret goes to, made there where it stood outside any line.
  var caretInALine = function(range) {
    var line = lineAt(range.startContainer, range.startOffset);
    if (line) {
      core.setRange(line, 0, line, 0);
    }
    return line;
  };
  // The clipboard's event the engine sent to the document goes to the editing area, whose handlers write or read the
  // clipboard while the engine's event lasts; one they cancel cancels the engine's.
  var toArea = function(e) {
    e.stopImmediatePropagation();
    if (!area().dispatchEvent(new ClipboardEvent(e.type, {clipboardData: e.clipboardData, bubbles: true,
                                                          cancelable: true}))) {
      e.preventDefault();
    }
  };
  // A paste goes where the caret shows, as typing does. Before a picture or table that starts the body (where an
  // Open leaves the caret), or over all of a body that is a picture, the engine finds no place for a caret: its paste
  // went to the document and took nothing. The paste goes to the editing area again, with what it replaces removed
  // and the line made where the caret shows.
  document.addEventListener('paste', function(e) {
    var selection = window.getSelection();
    if (!editable() || !selection.rangeCount || !inArea(selection.getRangeAt(0).startContainer)) {
      return;
    }
    if (!inArea(e.target)) {
      var focused = document.activeElement === area() ||
        !selection.isCollapsed && document.activeElement === document.body;
      if (focused && e.clipboardData &&
          (selection.isCollapsed || bodyCopy.removedOutsideLines(selection, selection.getRangeAt(0)))) {
        caretInALine(selection.getRangeAt(0));
        e.preventDefault();
        toArea(e);
      }
    } else if (selection.isCollapsed || bodyCopy.removedOutsideLines(selection, selection.getRangeAt(0))) {
      caretInALine(selection.getRangeAt(0));
    }
  }, true);
  // So do a copy and a cut of all of a body that is a picture alone: they went to the document, copied nothing, and
  // the cut removed nothing.
  ['copy', 'cut'].forEach(function(type) {
    document.addEventListener(type, function(e) {
      var selection = window.getSelection();
      if (!inArea(e.target) && e.clipboardData && selection.rangeCount && !selection.isCollapsed &&
          inArea(selection.getRangeAt(0).startContainer)) {
        toArea(e);
      }
    }, true);
  });
  // A selection that holds a table from its start (or to its end) and goes on out of it (all of a body a table starts
  // or ends): the engine's typing kept the table's first row, with the keys in it. A selection that starts or ends in
  // a rule (all of a body a rule starts) takes the engine's typing nowhere. Both keys take such a table or rule whole.
  // A table the selection holds a part of keeps its cells (see bodyCopy.acrossEdge).
  var wholeAtEdges = function(range) {
    var edgeBlock = function(node, other, atStart) {
      if (node.nodeName === 'HR') {
        return node;
      }
      var cell = util.getParentElement(node, util.isCell);
      var table = cell && util.getParentElement(cell, 'TABLE');
      if (!table || table.contains(other)) {
        return null;
      }
      return editorContent.atEdge(table, range, atStart, !atStart) ? table : null;
    };
    // Select-all takes in a rule at the body's edge from the body itself: the rule is the node at the range's side.
    var atSide = function(container, offset) {
      return container === area() && container.childNodes[offset] || container;
    };
    var start = edgeBlock(atSide(range.startContainer, range.startOffset), range.endContainer, true);
    var end = edgeBlock(atSide(range.endContainer, range.endOffset - 1), range.startContainer, false);
    // Taken out, the selection goes on from the line beside it, where the engine's Delete and typing both work; rules
    // between are in the selection, and go with it (the selection ended in a rule before a last table, and the keys
    // typed after the first went nowhere).
    var beside = function(block, atStart) {
      var next = atStart ? block.nextElementSibling : block.previousElementSibling;
      util.removeItem(block);
      while (next && next.nodeName === 'HR') {
        var rule = next;
        next = atStart ? rule.nextElementSibling : rule.previousElementSibling;
        util.removeItem(rule);
      }
      if (!next) {
        return;
      }
      var edges = util.getEdgeChildNodes(next, null);
      if (atStart) {
        range.setStart(edges.sc, 0);
      } else {
        range.setEnd(edges.ec, edges.ec.nodeType === 3 ? edges.ec.length : edges.ec.childNodes.length);
      }
    };
    if (start) {
      beside(start, true);
    }
    if (end && end !== start) {
      beside(end, false);
    }
    return !!(start || end);
  };
  // Return over the words of one item of a list does what it does in the item after Delete, which leaves the item
  // in its place: where that emptied the item, the library took it out of the list, with the line typed next; a new
  // item follows it. Otherwise the library's Return goes on at the caret left.
  var newItemOver = function(range) {
    var item = util.getParentElement(range.startContainer, util.isListCell);
    if (!item || item !== util.getParentElement(range.endContainer, util.isListCell)) {
      return false;
    }
    document.execCommand('delete');
    if (!editorContent.holdsNothing(item) || !item.parentNode) {
      return false;
    }
    var next = item.cloneNode(false);
    next.innerHTML = '<br>';
    item.parentNode.insertBefore(next, item.nextSibling);
    core.setRange(next, 0, next, 0);
    return true;
  };
  document.addEventListener('keydown', function(e) {
    if (!inArea(e.target) || !editable() || !writes(e) && !erases(e)) {
      return;
    }
    var selection = window.getSelection();
    if (!selection.rangeCount) {
      return;
    }
    var range = selection.getRangeAt(0);
    if (selection.isCollapsed && erases(e)) {
      return;
    }
    if (!selection.isCollapsed) {
      bodyCopy.hiddenTakenOut(range);
      if (wholeAtEdges(range)) {
        selection.removeAllRanges();
        selection.addRange(range);
      }
      if (!bodyCopy.removedOutsideLines(selection, range)) {
        // A selection across a cell's or an item's edge (Shift+arrows) goes as a cut takes it, before either key:
        // the library's Delete and Backspace took out the whole cell or row it started in, with the words before the
        // selection, or the words of the item it ended in.
        // A key that writes over all of the body selected by Select All leaves what Delete leaves, plus the key: the
        // engine's typing kept the division that held all of it.
        if (bodyCopy.acrossEdge(range) || writes(e) && editorContent.allSelected(range)) {
          bodyCopy.removeAsCut();
          if (erases(e)) {
            e.preventDefault();
            e.stopImmediatePropagation();
          }
        } else if (e.key === 'Enter' && !e.shiftKey && newItemOver(range)) {
          e.preventDefault();
          e.stopImmediatePropagation();
          core.history.push(false);
        }
        return;
      }
    }
    var line = caretInALine(range);
    // Return goes on from where the caret shows: before a table or picture, the line made stays empty above it and
    // the caret stays before it, as at a line's start; after a rule, the caret shows in the line made, below the
    // rule, and Return makes the next one; beside any other last block, the line made is Return's own.
    if (line && e.key === 'Enter') {
      var next = line.nextElementSibling;
      if (next) {
        // Set here, as the library's own setRange takes no offset past the length of the body's text.
        range.setStartBefore(next);
        range.collapse(true);
        selection.removeAllRanges();
        selection.addRange(range);
        core._editorRange();
      } else if (line.previousElementSibling && line.previousElementSibling.nodeName === 'HR') {
        return;
      }
    }
    if (line && e.key === 'Enter' || erases(e)) {
      e.preventDefault();
      e.stopImmediatePropagation();
      core.history.push(false);
    }
  }, true);
  // A click below the last block puts the caret after it, not before the table or code block that ends the body.
  document.addEventListener('mouseup', function(e) {
    var last = area().lastElementChild;
    if (e.button !== 0 || e.target !== area() || !last || !editable() || e.clientY <= last.getBoundingClientRect().bottom) {
      return;
    }
    var selection = window.getSelection();
    if (selection.isCollapsed && selection.anchorNode === area()) {
      core.setRange(area(), area().childNodes.length, area(), area().childNodes.length);
    }
  }, true);

  var ownSummary = editorContent.ownSummary;
  // A click in a disclosure's summary puts the caret there, as in any line: the engine opened or closed the
  // disclosure at each click (at each of a double-click, and at the end of a drag), which changed the page with no
  // undo step of its own. A click on its marker opens or closes it for the view alone: the page keeps it as it came.
  var onMarker = function(summary, e) {
    var words = document.createRange();
    words.selectNodeContents(summary);
    var first = words.getClientRects()[0];
    if (!first || e.clientY < summary.getBoundingClientRect().top || e.clientY >= first.bottom) {
      return false;
    }
    return getComputedStyle(summary).direction === 'rtl' ? e.clientX >= first.right : e.clientX < first.left;
  };
  document.addEventListener('click', function(e) {
    var summary = ownSummary(e.target);
    if (!summary) {
      return;
    }
    e.preventDefault();
    if (e.button === 0 && onMarker(summary, e)) {
      editorContent.marks.toggleShown(summary.parentNode);
    }
  }, true);
  // A key that parts a closed disclosure's summary or joins it to the next line (Return, Delete at its end) opens it
  // for the view first, as its marker does: the engine's next line was out of sight there, so Return's new line and
  // the typing after it were hidden, and Delete joined the line after the disclosure to the summary, deleting all it
  // hid.
  document.addEventListener('keydown', function(e) {
    var selection = window.getSelection();
    if (e.key !== 'Enter' && e.key !== 'Delete' || e.ctrlKey || e.altKey || e.metaKey || !editable() ||
        !selection.rangeCount) {
      return;
    }
    var range = selection.getRangeAt(0);
    var summary = ownSummary(range.startContainer);
    var details = summary ? summary.parentNode : null;
    if (!summary || details.open || !summary.contains(range.endContainer)) {
      return;
    }
    if (e.key === 'Enter' || range.collapsed && editorContent.atEdge(summary, range, false)) {
      editorContent.marks.toggleShown(details);
    }
  }, true);

  // Selecting all selects the body as it stands: where a picture, frame or video starts (or ends) the body, the
  // library put an empty line before (or after) it to hold an end of its selection, so that a page only selected
  // and copied had changed; a rule that ends the body it left out of the selection, and so out of a copy.
  var commandHandler = libraryPatch(core, 'core.commandHandler', 'selecting all adds no line to the body',
                                    function(target, command) {
    var element = area();
    var endsIn = function(edge, atEnd) {
      return util.getChildElement(edge, function(current) {
        return current.childNodes.length === 0 || current.nodeType === 3;
      }, atEnd) || edge;
    };
    var holdsNoCaret = function(node) {
      return util.isMedia(node) || node.nodeName === 'HR';
    };
    if (command !== 'selectAll' || !element.firstChild ||
        !holdsNoCaret(endsIn(element.firstChild, false)) && !holdsNoCaret(endsIn(element.lastChild, true))) {
      var done = commandHandler.apply(this, arguments);
      if (command === 'selectAll') {
        editorContent.noteSelectedAll();
      }
      return done;
    }
    var whole = document.createRange();
    whole.selectNodeContents(element);
    var selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(whole);
    core._editorRange();
    editorContent.noteSelectedAll();
  });

  // A format from the keys or the toolbar (bold, italic, ...) over cells selected across a table formats each cell's
  // text: the library formatted only at the caret it leaves in the last cell. The press closes the table's
  // controller, and with it the selection, before the command runs: the cells are noted at the press.
  var formattedCells = null;
  var noteCells = function() {
    var cells = bodyCopy.selectedCells();
    formattedCells = cells ? Array.prototype.slice.call(cells) : null;
  };
  document.addEventListener('mousedown', noteCells, true);
  document.addEventListener('keydown', noteCells, true);
  var textsOf = function(cell) {
    var texts = [];
    var walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
      if (!util.onlyZeroWidthSpace(walker.currentNode.data)) {
        texts.push(walker.currentNode);
      }
    }
    return texts;
  };
  // A selection formats the characters it holds: one that starts at a line's end or ends at a line's start (Shift+arrows
  // across a cell's or an item's edge) had the library format the whole next line, with an empty element at the
  // end of the first, saved. A selection of no characters formats as a caret at its start does.
  var toItsCharacters = function() {
    var selection = window.getSelection();
    var range = selection.rangeCount ? selection.getRangeAt(0) : null;
    if (!range || range.collapsed || !inArea(range.commonAncestorContainer)) {
      return;
    }
    var first = null;
    var last = null;
    var top = range.commonAncestorContainer;
    var walker = document.createTreeWalker(top.nodeType === 1 ? top : top.parentNode, NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
      var text = walker.currentNode;
      var from = text === range.startContainer ? range.startOffset : 0;
      var to = text === range.endContainer ? range.endOffset : text.length;
      var parent = text.parentNode;
      var part = text.data.slice(from, to);
      // Blanks between blocks are the page's layout, in no line.
      var layout = !util.isFormatElement(parent) && !util.isTextStyleElement(parent) && !/[^\s]/.test(part);
      if (!range.intersectsNode(text) || from >= to || layout || util.onlyZeroWidthSpace(part)) {
        continue;
      }
      first = first || [text, from];
      last = [text, to];
    }
    if (!first) {
      core.setRange(range.startContainer, range.startOffset, range.startContainer, range.startOffset);
    } else if (first[0] !== range.startContainer || first[1] !== range.startOffset || last[0] !== range.endContainer ||
               last[1] !== range.endOffset) {
      core.setRange(first[0], first[1], last[0], last[1]);
    }
  };
  // A format (from the keys, the toolbar, a font, size or colour) over a selection parts the elements at its ends: a
  // part left with nothing, or with only the line break that ends a code block's last line, stayed, and was saved as
  // an empty element (over a code block in <code>, or one whose last line ends in a highlighter's span). Such parts
  // go once the format is done, the line break staying in their place; elements that were empty before stay as they
  // came.
  var emptyParts = function() {
    var selection = window.getSelection();
    var range = selection.rangeCount ? selection.getRangeAt(0) : null;
    if (!range || range.collapsed || !inArea(range.commonAncestorContainer)) {
      return null;
    }
    var root = util.getFormatElement(range.commonAncestorContainer, null) || area();
    var styled = function() {
      return Array.prototype.filter.call(root.querySelectorAll('*'), function(element) {
        return util.isTextStyleElement(element) && !util.isAnchor(element) && !element.id;
      });
    };
    var empty = function(element) {
      return !element.firstChild || element.childNodes.length === 1 && util.isBreak(element.firstChild);
    };
    var before = new Set(styled().filter(empty));
    return function() {
      if (!area().contains(root)) {
        root = area();
      }
      var after = styled();
      for (var i = after.length - 1; i >= 0; i--) {
        var element = after[i];
        if (element.parentNode && empty(element) && !before.has(element)) {
          if (element.firstChild) {
            element.parentNode.insertBefore(element.firstChild, element);
          }
          element.parentNode.removeChild(element);
        }
      }
    };
  };
  libraryPatch(core.history, 'history.push', 'a format makes one undo step, taken once it is done');
  var formatCommand = libraryPatch(core, 'core.commandHandler', 'a format over cells selected across a table ' +
                                   'formats their text, and over a selection its characters', function(target, command) {
    var tag = Object.prototype.hasOwnProperty.call(core._defaultCommand, command) ? core._defaultCommand[command] : '';
    var cells = formattedCells && tag && editable() ? formattedCells.filter(inArea) : [];
    formattedCells = null;
    if (!cells.length) {
      if (tag && editable()) {
        toItsCharacters();
      }
      return formatCommand.apply(this, arguments);
    }
    var tagName = tag.toUpperCase();
    var all = cells.every(function(cell) {
      return textsOf(cell).every(function(text) {
        return !!util.getParentElement(text, function(element) {
          return element.nodeName === tagName && cell.contains(element);
        });
      });
    });
    var history = core.history;
    var push = history.push;
    history.push = function() {};
    try {
      cells.forEach(function(cell) {
        var texts = textsOf(cell);
        if (texts.length) {
          var last = texts[texts.length - 1];
          core.setRange(texts[0], 0, last, last.length);
          core.nodeChange(all ? null : util.createElement(tag), null, [tag], false);
        }
      });
    } finally {
      history.push = push;
    }
    core.history.push(false);
  });

  // A format (from the keys, the toolbar, a font, size or colour) takes a disclosure's summary for a line of its own
  // and the disclosure for a block of lines, as a quotation is: the library took the disclosure for the line and
  // the summary for an inline element around its words, so that a format over the summary's words left an empty
  // element after each block the disclosure holds (saved), and one over the whole disclosure put its summary and
  // blocks inside the format's elements. A disclosure with words of its own beside its summary stays a line.
  // The library makes a new element of the format after each block a line holds (a list in a list item, a disclosure
  // beside words), and its removal of the empty ones spares the last made, with all around it, as the place for a
  // caret: such an element goes as the empty parts at a selection's ends go (at a caret it holds the caret's
  // placeholder, and stays).
  var summaryLine = function(element) {
    var summary = element && element.nodeName === 'SUMMARY' ? ownSummary(element) : null;
    return !!summary && summary === element &&
      Array.prototype.every.call(summary.parentNode.childNodes, function(node) {
        return node === summary || (node.nodeType === 3 ? !/[^\s]/.test(node.data) : node.nodeType !== 1 ||
          isLine.call(util, node) || util.isRangeFormatElement(node) || util.isComponent(node));
      });
  };
  var isLine = util.isFormatElement;
  var isInline = util.isTextStyleElement;
  var isKept = util._isMaintainedNode;
  libraryPatch(util, 'util.isFormatElement', 'a format takes a disclosure\'s summary for a line');
  libraryPatch(util, 'util.isTextStyleElement', 'a format takes a disclosure\'s summary for no inline element');
  libraryPatch(util, 'util._isMaintainedNode', 'a format takes a disclosure\'s summary for no inline element');
  var nodeChange = libraryPatch(core, 'core.nodeChange', 'a format takes a disclosure\'s summary for a line, and ' +
                                'keeps no element it left with nothing', function() {
    util.isFormatElement = function(element) {
      if (element && element.nodeName === 'DETAILS' &&
          summaryLine(element.querySelector(':scope > summary'))) {
        return false;
      }
      return summaryLine(element) || isLine.apply(util, arguments);
    };
    util.isTextStyleElement = function(element) {
      return !summaryLine(element) && isInline.apply(util, arguments);
    };
    util._isMaintainedNode = function(element) {
      return !summaryLine(element) && isKept.apply(util, arguments);
    };
    var partsLeft = editable() ? emptyParts() : null;
    // The step is taken once the parts are gone.
    var stepPush = core.history.push;
    var step = null;
    if (partsLeft) {
      core.history.push = function() {
        step = arguments;
      };
    }
    try {
      var done = nodeChange.apply(this, arguments);
      if (partsLeft) {
        partsLeft();
      }
    } finally {
      core.history.push = stepPush;
      util.isFormatElement = isLine;
      util.isTextStyleElement = isInline;
      util._isMaintainedNode = isKept;
    }
    if (step) {
      core.history.push.apply(core.history, step);
    }
    return done;
  });

  // Typing over a link's text keeps the word in the link: the first letter goes where the selection was, in the link
  // (the engine dropped the link where it started its line), but a letter typed at a link's end goes after the link.
  // Letters typed on from there, while the caret stays at the end of the link they began in, go into it; a click or
  // any other key ends that.
  var typedInto = null;
  var linkOf = function(node) {
    return util.getParentElement(node, util.isAnchor);
  };
  document.addEventListener('keydown', function(e) {
    var selection = window.getSelection();
    if (!inArea(e.target) || !editable() || !selection.rangeCount ||
        (!writes(e) || e.key === 'Enter') && e.key !== 'Shift') {
      typedInto = null;
    } else if (!selection.isCollapsed) {
      var range = selection.getRangeAt(0);
      var link = linkOf(range.startContainer);
      typedInto = link && link === linkOf(range.endContainer) ? link : null;
    }
  }, true);
  document.addEventListener('mousedown', function() {
    typedInto = null;
  }, true);
  var typeInto = function(text, offset, data) {
    text.insertData(offset, data);
    core.setRange(text, offset + data.length, text, offset + data.length);
    core.history.push(true);
  };
  document.addEventListener('beforeinput', function(e) {
    var selection = window.getSelection();
    if (!typedInto || e.inputType !== 'insertText' || !e.data || !selection.rangeCount || !inArea(typedInto) ||
        !core._charCount(e.data)) {
      return;
    }
    var range = selection.getRangeAt(0);
    if (!selection.isCollapsed) {
      if (!typedInto.contains(range.startContainer) || !typedInto.contains(range.endContainer)) {
        return;
      }
      e.preventDefault();
      range.deleteContents();
      var text = range.startContainer;
      var offset = range.startOffset;
      if (text.nodeType !== 3) {
        text = document.createTextNode('');
        range.insertNode(text);
        offset = 0;
      }
      typeInto(text, offset, e.data);
      return;
    }
    if (!typedInto.contains(selection.anchorNode) || !editorContent.atEdge(typedInto, range, false)) {
      return;
    }
    var last = typedInto.lastChild;
    while (last && last.nodeType === 1 && last.lastChild) {
      last = last.lastChild;
    }
    if (!last || last.nodeType !== 3) {
      return;
    }
    e.preventDefault();
    typeInto(last, last.length, e.data);
  }, true);

  // Over the top (or bottom) of a table that starts (or ends) the body, the library shows its bar for a new line
  // before (or after) it, over the first (or last) cells: a click into a cell's padding there made a line. No bar
  // shows over a table; a click above or below one puts the caret there, and the first key makes the line.
  window.addEventListener('mousemove', function(e) {
    var bar = core._lineBreaker;
    var component = inArea(e.target) ? util.getParentElement(e.target, util.isComponent) : null;
    if (bar && bar.style.display !== 'none' && component && component.nodeName === 'TABLE') {
      bar.style.display = 'none';
    }
  });

  // Leaving a code block by Enter on its empty last line makes a paragraph after it: the library makes a line break
  // beside the block, outside any line, where no caret can be.
  var appendFormatTag = libraryPatch(core, 'core.appendFormatTag', 'Enter leaving a code block makes a paragraph',
                                     function(element, formatNode) {
    if (!util.isFreeFormatElement(element) || !element.parentNode || util.isFreeFormatElement(element.parentNode) ||
        util.isCell(element)) {
      return appendFormatTag.apply(this, arguments);
    }
    var line = util.createElement(core.options.defaultTag);
    line.innerHTML = '<br>';
    element.parentNode.insertBefore(line, element.nextSibling);
    return line;
  });

  // Enter at the end of a code block whose last line ends inside an inline element (a highlighter's span) makes
  // its new line after that element, as at the end of a plain code block: the library put the line breaks inside
  // the element, where it does not see the block's empty last line, so Enter twice added a line break again and left
  // an empty line in the block instead of leaving it. A line break that ends the block's last line (its source's
  // last line end, in the element or after it) shows no line of its own: it goes first, as the block then shows
  // the same, and the new line is made as after a last line without one (Enter made it in the element, before it,
  // and Enter twice left the caret in the block).
  // A selection that runs to the end of a code block's last line goes with that line's end too, as Delete takes it:
  // typing over it kept the line end after what was typed, and Enter goes on as at the block's end.
  var endOfBlockIn = null;
  var lastLineEnd = function(block) {
    var lineEnd = block.lastChild;
    while (lineEnd && lineEnd.nodeType === 1 && !util.isBreak(lineEnd) && lineEnd.lastChild) {
      lineEnd = lineEnd.lastChild;
    }
    return util.isBreak(lineEnd) && !util.isBreak(lineEnd.previousSibling) ? lineEnd : null;
  };
  // The line end left after what the engine typed over such a selection: it goes once the keys are in, unless the
  // engine took it itself or it is all its element holds.
  var typedBefore = null;
  document.addEventListener('input', function() {
    var end = typedBefore;
    typedBefore = null;
    var block = end && end.parentNode ? util.getFreeFormatElement(end, null) : null;
    if (block && end.previousSibling && lastLineEnd(block) === end) {
      util.removeItem(end);
    }
  }, true);
  document.addEventListener('keydown', function(e) {
    endOfBlockIn = null;
    typedBefore = null;
    var selection = window.getSelection();
    if (!writes(e) || e.shiftKey && e.key === 'Enter' || !inArea(e.target) || !editable() || !selection.rangeCount) {
      return;
    }
    if (!selection.isCollapsed) {
      var selected = selection.getRangeAt(0);
      var within = util.getFreeFormatElement(selected.startContainer, null);
      if (!within || within !== util.getFreeFormatElement(selected.endContainer, null) ||
          util.isClosureFreeFormatElement(within) || !editorContent.atEdge(within, selected, false, true)) {
        return;
      }
      if (e.key !== 'Enter') {
        typedBefore = lastLineEnd(within);
        return;
      }
      document.execCommand('delete');
    }
    if (e.key !== 'Enter') {
      return;
    }
    var node = selection.anchorNode;
    var block = util.getFreeFormatElement(node, null);
    if (!block || util.isClosureFreeFormatElement(block)) {
      return;
    }
    var lineEnd = lastLineEnd(block);
    if (node === block) {
      // Before the line break that ends the block's last line (where Delete over a code block's only line leaves
      // the caret), Return makes one line below: the library put two breaks before it, a line too many, with its
      // caret on the line above, where Return again did not leave the block.
      if (lineEnd && block.childNodes[selection.anchorOffset] === lineEnd) {
        block.insertBefore(util.createElement('BR'), lineEnd);
        // Set here, as the library's setRange puts a caret before a line break on the line above.
        var below = document.createRange();
        below.setStartBefore(lineEnd);
        selection.removeAllRanges();
        selection.addRange(below);
        core._editorRange();
        e.preventDefault();
        e.stopImmediatePropagation();
        core.history.push(false);
      }
      return;
    }
    var length = node.nodeType === 3 ? node.length : node.childNodes.length;
    if (selection.anchorOffset < length && !(lineEnd && node.childNodes[selection.anchorOffset] === lineEnd)) {
      return;
    }
    var top = node;
    for (; top.parentNode !== block; top = top.parentNode) {
      if (top.nextSibling && top.nextSibling !== lineEnd) {
        return;
      }
    }
    if (top.nodeType === 1 && (!top.nextSibling || top.nextSibling === lineEnd) &&
        (util.isTextStyleElement(top) || util.isAnchor(top))) {
      if (lineEnd) {
        util.removeItem(lineEnd);
      }
      endOfBlockIn = top;
    }
  }, true);
  window.addEventListener('keydown', function() {
    var top = endOfBlockIn;
    endOfBlockIn = null;
    // The breaks went in at the end of the innermost element the line ended in.
    var inner = top;
    while (inner && inner.lastChild && inner.lastChild.nodeType === 1 && !util.isBreak(inner.lastChild)) {
      inner = inner.lastChild;
    }
    var breaks = [];
    for (var last = inner && inner.lastChild; last && util.isBreak(last); last = last.previousSibling) {
      breaks.unshift(last);
    }
    if (!breaks.length || !top.parentNode) {
      return;
    }
    breaks.forEach(function(lineBreak) {
      top.parentNode.appendChild(lineBreak);
    });
    var end = breaks[breaks.length - 1];
    core.setRange(end, 1, end, 1);
  });

  // Enter on the empty last item of a list leaves the list for a paragraph: the library names the new line after the
  // block beside the list (after a heading, a heading).
  var leavingList = false;
  var caretLine = function() {
    var node = window.getSelection().anchorNode;
    return inArea(node) ? util.getFormatElement(node, null) : null;
  };
  document.addEventListener('keydown', function(e) {
    leavingList = false;
    if (e.key !== 'Enter' || e.shiftKey || !inArea(e.target) || !editable()) {
      return;
    }
    var line = caretLine();
    var list = line && line.parentNode;
    if (util.isListCell(line) && util.isList(list) && !line.nextElementSibling &&
        util.onlyZeroWidthSpace(line.innerText.trim()) && !util.isCell(list.parentNode) &&
        !util.isListCell(list.parentNode)) {
      leavingList = true;
    }
  }, true);
  window.addEventListener('keydown', function() {
    // The library puts the list together again: the line follows a list, not the one the key was pressed in.
    var line = leavingList && caretLine();
    leavingList = false;
    if (!line || !util.isList(line.previousElementSibling) || line.nodeName === core.options.defaultTag.toUpperCase() ||
        util.isListCell(line) || util.isRangeFormatElement(line)) {
      return;
    }
    var paragraph = util.createElement(core.options.defaultTag);
    while (line.firstChild) {
      paragraph.appendChild(line.firstChild);
    }
    line.parentNode.replaceChild(paragraph, line);
    core.setRange(paragraph, 0, paragraph, 0);
  });

  // Backspace at the start of a line after a table, or Delete at the end of a line before one, takes the whole table
  // with the library; beside an empty line the engine gives a heading the empty line's name. The key takes the empty
  // line alone (the caret goes into the table's cell when its own line is gone), and at a table's edge it moves the
  // caret into the table. Backspace at the start of a disclosure's summary takes an empty line before the disclosure
  // and otherwise leaves the body as it is: the engine took the summary out of its disclosure, the disclosure's
  // lines out with it, and left empty paragraphs around them.
  var emptyLine = editorContent.holdsNothing;
  var atEdge = editorContent.atEdge;
  var placeIn = function(element, atStart) {
    var range = document.createRange();
    range.selectNodeContents(element);
    range.collapse(atStart);
    var selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    core._editorRange();
  };
  document.addEventListener('keydown', function(e) {
    var back = e.key === 'Backspace';
    if (!back && e.key !== 'Delete' || e.shiftKey || e.ctrlKey || e.altKey || e.metaKey || !editable() ||
        !inArea(e.target)) {
      return;
    }
    var selection = window.getSelection();
    var line = caretLine();
    if (!selection.rangeCount || !selection.isCollapsed || !line) {
      return;
    }
    var range = selection.getRangeAt(0);
    var summary = back ? ownSummary(range.startContainer) : null;
    var atSummaryStart = !!summary && summary.parentNode === line && atEdge(summary, range, true);
    if (!atSummaryStart && (line.parentNode !== area() || !atEdge(line, range, back))) {
      return;
    }
    var beside = back ? line.previousElementSibling : line.nextElementSibling;
    var removed = null;
    if (beside && beside.nodeName === 'TABLE') {
      var cells = beside.querySelectorAll('td, th');
      if (!cells.length) {
        return;
      }
      removed = emptyLine(line) ? line : null;
      placeIn(cells[back ? cells.length - 1 : 0], !back);
    } else if (beside && util.isFormatElement(beside) && !util.isListCell(beside) && !util.isListCell(line)) {
      if (back && emptyLine(beside)) {
        removed = beside;
      } else if (!back && emptyLine(line)) {
        removed = line;
        placeIn(beside, true);
      } else if (!atSummaryStart) {
        return;
      }
    } else if (!atSummaryStart) {
      return;
    }
    e.preventDefault();
    e.stopImmediatePropagation();
    if (removed) {
      util.removeItem(removed);
      core.history.push(false);
    }
  }, true);

  // A triple-click selects a line up to the start of the next one, so typing over it joined the next line to it (a
  // list lost an item, and the engine kept the typing in a span of its own): it selects the line alone, as it shows.
  document.addEventListener('mouseup', function(e) {
    var selection = window.getSelection();
    if (e.detail !== 3 || e.button !== 0 || !inArea(e.target) || !editable() || !selection.rangeCount ||
        selection.isCollapsed) {
      return;
    }
    var range = selection.getRangeAt(0);
    var line = util.getFormatElement(range.startContainer, null);
    var next = util.getFormatElement(range.endContainer, null);
    if (!line || !next || line === next || !inArea(line) || line.contains(next) || !atEdge(next, range, true, true)) {
      return;
    }
    var whole = document.createRange();
    whole.selectNodeContents(line);
    selection.setBaseAndExtent(range.startContainer, range.startOffset, whole.endContainer, whole.endOffset);
    core._editorRange();
  }, true);

  // Cells selected across a table are the keys' to empty, as a cut empties them: Delete and Backspace do that, and a
  // key that writes lands in the first of them afterwards, as after Delete; the engine deleted nothing of them and
  // typed on at the end of the last one. The window's listener goes before the document's and the library's.
  window.addEventListener('keydown', function(e) {
    if (!inArea(e.target) || !editable() || !writes(e) && !erases(e) || !bodyCopy.selectedCells()) {
      return;
    }
    bodyCopy.removeAsCut();
    if (erases(e)) {
      e.preventDefault();
      e.stopImmediatePropagation();
    }
  }, true);

  // An open dialog keeps the keys: Tab and Shift+Tab go round its own fields and buttons, never on to the editing
  // area behind it, where the letters typed next (and a space of the library's for each Tab) went into the body.
  // Within the dialog the engine moves the focus as it does; at the dialog's ends, and from outside it, this does.
  // Of a group of choices only the chosen one (or the first) is a stop, as for the engine.
  var tabStops = function(form) {
    return Array.prototype.filter.call(form.querySelectorAll('input, button, select, textarea, a[href]'),
                                       function(element) {
      if (element.disabled || element.tabIndex < 0 || !element.getClientRects().length ||
          getComputedStyle(element).visibility !== 'visible') {
        return false;
      }
      if (element.type !== 'radio' || !element.name) {
        return true;
      }
      var group = form.querySelectorAll('input[type=radio][name="' + CSS.escape(element.name) + '"]');
      var stop = Array.prototype.filter.call(group, function(choice) { return choice.checked; })[0] || group[0];
      return stop === element;
    });
  };
  document.addEventListener('keydown', function(e) {
    var form = core.modalForm;
    if (e.key !== 'Tab' || !form || e.ctrlKey || e.altKey || e.metaKey) {
      return;
    }
    var stops = tabStops(form);
    var at = stops.indexOf(document.activeElement);
    var next = null;
    if (!stops.length) {
      next = form;
    } else if (at < 0 && !form.contains(document.activeElement)) {
      next = stops[e.shiftKey ? stops.length - 1 : 0];
    } else if (at === (e.shiftKey ? 0 : stops.length - 1)) {
      next = stops[e.shiftKey ? stops.length - 1 : 0];
    }
    if (next) {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (next !== form) {
        next.focus();
      }
    }
  }, true);

  // A link inserted from its dialog leaves the caret after it: the library selected its text, which the next key
  // replaced.
  var linkMade = null;
  var createAnchor = libraryPatch(core.plugins.anchor, 'plugins.anchor.createAnchor',
                                  'notes the link the link dialog inserts', function() {
    var made = createAnchor.apply(this, arguments);
    linkMade = this.context.dialog.kind === 'link' && !this.context.dialog.updateModal ? made : null;
    return made;
  });
  // The library puts a link inserted at a caret (or over words) inside a link where the caret stood in one, which
  // a page cannot hold: read again, the outer link ends where the new one starts, and the words after it lose their
  // link. The outer link is parted at the new one, which stands between its parts; a part left with nothing to show
  // goes. The outer link's own element, with its id, stays where its words go on (or gives its id to the new link
  // that took all of them).
  var showsNothing = function(part) {
    return core.plugins.contentEntry.showsNothing(util, part);
  };
  var besideItsLink = function(link) {
    var outer = util.getParentElement(link.parentNode, util.isAnchor);
    while (outer && inArea(outer)) {
      var rest = contentEntryParts.partLine(outer, link);
      editorContent.marks.markedAsItsOriginal(outer, rest);
      if (showsNothing(rest)) {
        rest.parentNode.removeChild(rest);
      } else if (showsNothing(outer)) {
        while (outer.firstChild) {
          outer.removeChild(outer.firstChild);
        }
        while (rest.firstChild) {
          outer.appendChild(rest.firstChild);
        }
        rest.parentNode.replaceChild(outer, rest);
      }
      if (showsNothing(outer)) {
        if (outer.id && !link.id) {
          link.id = outer.id;
        }
        outer.parentNode.removeChild(outer);
      }
      outer = util.getParentElement(link.parentNode, util.isAnchor);
    }
  };
  var closeDialog = libraryPatch(core.plugins.dialog, 'plugins.dialog.close',
                                 'leaves the caret after the link the link dialog inserted', function() {
    var link = linkMade;
    linkMade = null;
    var result = closeDialog.apply(this, arguments);
    if (link && inArea(link)) {
      besideItsLink(link);
      var parent = link.parentNode;
      var index = Array.prototype.indexOf.call(parent.childNodes, link) + 1;
      core.setRange(parent, index, parent, index);
    }
    return result;
  });

  // A picture, video or sound inserted from its dialog is selected by the library (a picture once it has loaded),
  // which leaves no caret: the keys that followed went nowhere. The caret stands after what went in instead, at the
  // start of the line after it (a new line where none follows), or after it in the line that holds it, and the next
  // key lands there.
  libraryPatch(core, 'core.selectComponent', 'an insert from a dialog leaves the caret after what went in');
  var unselected = function(run) {
    var select = core.selectComponent;
    core.selectComponent = function() {};
    try {
      return run();
    } finally {
      core.selectComponent = select;
    }
  };
  var caretAfter = function(container) {
    var parent = container.parentNode;
    if (util.isFormatElement(parent) && !util.isFreeFormatElement(parent)) {
      var index = Array.prototype.indexOf.call(parent.childNodes, container) + 1;
      core.setRange(parent, index, parent, index);
      return;
    }
    var next = container.nextElementSibling;
    if (!next || !util.isFormatElement(next) || util.isFreeFormatElement(next) || util.isComponent(next)) {
      next = util.createElement(core.options.defaultTag);
      next.innerHTML = '<br>';
      parent.insertBefore(next, container.nextSibling);
    }
    var start = util.getEdgeChildNodes(next, null).sc || next;
    core.setRange(start, 0, start, 0);
  };
  // Each plug-in's own insert, with whether the call inserts (not updates) and the element it inserted. A sound's
  // wrapper from the dialog lacks the class the library gives the wrapper of a sound that comes in (it wrote an empty
  // one): it gets it, so that the page saved and opened again is the same text.
  [
    {name: 'image', member: 'create_image', inserts: function() { return true; },
     inserted: function() { return core.context.image._element; }},
    {name: 'video', member: 'create_video', inserts: function(args) { return !args[6]; },
     inserted: function() { return core.context.video._element; }},
    {name: 'audio', member: 'create_audio', inserts: function(args) { return !args[3]; },
     inserted: function(args) { return args[0]; }, wrapper: 'se-audio-container'}
  ].forEach(function(insert) {
    var plugin = core.plugins[insert.name];
    if (!plugin) {
      return;
    }
    var create = libraryPatch(plugin, 'plugins.' + insert.name + '.' + insert.member,
                              'leaves the caret after what it inserts', function() {
      var args = arguments;
      var self = this;
      if (!insert.inserts(args)) {
        return create.apply(this, args);
      }
      var result = unselected(function() {
        return create.apply(self, args);
      });
      var element = insert.inserted(args);
      var container = element && util.getParentElement(element, util.isMediaComponent);
      if (container && inArea(container)) {
        if (insert.wrapper) {
          container.classList.add(insert.wrapper);
        }
        caretAfter(container);
      }
      return result;
    });
  });
  var image = core.plugins.image;
  if (image) {
    var loaded = libraryPatch(image, 'plugins.image._image_create_onload',
                              'a picture inserted from its dialog is not selected once it has loaded', function() {
      var self = this;
      var args = arguments;
      return unselected(function() {
        return loaded.apply(self, args);
      });
    });
  }

  // The library's removal of the selection before an insert or a drop takes a node for a caret that stands in an
  // element: the first line of a new editor (whose caret is in it) on a drop, the body's first line for a caret after
  // its last block. A caret selects nothing, and stays where it is. What a drop moves goes as a cut takes it: the
  // library's removal left the lines it crossed apart (an empty item of a numbered list). So does a selection across
  // an item's edge that a paste or a link replaces: the library's removal took the words of the item it ended in.
  var dropping = null;
  document.addEventListener('drop', function(e) {
    dropping = e;
    dropPlace(e);
  }, true);
  // The library finds the drop's place at its point only after it has removed what the drop moves, when the lines
  // below have moved up under the point: lines dragged down landed a line lower. The place is taken at the point
  // before, and followed through the removal, in the event's own fields for it, which the library reads first.
  var dropPlace = function(e) {
    var at = inArea(e.target) && !e.rangeParent ? document.caretRangeFromPoint(e.clientX, e.clientY) : null;
    if (!at || !inArea(at.startContainer)) {
      return;
    }
    Object.defineProperty(e, 'rangeParent', {get: function() { return at.startContainer; }});
    Object.defineProperty(e, 'rangeOffset', {get: function() { return at.startOffset; }});
  };
  // The link dialog puts a link over a selection across an item's edge in a new item of its own, in place of the
  // two: the selection goes as a cut takes it first, and the link goes in where the caret was. The dialog's own
  // listener, on its form, comes after this one, and this after the refusal of an address (see the content entry).
  // At a caret outside any line the link goes into the line made where the caret shows, as typing does: the library
  // made its own line before a rule that is all of the body, where the caret shows after it. A selection across
  // elements (all of a line that a link starts) is the body's again for the insert, which removes it keeping its line
  // (caretInserts.js): the library's removal took the line out, and the link stood outside any line.
  core.context.element.topArea.addEventListener('submit', function(e) {
    var range = core.getRange();
    if (e.defaultPrevented || !core.context.link || !core.context.link.modal.contains(e.target) ||
        core.context.dialog.updateModal || !inArea(range.commonAncestorContainer)) {
      return;
    }
    if (range.collapsed) {
      caretInALine(range);
      return;
    }
    if (range.startContainer === range.endContainer) {
      return;
    }
    var selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    if (!bodyCopy.acrossEdge(range)) {
      return;
    }
    bodyCopy.removeAsCut(true);
    core._editorRange();
  }, true);
  var removeNode = libraryPatch(core, 'core.removeNode', 'a drop or a caret in the editing area deletes nothing',
                                function() {
    var range = this.getRange();
    var container = range.startContainer;
    var onDrop = !!dropping && dropping.eventPhase !== Event.NONE;
    if (range.collapsed && container.nodeType === 1 && (container === area() || onDrop)) {
      return {container: container, offset: range.startOffset, prevContainer: null};
    }
    var selection = window.getSelection();
    if (range.collapsed || !inArea(range.commonAncestorContainer) || !selection.rangeCount ||
        !onDrop && !bodyCopy.acrossEdge(range)) {
      return removeNode.apply(this, arguments);
    }
    selection.removeAllRanges();
    selection.addRange(range);
    bodyCopy.removeAsCut(true);
    var left = selection.getRangeAt(0);
    var at = left.startContainer;
    var offset = left.startOffset;
    // An insert runs against a selection of its own (see caretInserts.js), which goes on from the caret left.
    var own = this.getSelection();
    if (own !== selection) {
      own.removeAllRanges();
      own.addRange(left.cloneRange());
    }
    core._editorRange();
    // Words inserted go after the words before the caret, which the library takes from the node before it: with
    // none, it put them before the whole of the words the caret stood in.
    if (at.nodeType === 3 && offset > 0) {
      if (offset < at.length) {
        at.splitText(offset);
      }
      return {container: at, offset: offset, prevContainer: at};
    }
    return {container: at, offset: offset, prevContainer: null};
  });

  // The table plug-in's selection of cells disables the editing area while the mouse or Shift selects and enables it
  // again on the release; a release that does not reach the page (over another window or control, or after the focus
  // left) would leave it disabled for good. The first input that shows the release ends the selection as the
  // release would.
  var table = core.plugins.table;
  if (!table) {
    return;
  }
  // Shift in a cell starts a selection of cells without setting the plug-in up (a click into a cell does): its
  // release and its end then fail on the plug-in's missing parts and leave the area disabled.
  var multiSelect = libraryPatch(table, 'plugins.table.onTableCellMultiSelect', 'Shift sets the table up first',
                                 function() {
    if (!core.initPlugins.table) {
      core.callPlugin('table', null, null);
    }
    return multiSelect.apply(this, arguments);
  });
  // Called below as the library calls them at a release.
  libraryPatch(table, 'plugins.table._offCellMultiSelect', 'ends a drag whose release the page did not see');
  libraryPatch(table, 'plugins.table.init', 'ends a Shift selection whose release the page did not see');
  libraryPatch(table, 'plugins.table._toggleEditor', 'gives the editing area back once no selection holds it');
  var standIn = {stopPropagation: function() {}};
  var endCellSelection = function() {
    if (table._bindOnSelect && !table._shift) {
      // A drag whose button came up unseen: its release.
      table._offCellMultiSelect.call(core, standIn);
    } else if (table._shift) {
      // Shift came up unseen: its release and what the next click or key does after it.
      core.controllersOff();
      table.init.call(core);
    }
  };
  var lost = function(e) {
    if (!editable()) {
      return false;
    }
    if (e.type === 'blur') {
      return table._shift || !!table._bindOnSelect;
    }
    if (table._shift) {
      return !e.shiftKey;
    }
    // A drag's selection still going at a new press, or at a move without the button: its release was missed.
    return !!table._bindOnSelect && (e.type === 'mousedown' || e.type === 'mousemove' && !(e.buttons & 1));
  };
  var watch = function(e) {
    if (lost(e)) {
      endCellSelection();
    }
    // Nothing else in the page disables the editing area while the editor is enabled.
    var element = area();
    if (editable() && !table._bindOnSelect && !table._shift && (e.type === 'mousedown' || e.type === 'keydown') &&
        (element.getAttribute('contenteditable') !== 'true' || util.hasClass(element, 'se-disabled'))) {
      table._toggleEditor.call(core, true);
    }
  };
  // A release the page sees (a key coming up) is the library's own to handle.
  ['mousedown', 'mousemove', 'keydown'].forEach(function(type) {
    document.addEventListener(type, watch, true);
  });
  window.addEventListener('blur', watch);
})();
