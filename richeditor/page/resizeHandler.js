function onResize() {
  var isCodeView = editor.core._variable.isCodeView;
  var context = editor.getContext().element;
  var totalHeight = $(context.topArea.parentNode).height();
  var $toolbar = $(context.toolbar);
  var toolbarHeight = $toolbar.css('display') === 'none' ? 0 : $toolbar.outerHeight();
  var height = totalHeight - toolbarHeight;
  $(context.wysiwyg).css('height', height + 'px');
  $(context.code).css('height', height + 'px');
  var codeMirror = editor.core.options.codeMirrorEditor;
  if (codeMirror) {
    $(codeMirror.getWrapperElement()).css('height', (height - 2) + 'px');
  }
  var padding = $(element).data('padding') || '0px';
  if (!isCodeView) {
    $(context.wysiwyg).css('padding', padding);
    return;
  }
  // The library takes the editing area's new padding as it leaves the code view: out and straight back in. The user
  // sees the code view all along, so the host hears of no change of view.
  window.viewSwitchUnseen = true;
  try {
    editor.core.toggleCodeView();
    $(context.wysiwyg).css('padding', padding);
    editor.core.toggleCodeView();
  } finally {
    window.viewSwitchUnseen = false;
  }
}
