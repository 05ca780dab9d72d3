window.bodyCopy = (function() {
  var core = editor.core;
  var util = editor.util;
  var area = editorContent.area;
  var marks = editorContent.marks;
  var atEdge = editorContent.atEdge;
  var emptyLine = editorContent.holdsNothing;

  // What is copied, cut or dragged from the body is the body's own HTML of the selection, as the library writes the
  // body: the engine's own copy writes each element's computed style into it (the editor's face, size and colours),
  // which a paste would then keep as the page's. Inline elements around the selection go with it, as does the list
  // or table its items or rows stand in; the line a selection ends at the start of does not. A disclosure's summary
  // is its title line, no inline element: its words go without it (pasted back, they nested a summary in the
  // summary, and elsewhere they stood in a summary of no disclosure).
  var structural = /^(ol|ul|dl|table|thead|tbody|tfoot|tr)$/;
  var lists = /^(ol|ul|dl|table)$/;
  // The nodes of the range that its cloneContents copies, in the same order.
  var rangeNodes = function(range) {
    var top = range.commonAncestorContainer;
    if (top.nodeType !== 1) {
      return [top];
    }
    var nodes = [];
    var walker = document.createTreeWalker(top, NodeFilter.SHOW_ALL);
    var node = walker.nextNode();
    while (node) {
      if (range.intersectsNode(node)) {
        nodes.push(node);
        node = walker.nextNode();
      } else {
        node = walker.nextSibling();
        while (!node && walker.parentNode()) {
          node = walker.nextSibling();
        }
      }
    }
    return nodes;
  };
  var wholeLines = /^(p|div|h[1-6]|pre)$/;
  var copied = function(range) {
    var root = area();
    if (!range || range.collapsed || !root.contains(range.commonAncestorContainer)) {
      return null;
    }
    // A selection of all the body a reader sees (selecting all selects from the first words to the last) is a copy
    // of the whole body, with the blocks that hold all of it (a list, a quotation, a division and its class) and
    // what ends it.
    if (range.commonAncestorContainer !== root && editorContent.holdsAllSeen(range)) {
      range = document.createRange();
      range.selectNodeContents(root);
    }
    var fragment = range.cloneContents();
    var live = rangeNodes(range);
    var copies = [];
    var walker = document.createTreeWalker(fragment, NodeFilter.SHOW_ALL);
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
      copies.push(node);
    }
    var pairs = [];
    if (copies.length === live.length && copies.every(function(copy, i) {
          return copy.nodeName === live[i].nodeName;
        })) {
      pairs = live.map(function(node, i) {
        return [node, copies[i]];
      });
    }
    // The line the selection ends at the start of, empty in the copy, stays out of it; a rule or a table that ends
    // the copy shows itself, though it holds no words. So does the item or line of a copy of nothing but the edge
    // between items or lines (Shift+arrows across it): the copy is that edge, which a paste parts an item or a line
    // at.
    var last = fragment.lastChild;
    var lastLive = pairs.length && last ? live[copies.indexOf(last)] : null;
    var edge = !!lastLive && (util.isListCell(lastLive) || wholeLines.test(lastLive.localName) &&
      !util.isFreeFormatElement(lastLive)) && emptyLine(fragment);
    // Its lines are written as the library writes an empty line, which the way in keeps (it drops an empty element).
    for (var line = edge && !util.isListCell(lastLive) ? fragment.firstChild : null; line; line = line.nextSibling) {
      if (line.nodeType === 1 && !line.querySelector('br')) {
        line.appendChild(document.createElement('br'));
      }
    }
    if (lastLive && !edge && last !== fragment.firstChild && last.nodeType === 1 &&
        (util.isFormatElement(lastLive) || util.isComponent(lastLive)) && emptyLine(last) &&
        !/^(HR|TABLE)$/.test(last.nodeName)) {
      var before = document.createRange();
      before.setStart(lastLive, 0);
      before.setEnd(range.endContainer, range.endOffset);
      if (!before.toString().length) {
        fragment.removeChild(last);
      }
    }
    var start = range.commonAncestorContainer.nodeType === 1 ? range.commonAncestorContainer
                                                              : range.commonAncestorContainer.parentNode;
    var inStructure = structural.test(start.localName);
    var content = fragment;
    for (var at = start; at && at !== root; at = at.parentNode) {
      if (inStructure ? !structural.test(at.localName)
                      : util.isFormatElement(at) || util.isRangeFormatElement(at) || util.isComponent(at) ||
                          editorContent.ownSummary(at) === at) {
        // A whole line selected (a triple-click selects its line alone) is copied as the line, so it arrives as one.
        // Lines of a code block, or blanks in one that a paragraph folds, keep their block, which shows them.
        if (!inStructure && wholeLines.test(at.localName) &&
            (atEdge(at, range, true) && atEdge(at, range, false, true) ||
             util.isFreeFormatElement(at) && (/[\t\n]| {2}/.test(fragment.textContent) ||
                                               fragment.querySelector('br')))) {
          var line = at.cloneNode(false);
          pairs.push([at, line]);
          line.appendChild(content);
          content = line;
        }
        break;
      }
      var wrapper = at.cloneNode(false);
      pairs.push([at, wrapper]);
      wrapper.appendChild(content);
      content = wrapper;
      if (inStructure && lists.test(at.localName)) {
        break;
      }
    }
    return writtenCopy(content, pairs);
  };
  // The copy, made of the pairs' copies, written as the library writes the body, without the marks.
  var writtenCopy = function(content, pairs) {
    var root = area();
    marks.offCopies(root, pairs);
    var holder = document.createElement('div');
    holder.appendChild(content);
    marks.asAPageReadsIt(holder);
    return editorContent.written(holder);
  };
  // Cells selected across a table (the table plug-in marks them, and leaves the caret in one): the selection the
  // user sees. Copied, they go as a table of their rows. The plug-in marks the one cell a click puts the caret in
  // too, which holds no selection of cells.
  var selectedCells = function() {
    var cells = area().querySelectorAll('.se-table-selected-cell');
    return cells.length > 1 ? cells : null;
  };
  var copiedCells = function(cells) {
    var pairs = [];
    var copyOf = new Map();
    var copy = function(node, deep) {
      var made = node.cloneNode(false);
      pairs.push([node, made]);
      copyOf.set(node, made);
      for (var child = deep ? node.firstChild : null; child; child = child.nextSibling) {
        made.appendChild(copy(child, true));
      }
      return made;
    };
    var table = cells[0].closest('table');
    copy(table, false);
    var text = [];
    Array.prototype.forEach.call(cells, function(cell) {
      var row = cell.parentNode;
      if (!copyOf.has(row)) {
        var section = row.parentNode;
        if (!copyOf.has(section)) {
          copyOf.get(section.parentNode).appendChild(copy(section, false));
        }
        copyOf.get(section).appendChild(copy(row, false));
        text.push([]);
      }
      copyOf.get(row).appendChild(copy(cell, true));
      text[text.length - 1].push(cell.innerText);
    });
    return {
      html: writtenCopy(copyOf.get(table), pairs),
      text: text.map(function(row) { return row.join('\t'); }).join('\n')
    };
  };
  // The first (or, atEnd, the last) place for a caret inside an element, beside its first (or last) leaf.
  var leafEdge = function(element, atEnd) {
    var leaf = element;
    while (leaf.firstChild && !util.isComponent(leaf)) {
      leaf = atEnd ? leaf.lastChild : leaf.firstChild;
    }
    if (leaf.nodeType === 3) {
      return [leaf, atEnd ? leaf.length : 0];
    }
    var index = Array.prototype.indexOf.call(leaf.parentNode.childNodes, leaf);
    return [leaf.parentNode, atEnd ? index + 1 : index];
  };
  // The node after (or before) a node, outside it, within the body, past blanks between blocks; null at the body's
  // edge.
  var beside = function(node, before) {
    var root = area();
    var next = function(at) {
      return before ? at.previousSibling : at.nextSibling;
    };
    for (; node && node !== root; node = node.parentNode) {
      var sibling = next(node);
      while (sibling && sibling.nodeType !== 1 && !/[^\s]/.test(sibling.textContent)) {
        sibling = next(sibling);
      }
      if (sibling) {
        return sibling;
      }
    }
    return null;
  };
  // The line in a division (not a cell's) whose words the range holds all of; null for any other range. The engine's
  // delete of all of such a line's words took the division out around it, and its other lines left it.
  var wholeLineInDivision = function(range) {
    var line = range.collapsed ? null : util.getFormatElement(range.startContainer, null);
    if (!line || line === area() || !area().contains(line) || !line.contains(range.endContainer) ||
        util.isFreeFormatElement(line) || cellOf(line) || !line.parentNode || line.parentNode === area() ||
        line.parentNode.localName !== 'div') {
      return null;
    }
    return atEdge(line, range, true) && atEdge(line, range, false, true) && !emptyLine(line) ? line : null;
  };
  var cellOf = function(node) {
    return util.getParentElement(node, util.isCell);
  };
  // The cell, or else the line in a division, whose words the range holds all of; null for any other range. Such a
  // selection is emptied, not deleted: the engine's delete took a table of one cell whole, and a division around
  // such a line.
  var allWordsOf = function(range) {
    var cell = range.collapsed ? null : cellOf(range.startContainer);
    if (cell && cell.contains(range.endContainer) && atEdge(cell, range, true) && atEdge(cell, range, false, true) &&
        !emptyLine(cell)) {
      return cell;
    }
    return wholeLineInDivision(range);
  };
  var itemOf = function(node) {
    return util.getParentElement(node, util.isListCell);
  };
  // A selection from inside a link, past its front, across its line's edge into another line (Shift+Right after a
  // link that ends its line), or the other way: the library's removal took the words of the line it ended in.
  var outOfLink = function(range) {
    var link = function(node) {
      return util.getParentElement(node, util.isAnchor);
    };
    var startLink = link(range.startContainer);
    var endLink = link(range.endContainer);
    return startLink !== endLink &&
      (startLink && !atEdge(startLink, range, true) || endLink && !atEdge(endLink, range, false, true)) &&
      util.getFormatElement(range.startContainer) !== util.getFormatElement(range.endContainer);
  };
  // A selection whose ends stand in two cells, or in a cell and outside its table (Shift+arrows across a cell's
  // edge), in pieces that each stay in one cell or between the tables it ends in, in order: the engine's delete
  // of the whole joined the lines and cells it crossed (a line after a table went into its last cell, a cell lost its
  // line). A selection whose ends stand in two items of a list (across an item's edge) is one piece: the engine's
  // delete joins the two items as Delete at an item's end does, where the library's removal took the words of the
  // item it ended in and left the items empty. All of one cell's words are one piece as well: the engine's delete took
  // a table of one cell whole, with the cell the caret was to stay in; and so are all of one line's words in a
  // division (see wholeLineInDivision). A selection out of a link into another line is one piece too. Null for a
  // selection in one cell and one item, or none.
  var acrossEdge = function(range) {
    var startCell = cellOf(range.startContainer);
    var endCell = cellOf(range.endContainer);
    if (allWordsOf(range)) {
      return [range.cloneRange()];
    }
    if (startCell === endCell) {
      var startItem = itemOf(range.startContainer);
      return startItem && itemOf(range.endContainer) && startItem !== itemOf(range.endContainer) ||
        outOfLink(range) ? [range.cloneRange()] : null;
    }
    var pieces = [];
    var piece = function(from, to) {
      var part = document.createRange();
      part.setStart(from[0], from[1]);
      part.setEnd(to[0], to[1]);
      if (!part.collapsed && !emptyLine(part.cloneContents())) {
        pieces.push(part);
      }
    };
    var ends = [range.startContainer, range.startOffset, range.endContainer, range.endOffset];
    var inCells = function(table) {
      Array.prototype.forEach.call(table.querySelectorAll('td, th'), function(cell) {
        if (cellOf(cell.parentNode) || !range.intersectsNode(cell)) {
          return;
        }
        var whole = document.createRange();
        whole.selectNodeContents(cell);
        var from = range.compareBoundaryPoints(Range.START_TO_START, whole) > 0 ? ends.slice(0, 2) : leafEdge(cell);
        var to = range.compareBoundaryPoints(Range.END_TO_END, whole) < 0 ? ends.slice(2) : leafEdge(cell, true);
        piece(from, to);
      });
    };
    var startTable = startCell && util.getParentElement(startCell, 'TABLE');
    var endTable = endCell && util.getParentElement(endCell, 'TABLE');
    if (startTable) {
      inCells(startTable);
    }
    var after = startTable ? beside(startTable, false) : null;
    var before = endTable ? beside(endTable, true) : null;
    if (startTable !== endTable && (!startTable || after) && (!endTable || before)) {
      piece(after ? leafEdge(after) : ends.slice(0, 2), before ? leafEdge(before, true) : ends.slice(2));
    }
    if (endTable && endTable !== startTable) {
      inCells(endTable);
    }
    return pieces;
  };
  // A cell's first line, and a cell emptied to an empty line of that kind (or a line break where it had none).
  var lineOf = function(cell) {
    var line = cell.firstElementChild;
    return line && util.isFormatElement(line) ? line : null;
  };
  // A cell (or a line) emptied; the cell's first line stays itself, emptied, so that an insert that goes on from it
  // finds it in the cell.
  var emptied = function(box, line) {
    while (box.lastChild && box.lastChild !== line) {
      box.removeChild(box.lastChild);
    }
    if (line) {
      line.innerHTML = '<br>';
    } else {
      box.innerHTML = '<br>';
    }
  };
  // Closed disclosures wholly in the range go whole: the engine deletes only what shows, and left what they hide,
  // in disclosures of their own (after all of a body that a closed disclosure ends was deleted, a paste of the body
  // stood before them).
  var hiddenTakenOut = function(range) {
    Array.prototype.forEach.call(area().querySelectorAll('details:not([open])'), function(details) {
      if (area().contains(details) && range.intersectsNode(details) && atEdge(details, range, true) &&
          atEdge(details, range, false, true)) {
        util.removeItem(details);
      }
    });
  };
  // A selection that starts outside any line (all of a body that a picture starts) is the key's or the paste's to
  // replace, or the key's or the cut's to delete: the engine would type at its end and keep it, and deletes nothing of
  // it; a paste went in before it.
  var removedOutsideLines = function(selection, range) {
    // All of a body that a table starts or ends is replaced whole: the engine deleted some of its cells whole and
    // left others with their words.
    var first = area().firstElementChild;
    var last = area().lastElementChild;
    var inTable = first && first.nodeName === 'TABLE' && first.contains(range.startContainer) ||
      last && last.nodeName === 'TABLE' && last.contains(range.endContainer);
    if (inTable && !editorContent.inOneCell(range) && editorContent.holdsAllSeen(range)) {
      range.selectNodeContents(area());
    } else if (range.startContainer !== area()) {
      return false;
    }
    range.deleteContents();
    range.collapse(true);
    // The line the selection ended in, emptied, stays open.
    editorContent.keepOpen(range);
    selection.removeAllRanges();
    selection.addRange(range);
    return true;
  };
  // As the engine's own cut removes what it copied: lines the selection crosses are joined. Cells selected across a
  // table stay in it, emptied, as one step to undo, with the caret in the first of them (where the next key lands)
  // and their selection ended. A selection across a cell's or an item's edge is removed a piece at a time, last
  // first, as one step to undo (or as the start of the step of an edit that goes on, partOfEdit), and the caret
  // stays where it started.
  var removeAsCut = function(partOfEdit) {
    var cells = selectedCells();
    var selection = window.getSelection();
    var pieces = !cells && selection.rangeCount ? acrossEdge(selection.getRangeAt(0)) : null;
    if (pieces) {
      var start = selection.getRangeAt(0).cloneRange();
      start.collapse(true);
      for (var i = pieces.length - 1; i >= 0; i--) {
        // A cell's words all selected empty it as a cut of selected cells does; a division's line stays in it.
        var whole = allWordsOf(pieces[i]);
        if (whole) {
          var cell = util.isCell(whole);
          emptied(whole, cell ? lineOf(whole) : null);
          var caretIn = cell ? whole.firstChild : whole;
          core.setRange(caretIn, 0, caretIn, 0);
        } else {
          selection.removeAllRanges();
          selection.addRange(pieces[i]);
          document.execCommand('delete');
        }
      }
      if (!pieces.length) {
        selection.removeAllRanges();
        selection.addRange(start);
      }
      core._editorRange();
      if (!partOfEdit) {
        core.history.push(false);
      }
      return;
    }
    if (!cells) {
      if (selection.rangeCount) {
        hiddenTakenOut(selection.getRangeAt(0));
        if (removedOutsideLines(selection, selection.getRangeAt(0))) {
          core._editorRange();
          if (!partOfEdit) {
            core.history.push(false);
          }
          return;
        }
      }
      document.execCommand('delete');
      // All of a body that a rule ends, cut, left its emptied line with nothing, and the caret before it.
      var opened = selection.rangeCount ? editorContent.keepOpen(selection.getRangeAt(0)) : null;
      if (opened) {
        core.setRange(opened, 0, opened, 0);
      }
      return;
    }
    Array.prototype.forEach.call(cells, function(cell) {
      emptied(cell, lineOf(cell));
    });
    core.controllersOff();
    var first = util.isFormatElement(cells[0].firstChild) ? cells[0].firstChild : cells[0];
    core.setRange(first, 0, first, 0);
    core.history.push(false);
  };
  // The engine's copy and cut, by keys or by the host's menu, reach the page as these events.
  var putOnClipboard = function(data) {
    var selection = window.getSelection();
    var cells = selectedCells();
    if (data && cells) {
      var copy = copiedCells(cells);
      data.setData('text/html', copy.html);
      data.setData('text/plain', copy.text);
      return true;
    }
    var html = data && selection.rangeCount ? copied(selection.getRangeAt(0)) : null;
    if (html === null) {
      return false;
    }
    // Blanks alone (the space between two words) go as text: as HTML a paste takes them for the layout between
    // blocks, and drops them.
    var text = selection.toString();
    if (/[^\S\n]/.test(text) && !/[\S\n]/.test(text) && html.indexOf('<') < 0) {
      data.setData('text/plain', text);
      return true;
    }
    data.setData('text/html', html);
    data.setData('text/plain', text);
    return true;
  };
  // Any key closes the library's controllers, the table's with its selection of cells: the keys that copy or cut
  // them keep it, for the copy, and shown, and so does Alt, which opens the window's menus, whose Copy and Cut act on
  // the cells.
  var controllersOff = libraryPatch(core, 'core.controllersOff', 'keys that copy or cut cells keep them selected',
                                    function(e) {
    if (e && e.type === 'keydown' && selectedCells() &&
        (e.key === 'Alt' || (e.ctrlKey || e.metaKey) && /^(Control|Meta|c|x)$/i.test(e.key))) {
      return;
    }
    return controllersOff.apply(this, arguments);
  });
  // The engine copies or cuts only where it sees a selection, or where the page asks for the event first: cells
  // selected across a table leave a caret.
  ['beforecopy', 'beforecut'].forEach(function(type) {
    document.addEventListener(type, function(e) {
      if (selectedCells() && (type === 'beforecopy' || !core.isReadOnly && !core.isDisabled)) {
        e.preventDefault();
      }
    });
  });
  libraryPatch(editor, 'editor.onCopy', 'copies the body\'s own HTML of the selection', function(e, data) {
    // A picture, frame or video selected as a whole goes as the library copies it.
    return !!core.currentFileComponentInfo || !putOnClipboard(data);
  });
  libraryPatch(editor, 'editor.onCut', 'cuts the body\'s own HTML of the selection', function(e, data) {
    if (core.currentFileComponentInfo || core.isReadOnly || core.isDisabled || !putOnClipboard(data)) {
      return true;
    }
    removeAsCut();
    return false;
  });
  document.addEventListener('dragstart', function(e) {
    var selection = window.getSelection();
    if (core.isDisabled || !selection.rangeCount || !area().contains(e.target) ||
        !selection.getRangeAt(0).intersectsNode(e.target)) {
      return;
    }
    putOnClipboard(e.dataTransfer);
  });

  return {
    selectedCells: selectedCells,
    acrossEdge: acrossEdge,
    hiddenTakenOut: hiddenTakenOut,
    removedOutsideLines: removedOutsideLines,
    removeAsCut: removeAsCut
  };
})();
