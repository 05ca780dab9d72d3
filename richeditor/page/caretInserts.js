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
    var places = [];
    for (var node = start; node !== area(); node = node.parentNode) {
      places.push([node, node.parentNode, node.nextSibling]);
    }
    core.removeNode();
    // Where the selection held all of the words of a link that was the line's only content, the library's removal
    // took out the emptied link, the line and each block around it that held nothing else (a line break is no text
    // to it), and the caret went to the line before: they go back where they stood, the line empty.
    if (!start.parentNode) {
      places.forEach(function(place) {
        if (!place[0].parentNode && (!place[2] || place[2].parentNode === place[1])) {
          place[1].insertBefore(place[0], place[2]);
        }
      });
      if (area().contains(start)) {
        while (start.lastChild) {
          start.removeChild(start.lastChild);
        }
        start.appendChild(kept);
        core.setRange(start, 0, start, 0);
      }
    }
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
  // Cells pasted at a caret in a cell (a table alone, as a copy of selected cells is) fill the cells from that one on,
  // row by row and column by column, as the cells they were: the library put the whole table inside the cell. The
  // table grows by the rows and columns they need. An empty cell takes the pasted cell's lines; the caret's cell takes
  // them at the caret, and a cell with words after its words. Tables whose cells span rows or columns go as the
  // library puts them.
  var spans = function(table) {
    return Array.prototype.some.call(table.querySelectorAll('td, th'), function(cell) {
      return cell.rowSpan > 1 || cell.colSpan > 1;
    });
  };
  var intoCells = function(html, range) {
    var fragment = document.createRange().createContextualFragment(html);
    var pasted = Array.prototype.filter.call(fragment.childNodes, function(node) {
      return node.nodeType === 1 || /[^\s]/.test(node.data);
    });
    var caretCell = range.collapsed ? util.getParentElement(range.startContainer, util.isCell) : null;
    var table = caretCell ? util.getParentElement(caretCell, 'TABLE') : null;
    if (pasted.length !== 1 || pasted[0].nodeName !== 'TABLE' || !table || !area().contains(table) ||
        !pasted[0].rows.length || spans(pasted[0]) || spans(table)) {
      return false;
    }
    var rows = table.rows;
    var top = caretCell.parentNode.rowIndex;
    var left = caretCell.cellIndex;
    // A new cell is made as the last of the last row, empty, in a line of the kind of that cell's.
    var lastRow = rows[rows.length - 1];
    var model = lastRow.cells[lastRow.cells.length - 1];
    var newCell = function() {
      var cell = model.cloneNode(false);
      var line = util.isFormatElement(model.firstElementChild) ? model.firstElementChild.cloneNode(false)
                                                                : util.createElement('DIV');
      line.innerHTML = '<br>';
      cell.appendChild(line);
      return cell;
    };
    var width = rows[0].cells.length;
    Array.prototype.forEach.call(pasted[0].rows, function(row) {
      width = Math.max(width, left + row.cells.length);
    });
    while (rows.length < top + pasted[0].rows.length) {
      var added = rows[rows.length - 1].cloneNode(false);
      rows[rows.length - 1].parentNode.appendChild(added);
    }
    Array.prototype.forEach.call(rows, function(row) {
      while (row.cells.length < width) {
        row.appendChild(newCell());
      }
    });
    // The caret's line is parted at the caret; the pasted lines go between its parts.
    var at = util.getFormatElement(range.startContainer, null);
    var after = null;
    if (at && at !== caretCell && caretCell.contains(at) && emptyLine(at)) {
      after = emptyLine(caretCell) ? null : at;
    } else if (at && at !== caretCell && caretCell.contains(at)) {
      var rest = document.createRange();
      rest.setStart(range.startContainer, range.startOffset);
      rest.setEnd(at, at.childNodes.length);
      var tail = at.cloneNode(false);
      tail.appendChild(rest.extractContents());
      after = emptyLine(tail) ? at.nextSibling : at.parentNode.insertBefore(tail, at.nextSibling);
      if (emptyLine(at)) {
        util.removeItem(at);
      }
    }
    var lastLine = null;
    Array.prototype.forEach.call(pasted[0].rows, function(row, i) {
      Array.prototype.forEach.call(row.cells, function(source, j) {
        var cell = rows[top + i].cells[left + j];
        var lines = document.createDocumentFragment();
        var line = null;
        while (source.firstChild) {
          var node = source.firstChild;
          if (util.isFormatElement(node) || util.isRangeFormatElement(node) || util.isComponent(node)) {
            lines.appendChild(node);
            line = null;
          } else {
            if (!line) {
              line = lines.appendChild(util.createElement(lineOfCell(cell)));
            }
            line.appendChild(node);
          }
        }
        if (!lines.lastChild) {
          return;
        }
        lastLine = lines.lastChild;
        if (cell === caretCell && after && after.parentNode) {
          after.parentNode.insertBefore(lines, after);
          if (emptyLine(after)) {
            util.removeItem(after);
          }
        } else if (emptyLine(cell)) {
          cell.innerHTML = '';
          cell.appendChild(lines);
        } else {
          cell.appendChild(lines);
        }
      });
    });
    if (lastLine) {
      var end = util.getEdgeChildNodes(lastLine, lastLine).ec;
      if (end.nodeType === 3) {
        core.setRange(end, end.length, end, end.length);
      } else {
        core.setRange(lastLine, lastLine.childNodes.length, lastLine, lastLine.childNodes.length);
      }
    }
    core.history.push(false);
    return true;
  };
  // A list of items that show nothing (a copy of the edge between items) pasted at a caret in an item parts the item
  // there, at each edge, as Return does: the library put the list, empty, inside the item. Lines that show nothing
  // (a copy of the edge between lines) part the caret's line or item so: the library put an empty line between its
  // parts.
  var itemEdges = function(html, range) {
    var fragment = document.createRange().createContextualFragment(html);
    var pasted = Array.prototype.filter.call(fragment.childNodes, function(node) {
      return node.nodeType === 1 || /[^\s]/.test(node.data);
    });
    var list = pasted.length === 1 && util.isList(pasted[0]);
    var lines = pasted.length > 1 && pasted.every(function(node) {
      return /^(p|div|h[1-6])$/.test(node.localName) && util.isFormatElement(node);
    });
    var count = list ? pasted[0].querySelectorAll('li').length : lines ? pasted.length : 0;
    var item = !range.collapsed ? null : list ? util.getParentElement(range.startContainer, util.isListCell) :
      lines ? util.getFormatElement(range.startContainer, null) : null;
    if (!item || item === area() || !area().contains(item) || !/^(li|p|div|h[1-6])$/.test(item.localName) ||
        !emptyLine(fragment) || count < 2) {
      return false;
    }
    var rest = document.createRange();
    rest.setStart(range.startContainer, range.startOffset);
    rest.setEnd(item, item.childNodes.length);
    // A caret at an inline element's end or front parts the line beside it, not inside it: a link it stood at the end
    // of went on, empty, into the next part.
    for (var at = rest.startContainer; at !== item; at = at.parentNode) {
      if (at.nodeType === 1 && editorContent.atEdge(at, rest, false)) {
        rest.setStartAfter(at);
      } else if (at.nodeType === 1 && editorContent.atEdge(at, rest, true)) {
        rest.setStartBefore(at);
      }
    }
    var tail = item.cloneNode(false);
    tail.appendChild(rest.extractContents());
    var parted = [];
    for (var edges = count - 2; edges > 0; edges--) {
      parted.push(item.cloneNode(false));
    }
    parted.push(tail);
    var next = item.nextSibling;
    [item].concat(parted).forEach(function(part) {
      // An id stays with the item that had it.
      if (part !== item) {
        part.removeAttribute('id');
        item.parentNode.insertBefore(part, next);
      }
      if (emptyLine(part)) {
        part.innerHTML = '<br>';
      }
    });
    // A blank the parting leaves at the end of the part before, or at the front of the part after, would show no
    // more, and went as the user typed there: it becomes a no-break space, as the engine's Return makes it.
    var blankAtEdge = function(part, atEnd) {
      var walker = document.createTreeWalker(part, NodeFilter.SHOW_TEXT);
      var text = null;
      while (walker.nextNode() && (atEnd || !text)) {
        text = walker.currentNode.length ? walker.currentNode : text;
      }
      var at = text && atEnd ? text.length - 1 : 0;
      if (text && text.data.charAt(at) === ' ') {
        text.replaceData(at, 1, '\u00a0');
      }
    };
    blankAtEdge(item, true);
    blankAtEdge(tail, false);
    var start = util.getEdgeChildNodes(tail, tail).sc;
    if (start.nodeType === 3) {
      core.setRange(start, 0, start, 0);
    } else {
      core.setRange(tail, 0, tail, 0);
    }
    core.history.push(false);
    return true;
  };
  var lineOfCell = function(cell) {
    var line = cell.firstElementChild;
    return line && util.isFormatElement(line) ? line.nodeName : 'DIV';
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
    // A block placed at a caret in a line of a division, or after a node in one, goes beside that line, in the
    // division: the library takes no block into a division's lines, so it parted the division there, the block stood
    // outside it, and at the line's start an empty line was left behind.
    var inDivision = function(node) {
      var division = node && node.parentNode;
      return !!division && division !== area() && division.nodeName === 'DIV' && util.isFormatElement(division) &&
        !util.isCell(division) && !util.getFreeFormatElement(division, null) && util.isFormatElement(node);
    };
    var holder = null;
    var beside = null;
    if (afterNode && oNode && !util.isComponent(oNode) && inDivision(afterNode) &&
        (util.isFormatElement(oNode) || util.isRangeFormatElement(oNode))) {
      holder = afterNode.parentNode;
      beside = afterNode.nextSibling;
    } else if (block && inDivision(line) && range && range.collapsed && line.contains(range.startContainer)) {
      holder = line.parentNode;
      if (editorContent.atEdge(line, range, true)) {
        beside = line;
      } else if (editorContent.atEdge(line, range, false)) {
        beside = line.nextSibling;
      } else if (range.startContainer.nodeType === 3) {
        beside = util.splitElement(range.startContainer, range.startOffset, util.getElementDepth(line));
      } else {
        holder = null;
      }
    }
    if (holder) {
      // An empty line there gives the block its place.
      if (beside === line && emptyLine(line)) {
        beside = line.nextSibling;
        util.removeItem(line);
      }
      holder.insertBefore(oNode, beside);
      return oNode;
    }
    var lineNext = line ? line.nextSibling : null;
    // Placed at an empty line, it takes the line's place, as a paragraph placed there does.
    var wasEmpty = !!line && line !== area() && emptyLine(line);
    // A block placed in a code block goes in as its text; the library took an empty code line (the line Delete
    // emptied) out first, and the block's text then stood loose in the body, after the line that followed.
    if (wasEmpty && util.isFreeFormatElement(line) && line.parentNode) {
      while (line.firstChild) {
        line.removeChild(line.firstChild);
      }
      line.appendChild(oNode);
      var last = this._setIntoFreeFormat(oNode);
      var at = Array.prototype.indexOf.call(line.childNodes, last);
      this.setRange(line, at, line, at);
      this.history.push(true);
      return last;
    }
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
    // Words placed beside a line's words join its text node, and the library places the next node of an insert
    // after that whole node: a bold word pasted after words in a line's middle went to the line's end. The words
    // after the caret are parted off again, so that what follows goes right after the words placed.
    if (oNode.nodeType === 3 && placed && placed.container === oNode && placed.endOffset < oNode.length) {
      oNode.splitText(placed.endOffset);
    }
    // The line break that held the emptied line open goes once what went in stands before it.
    if (kept && kept.parentNode && kept.previousSibling && !kept.nextSibling && !emptyLine(kept.parentNode)) {
      util.removeItem(kept);
    }
    var remainder = line && oNode.parentNode ? oNode.nextSibling : null;
    if (remainder && remainder !== lineNext && remainder !== line && util.isFormatElement(remainder) &&
        emptyLine(remainder)) {
      util.removeItem(remainder);
      // In a cell the library put the caret in that empty line, and the keys after the paste went nowhere: it goes
      // to the end of the block placed.
      if (placed && placed.nodeType && remainder.contains(placed)) {
        placed = oNode;
        this.setRange(oNode, oNode.childNodes.length, oNode, oNode.childNodes.length);
      }
    }
    // Placed at an empty line, it takes the line's place; so it does at a line's start, where the library parted the
    // line and left its empty first part before the block (a list or quotation pasted there stood after an empty line).
    if (line && line !== area() && line.parentNode && line.nextSibling === oNode && emptyLine(line)) {
      util.removeItem(line);
    }
    return placed;
  });
  // A link put in a link to the same address (words copied from it and pasted back) goes in as its words, which
  // the link then holds: the library parted the link at the caret, and the words after it went out of any link. So
  // does a summary put in a disclosure's summary, where it showed as a line of its own in the disclosure's title.
  var intoItsOwn = function(html, range) {
    var link = range ? util.getParentElement(range.startContainer, util.isAnchor) : null;
    var summary = range ? editorContent.ownSummary(range.startContainer) : null;
    link = link && link.contains(range.endContainer) ? link : null;
    summary = summary && summary.contains(range.endContainer) ? summary : null;
    if (!link && !summary) {
      return html;
    }
    var fragment = document.createRange().createContextualFragment(html);
    var only = fragment.childNodes.length === 1 ? fragment.firstChild : null;
    return only && (link && util.isAnchor(only) && only.getAttribute('href') === link.getAttribute('href') ||
                    summary && only.nodeName === 'SUMMARY') ? only.innerHTML : html;
  };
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
    // all of the body selected by Select All: a paste over it leaves what Delete leaves, plus what is pasted (it went
    // into a quotation or code block that was the whole body). Over the only line selected otherwise it goes into
    // that line. Line breaks alone are the library's Return in a code block, which stays one: the emptied code block
    // that was the whole body became a paragraph at Return.
    var root = area();
    var range = selection.getRangeAt(0);
    var breaksAlone = /^(<br\s*\/?>)+$/i.test(html);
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
    if (!breaksAlone && (core.plugins.contentEntry.emptiedBody(core) ||
        !editorContent.inOneCell(range) && editorContent.allSelected(range))) {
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
      var clean = intoItsOwn(notCleaningData ? html : core.cleanHTML(html, null), standIn.range);
      if (!intoCells(clean, standIn.range) && !itemEdges(clean, standIn.range) && !insertAtOnce(clean)) {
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
