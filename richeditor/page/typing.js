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

  // A caret outside any line (after a last table or code block, where Down or a click below leaves it) takes no
  // typing the library keeps: before the first key that writes, a line is made where the caret is. A caret just
  // before a line (where focusing the body puts it) shows at the line's start, and goes there.
  var lineAt = function(container, offset) {
    var at = container;
    if (at === area()) {
      at = area().childNodes[offset] || null;
    } else if (at.nodeType === 3 && at.parentNode === area()) {
      at = at.nextSibling;
    } else {
      return null;
    }
    if (at && at.nodeType === 1 && util.isFormatElement(at) && container.nodeType === 1) {
      core.setRange(at, 0, at, 0);
      return null;
    }
    var line = util.createElement(core.options.defaultTag);
    line.innerHTML = '<br>';
    area().insertBefore(line, at);
    if (container.nodeType === 3 && !container.data.replace(/[\s\u200B]/g, '')) {
      util.removeItem(container);
    }
    return line;
  };
  var writes = function(e) {
    return !e.ctrlKey && !e.altKey && !e.metaKey && (e.key.length === 1 || e.key === 'Enter');
  };
  var erases = function(e) {
    return !e.ctrlKey && !e.altKey && !e.metaKey && (e.key === 'Backspace' || e.key === 'Delete');
  };
  // The library's Delete takes a table whole where the selection starts in its first cell or ends in its last one and
  // goes on out of it; the engine's typing kept the table's first row, with the keys in it. A selection that starts or
  // ends in a rule (all of a body a rule starts) takes the engine's typing nowhere. Both keys take such a table or
  // rule whole.
  var wholeAtEdges = function(range) {
    var edgeBlock = function(node, other, atStart) {
      if (node.nodeName === 'HR') {
        return node;
      }
      var cell = util.getParentElement(node, util.isCell);
      var table = cell && util.getParentElement(cell, 'TABLE');
      if (!table || table.contains(other) || !table.rows.length) {
        return null;
      }
      var row = table.rows[atStart ? 0 : table.rows.length - 1];
      return row.cells[atStart ? 0 : row.cells.length - 1] === cell ? table : null;
    };
    var start = edgeBlock(range.startContainer, range.endContainer, true);
    var end = edgeBlock(range.endContainer, range.startContainer, false);
    // Taken out, the selection goes on from the line beside it, where the engine's Delete and typing both work.
    var beside = function(block, atStart) {
      var next = atStart ? block.nextElementSibling : block.previousElementSibling;
      util.removeItem(block);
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
      if (wholeAtEdges(range)) {
        selection.removeAllRanges();
        selection.addRange(range);
      }
      // A selection that starts outside any line (all of a body that a picture starts) is the key's to replace, or
      // to delete: the engine would type at its end and keep it, and deletes nothing of it.
      if (range.startContainer !== area()) {
        return;
      }
      range.deleteContents();
      range.collapse(true);
      selection.removeAllRanges();
      selection.addRange(range);
    }
    var line = lineAt(range.startContainer, range.startOffset);
    if (line) {
      core.setRange(line, 0, line, 0);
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

  // Selecting all selects the body as it stands: where a picture, frame or video starts (or ends) the body, the
  // library put an empty line before (or after) it to hold an end of its selection, so that a page only selected
  // and copied had changed.
  var commandHandler = libraryPatch(core, 'core.commandHandler', 'selecting all adds no line to the body',
                                    function(target, command) {
    var element = area();
    var endsIn = function(edge, atEnd) {
      return util.getChildElement(edge, function(current) {
        return current.childNodes.length === 0 || current.nodeType === 3;
      }, atEnd) || edge;
    };
    if (command !== 'selectAll' || !element.firstChild ||
        !util.isMedia(endsIn(element.firstChild, false)) && !util.isMedia(endsIn(element.lastChild, true))) {
      return commandHandler.apply(this, arguments);
    }
    var whole = document.createRange();
    whole.selectNodeContents(element);
    var selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(whole);
    core._editorRange();
  });

  // Typing over a link's text keeps the word in the link: the engine puts the first letter where the selection was,
  // in the link, but a letter typed at a link's end goes after the link. Letters typed on from there, while the caret
  // stays at the end of the link they began in, go into it; a click or any other key ends that.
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
  document.addEventListener('beforeinput', function(e) {
    var selection = window.getSelection();
    if (!typedInto || e.inputType !== 'insertText' || !e.data || !selection.rangeCount || !selection.isCollapsed ||
        !inArea(typedInto) || !typedInto.contains(selection.anchorNode) ||
        !editorContent.atEdge(typedInto, selection.getRangeAt(0), false)) {
      return;
    }
    var last = typedInto.lastChild;
    while (last && last.nodeType === 1 && last.lastChild) {
      last = last.lastChild;
    }
    if (!last || last.nodeType !== 3 || !core._charCount(e.data)) {
      return;
    }
    e.preventDefault();
    last.appendData(e.data);
    core.setRange(last, last.length, last, last.length);
    core.history.push(true);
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
  // caret into the table.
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
    if (!selection.rangeCount || !selection.isCollapsed || !line || line.parentNode !== area() ||
        !atEdge(line, selection.getRangeAt(0), back)) {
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
      } else {
        return;
      }
    } else {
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
  // library's removal left the lines it crossed apart (an empty item of a numbered list).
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
  var removeNode = libraryPatch(core, 'core.removeNode', 'a drop or a caret in the editing area deletes nothing',
                                function() {
    var range = this.getRange();
    var container = range.startContainer;
    var onDrop = !!dropping && dropping.eventPhase !== Event.NONE;
    if (range.collapsed && container.nodeType === 1 && (container === area() || onDrop)) {
      return {container: container, offset: range.startOffset, prevContainer: null};
    }
    var selection = window.getSelection();
    if (!onDrop || range.collapsed || !inArea(range.commonAncestorContainer) || !selection.rangeCount) {
      return removeNode.apply(this, arguments);
    }
    selection.removeAllRanges();
    selection.addRange(range);
    bodyCopy.removeAsCut();
    var left = selection.getRangeAt(0);
    core._editorRange();
    return {container: left.startContainer, offset: left.startOffset, prevContainer: null};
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
