// What a part of the body shows a reader, and the editing area. Opens the page object "editorContent", which the
// editor's marks (editorMarks.js), the body's road (contentRoad.js) and the inserts at the caret (caretInserts.js)
// fill in, and which the copies, the typing and the undo steps use.
window.editorContent = (function() {
  var core = editor.core;
  var util = editor.util;
  // A line, or a part of one, that holds nothing a reader sees.
  var emptyLine = function(line) {
    return !line || core.plugins.contentEntry.showsNothing(util, line);
  };
  // Whether nothing a reader sees stands between the line's front (or end) and the range's start: its end, with
  // byEnd.
  var atEdge = function(line, range, front, byEnd) {
    var part = document.createRange();
    part.selectNodeContents(line);
    var container = byEnd ? range.endContainer : range.startContainer;
    var offset = byEnd ? range.endOffset : range.startOffset;
    if (front) {
      part.setEnd(container, offset);
    } else {
      part.setStart(container, offset);
    }
    return emptyLine(part.cloneContents());
  };
  var area = function() {
    return editor.getContext().element.wysiwyg;
  };

  // Whether the range holds all the body shows a reader: no words outside it, nor a picture, frame, video, sound,
  // canvas, rule or drawing not wholly in it.
  var holdsAllSeen = function(range) {
    var root = area();
    var shown = /[^\s\u200B]/;
    var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
    var whole = document.createRange();
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.nodeType === 3) {
        var outside = !range.intersectsNode(node) ? node.data :
          (node === range.startContainer ? node.data.slice(0, range.startOffset) : '') +
          (node === range.endContainer ? node.data.slice(range.endOffset) : '');
        if (shown.test(outside)) {
          return false;
        }
      } else if (/^(img|iframe|video|audio|canvas|hr|svg)$/.test(node.localName)) {
        whole.selectNode(node);
        if (range.compareBoundaryPoints(Range.START_TO_START, whole) > 0 ||
            range.compareBoundaryPoints(Range.END_TO_END, whole) < 0) {
          return false;
        }
      }
    }
    return true;
  };
  // The selection Select All made (Ctrl+A, or the window's Select All), noted as it is made: the range is the whole
  // body for the keys and inserts over it while it stays as made. A selection of the same words made otherwise (all
  // of the only line, by Shift+End or a drag) is that line's, which a paste goes into.
  var selectedAll = null;
  var noteSelectedAll = function() {
    var selection = window.getSelection();
    selectedAll = selection.rangeCount ? selection.getRangeAt(0).cloneRange() : null;
  };
  var allSelected = function(range) {
    return !!selectedAll && !range.collapsed && range.compareBoundaryPoints(Range.START_TO_START, selectedAll) === 0 &&
      range.compareBoundaryPoints(Range.END_TO_END, selectedAll) === 0 && holdsAllSeen(range);
  };
  // The line a delete emptied, at the caret it left (on the editing area itself, before the line), stays open with
  // a line break, as a line the engine's Delete empties does: left with nothing, it was saved as an empty paragraph,
  // and Return there made divisions. The line opened, or null.
  var keepOpen = function(range) {
    var line = range.startContainer === area() ? area().childNodes[range.startOffset] :
      util.getFormatElement(range.startContainer, null);
    if (!line || line === area() || !util.isFormatElement(line) || !emptyLine(line) || line.querySelector('br')) {
      return null;
    }
    line.appendChild(util.createElement('BR'));
    return line;
  };
  // Whether both ends of the range stand in one table cell: all the words of a body that is one cell are the cell's
  // to lose, and the table stays.
  var inOneCell = function(range) {
    var cell = util.getParentElement(range.startContainer, util.isCell);
    return !!cell && cell.contains(range.endContainer);
  };
  // The summary that holds the node (or is it), where it is its disclosure's own: the first summary a disclosure
  // holds is the title the engine shows and opens and closes it by, and no inline element; any other shows as a line.
  var ownSummary = function(node) {
    var at = node && node.nodeType !== 1 ? node.parentNode : node;
    var summary = at && area().contains(at) ? at.closest('summary') : null;
    var details = summary ? summary.parentNode : null;
    return details && details.localName === 'details' && area().contains(details) &&
      details.querySelector(':scope > summary') === summary ? summary : null;
  };
  return {
    ownSummary: ownSummary,
    holdsNothing: emptyLine,
    inOneCell: inOneCell,
    noteSelectedAll: noteSelectedAll,
    allSelected: allSelected,
    atEdge: atEdge,
    holdsAllSeen: holdsAllSeen,
    keepOpen: keepOpen,
    area: area
  };
})();
