function onSelect(e) {
  try {
    var selection = document.getSelection();
    var fontName = document.queryCommandValue('fontName') || '%FACE%';
    var fontSize = '%SIZE%';
    var calculateOffset = function(node, offset) {
      if (!node || !node.parentElement) {
        return undefined;
      }
      var area = $(node.parentElement).closest('.sun-editor-editable')[0];
      var length = 0;
      if (area && node.parentNode !== area && window.editorContent) {
        // The node is not one of the area's children, so all of them count: their length is kept between changes.
        length = editorContent.textLength(area);
      } else if (area) {
        for (var child = area.firstChild; child && child !== node; child = child.nextSibling) {
          length += child.textContent.length;
        }
      }
      return offset + length;
    };
    var start = calculateOffset(selection.anchorNode, selection.anchorOffset);
    var end = calculateOffset(selection.extentNode, selection.extentOffset);
    var ancestor = selection.getRangeAt(0).commonAncestorContainer;
    var measured = selection.baseNode !== selection.extentNode ? ancestor : ancestor.parentNode;
    fontSize = window.getComputedStyle(measured).fontSize.replace(/px/g, '');
    $('button[data-command="font"] .txt').text(fontName.replace(/"/g, ''));
    $('button[data-command="fontSize"] .txt').text(fontSize);
    triggerServerEvent('onSelChange', [start, end - start]);
  } catch (error) {
  }
}
