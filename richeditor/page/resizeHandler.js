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
  if (isCodeView) {
    editor.core.toggleCodeView();
  }
  $(editor.getContext().element.wysiwyg).css('padding', padding);
  if (isCodeView) {
    editor.core.toggleCodeView();
  }
}
