(function() {
  var serial = 0;
  var codeViewSerial = 0;
  var toHost = function(name, html) {
    serial += 1;
    triggerServerEvent(name, [serial, html]);
    return serial;
  };
  // The library's own test: beside the HTML of an office program it pastes the HTML, not the picture it comes with.
  var officeHTML = function(html) {
    return /class=["']*Mso(Normal|List)/i.test(html) || /content=["']*Word.Document/i.test(html) ||
      /content=["']*OneNote.File/i.test(html) || /content=["']*Excel.Sheet/i.test(html);
  };
  var transfer = function(data, cleanData, maxCharCount, core) {
    if (core.isReadOnly || core.isDisabled) {
      return false;
    }
    if (!data || Array.prototype.indexOf.call(data.types || [], 'text/html') < 0) {
      // Text alone (or files): the library makes each \n a line break; \r\n and a lone \r end a line too, as the
      // host's paste reads them.
      return cleanData.indexOf('\r') < 0 || cleanData.replace(/\r(<br>)?/g, '<br>');
    }
    if (data.files && data.files.length > 0 && !officeHTML(data.getData('text/html'))) {
      return true;
    }
    // The HTML as it came (the library's copy made each line end a line break): the host's insert cleans and
    // converts it as it does the host's own paste, so both pastes take one road.
    if (maxCharCount) {
      toHost('onPasteHTML', data.getData('text/html'));
    }
    return false;
  };
  libraryPatch(editor, 'editor.onPaste', 'pasted HTML goes to the host\'s clean-up',
               function(e, cleanData, maxCharCount, core) {
    return transfer(e.clipboardData, cleanData, maxCharCount, core);
  });
  libraryPatch(editor, 'editor.onDrop', 'dropped HTML goes to the host\'s clean-up',
               function(e, cleanData, maxCharCount, core) {
    return transfer(e.dataTransfer, cleanData, maxCharCount, core);
  });
  var core = editor.core;
  var area = function() {
    return editor.getContext().element.wysiwyg;
  };
  // The code view's text as the body gave it, or as the body last took it: left without an edit, the code view
  // changes nothing and the body stays as it is, without a conversion.
  var shownCode = null;
  var takenCode = null;
  // Until the host sends the text back, the body shown is the one from before the edit: it is not laid out (at a
  // megabyte that costs seconds, and the memory of a second body) and not focused; the body sent back is.
  var focusWhenBack = false;
  libraryPatch(core, 'core._setCodeDataToEditor', 'the code view\'s text goes to the host\'s clean-up', function() {
    var code = this._getCodeView();
    if (code !== shownCode) {
      takenCode = code;
      codeViewSerial = toHost('onCodeViewHTML', code);
      area().style.contentVisibility = 'hidden';
    }
  });
  // Whether the body has changed since the code view's text was made from it or taken into it; the editing area's
  // own attributes are the library's switching of views. Once it has, the watch ends until the code view's text is
  // the body's again, so typing in the body is not watched for nothing.
  var watched = null;
  var bodyMoved = true;
  var moved = function(records) {
    return records.some(function(record) {
      return record.target !== watched || record.type !== 'attributes';
    });
  };
  var watch = new MutationObserver(function(records) {
    if (moved(records)) {
      bodyMoved = true;
      watch.disconnect();
      watched = null;
    }
  });
  var bodyMatchesCode = function() {
    watch.disconnect();
    watched = area();
    watch.observe(watched, {childList: true, subtree: true, characterData: true, attributes: true});
    bodyMoved = false;
  };
  var toCodeView = libraryPatch(core, 'core._setEditorDataToCodeView',
                                'the code view keeps its text until the host sends it back, or while it is the body\'s',
                                function() {
    bodyMoved = bodyMoved || watched !== area() || moved(watch.takeRecords());
    // Switched out and straight back in (as the resize handler does), the code view stays as the user left it: its
    // text, its caret and its history.
    if (codeViewSerial || (!bodyMoved && this._getCodeView() === shownCode)) {
      var context = editor.getContext().element;
      context.code.style.display = 'block';
      context.wysiwygFrame.style.display = 'none';
      return;
    }
    toCodeView.call(this);
    shownCode = this._getCodeView();
    // The library fills the code view as an edit of the text before: its history starts at the text shown, so that an
    // undo cannot empty it, and keeps no earlier body.
    var codeMirror = core.options.codeMirrorEditor;
    if (codeMirror) {
      codeMirror.clearHistory();
    }
    bodyMatchesCode();
  });
  // The library focuses the text area the code view is made from, which the code view hides: the code view itself
  // takes the focus as it shows, as the body does when it comes back, so that keys typed at once land in it.
  var toggle = libraryPatch(core, 'core.toggleCodeView', 'the code view takes the focus as it shows', function() {
    var result = toggle.apply(this, arguments);
    var codeMirror = this.options.codeMirrorEditor;
    if (this._variable.isCodeView && codeMirror) {
      codeMirror.focus();
    }
    return result;
  });
  var focus = libraryPatch(core, 'core.nativeFocus', 'the body is focused once the host has sent it back', function() {
    if (codeViewSerial && !core._variable.isCodeView) {
      focusWhenBack = true;
      return undefined;
    }
    return focus.apply(this, arguments);
  });
  // The code view's text for the host, which sends it back through codeViewReturned; the code view stays open.
  window.takeCodeView = function() {
    // A code view whose text the body already holds has nothing to give: the body is not made again.
    if (!core._variable.isCodeView || (!codeViewSerial && core._getCodeView() === shownCode)) {
      return null;
    }
    serial += 1;
    codeViewSerial = serial;
    takenCode = core._getCodeView();
    return [serial, takenCode];
  };
  window.codeViewReturned = function(number, html) {
    if (!codeViewSerial || number !== codeViewSerial) {
      return;
    }
    codeViewSerial = 0;
    // The body from before the edit goes first, and no watch's records hold its nodes: kept while the text is
    // converted, it, the conversion's nodes and the body made from them were at ten megabytes more than the page
    // process may hold. The text in hand is the body from here on.
    watch.disconnect();
    watched = null;
    bodyMoved = true;
    area().textContent = '';
    editorContent.takeChanges();
    try {
      if (core._variable.isCodeView) {
        area().innerHTML = core.convertContentsForEditor(html);
        shownCode = takenCode;
        bodyMatchesCode();
      } else {
        editor.setContents(html);
      }
    } finally {
      area().style.contentVisibility = '';
      if (focusWhenBack && !core._variable.isCodeView) {
        core.nativeFocus();
      }
      focusWhenBack = false;
    }
  };
})();
