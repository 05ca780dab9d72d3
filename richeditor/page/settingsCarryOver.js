(function() {
  var setOptions = libraryPatch(editor, 'editor.setOptions', 'the editor it rebuilds keeps the page\'s settings',
                                function(changed) {
    if (!changed || !changed.hasOwnProperty('buttonList')) {
      var buttonList = (editor.core.options.buttonList || []).slice();
      if (editor.core.options.rtl) {
        buttonList.reverse();
      }
      changed = Object.assign({}, changed, {buttonList: buttonList});
    }
    var $wysiwyg = $(editor.getContext().element.wysiwyg);
    var toolbar = editor.getContext().element.toolbar;
    var group = $(toolbar).find('.se-btn-module-border')[0];
    var kept = {
      spellcheck: $wysiwyg.attr('spellcheck'),
      lang: $wysiwyg.attr('lang'),
      toolbarHidden: !!toolbar && toolbar.style.display === 'none',
      groupLeft: group ? group.style.paddingLeft : '',
      groupRight: group ? group.style.paddingRight : '',
      disabled: editor.core.isDisabled,
      readOnly: editor.core.isReadOnly
    };
    var result = setOptions.call(this, changed);
    $wysiwyg = $(editor.getContext().element.wysiwyg);
    if (kept.spellcheck !== undefined) {
      $wysiwyg.attr('spellcheck', kept.spellcheck);
    }
    if (kept.lang !== undefined) {
      $wysiwyg.attr('lang', kept.lang);
    }
    if (kept.toolbarHidden) {
      editor.toolbar.hide();
    }
    $(editor.getContext().element.toolbar).find('.se-btn-module-border').css({'padding-left': kept.groupLeft, 'padding-right': kept.groupRight});
    if (kept.disabled) {
      editor.disabled();
    }
    if (kept.readOnly) {
      editor.readOnly(true);
    }
    var newToolbar = editor.getContext().element.toolbar;
    if (newToolbar && newToolbar !== toolbar) {
      new ResizeObserver(onResize).observe(newToolbar);
    }
    onResize();
    return result;
  });
})();
