(function() {
  var serial = 0;
  var codeViewSerial = 0;
  var toHost = function(name, html, more) {
    serial += 1;
    triggerServerEvent(name, [serial, html].concat(more || []));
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
  // The body's top-level nodes in runs, each with where its text starts in the code view's text the body was last
  // given or took: what an edit of a few lines needs to make again only the runs it changed. A return with no change
  // keeps the whole body; at a megabyte, making all of it again for one changed line cost as much as showing it.
  var layout = null;
  var noteLayout = function(text) {
    var written = contentEntryParts.lastCodeViewLayout();
    var nodes = Array.prototype.slice.call(area().childNodes);
    layout = written && written.text === text && written.count === nodes.length ? {
      text: text,
      runs: nodes.map(function(node, index) {
        return {start: written.starts[index], nodes: [node]};
      })
    } : null;
  };
  // Whether the editing area holds the runs' nodes, in order, and nothing else.
  var runsHold = function() {
    var child = area().firstChild;
    var holds = !!layout && layout.runs.every(function(run) {
      return run.nodes.every(function(node) {
        var same = node === child;
        child = child && child.nextSibling;
        return same;
      });
    });
    return holds && !child;
  };
  // A line of words with no id of its own, to stand beside the changed text: an id that an element going there leaves
  // to the nearest line after it (or before it) lands in it, in the whole body as in the changed text alone, and a
  // format or element the changed text leaves open reaches into it, so that it does not come out as it was.
  var edgeLine = function(node) {
    return !!node && node.nodeType === 1 && /^(p|div|h[1-6]|pre|blockquote)$/.test(node.localName) && !node.id &&
      !node.classList.contains('se-component') && node.textContent.trim() !== '';
  };
  // The part of the code view's text to make again: the runs it changed, and an unchanged run on each side that ends
  // in such a line, which is made again too and must come out as it was. Nothing when the whole text is to be made
  // again.
  var pieceOf = function(code) {
    if (!runsHold()) {
      return null;
    }
    var before = layout.text;
    var runs = layout.runs;
    var shorter = Math.min(before.length, code.length);
    var head = 0;
    while (head < shorter && before.charCodeAt(head) === code.charCodeAt(head)) {
      head++;
    }
    var tail = 0;
    while (tail < shorter - head &&
           before.charCodeAt(before.length - 1 - tail) === code.charCodeAt(code.length - 1 - tail)) {
      tail++;
    }
    var endOf = function(index) {
      return index + 1 < runs.length ? runs[index + 1].start : before.length;
    };
    var left = -1;
    while (left + 1 < runs.length && endOf(left + 1) <= head) {
      left++;
    }
    var right = runs.length;
    while (right - 1 > left && runs[right - 1].start >= before.length - tail) {
      right--;
    }
    while (left >= 0 && !edgeLine(runs[left].nodes[runs[left].nodes.length - 1])) {
      left--;
    }
    while (right < runs.length && !edgeLine(runs[right].nodes[0])) {
      right++;
    }
    if (left < 0 && right >= runs.length) {
      return null;
    }
    var growth = code.length - before.length;
    return {
      layout: layout,
      left: left,
      right: right,
      from: left < 0 ? 0 : runs[left].start,
      middle: left < 0 ? 0 : endOf(left),
      to: (right < runs.length ? endOf(right) : before.length) + growth,
      growth: growth
    };
  };
  // Puts the body made from the cleaned piece in place of the runs it changed, and answers whether it could.
  var remade = function(plan, html, code, withStep) {
    if (!plan || plan.layout !== layout || !runsHold()) {
      return false;
    }
    var runs = layout.runs;
    var made = document.createElement('div');
    made.innerHTML = core.convertContentsForEditor(html);
    var nodes = Array.prototype.slice.call(made.childNodes);
    var leftNodes = plan.left < 0 ? [] : runs[plan.left].nodes;
    var rightNodes = plan.right < runs.length ? runs[plan.right].nodes : [];
    var rightFrom = nodes.length - rightNodes.length;
    if (rightFrom < leftNodes.length || !leftNodes.every(function(old, index) {
      return nodes[index].isEqualNode(old);
    }) || !rightNodes.every(function(old, index) {
      return nodes[rightFrom + index].isEqualNode(old);
    })) {
      return false;
    }
    core.removeRange();
    core._resetComponents();
    var root = area();
    var middle = nodes.slice(leftNodes.length, rightFrom);
    runs.slice(plan.left + 1, plan.right).forEach(function(run) {
      run.nodes.forEach(function(node) {
        root.removeChild(node);
      });
    });
    middle.forEach(function(node) {
      root.insertBefore(node, rightNodes[0] || null);
    });
    var kept = runs.slice(0, plan.left + 1);
    if (middle.length) {
      kept.push({start: plan.middle, nodes: middle});
    }
    layout = {
      text: code,
      runs: kept.concat(runs.slice(plan.right).map(function(run) {
        return {start: run.start + plan.growth, nodes: run.nodes};
      }))
    };
    if (withStep) {
      core.history.push(false);
    }
    return true;
  };
  // The piece of the text sent to the host to make again, if any.
  var sentPiece = null;
  var sendable = function(code) {
    sentPiece = pieceOf(code);
    return sentPiece ? [sentPiece.from, sentPiece.to] : [];
  };
  libraryPatch(core, 'core._setCodeDataToEditor', 'the code view\'s text goes to the host\'s clean-up', function() {
    var code = this._getCodeView();
    if (code !== shownCode) {
      takenCode = code;
      codeViewSerial = toHost('onCodeViewHTML', code, sendable(code));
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
  // A body that moved is no longer the runs': they let its nodes go, which at ten megabytes would be kept otherwise.
  var watch = new MutationObserver(function(records) {
    if (moved(records)) {
      bodyMoved = true;
      layout = null;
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
    noteLayout(shownCode);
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
    return [serial, takenCode].concat(sendable(takenCode));
  };
  // The cleaned text, and the cleaned piece when one was sent: the runs it changed are made again where they can be,
  // and the whole body otherwise.
  window.codeViewReturned = function(number, html, piece) {
    if (!codeViewSerial || number !== codeViewSerial) {
      return;
    }
    codeViewSerial = 0;
    watch.disconnect();
    watched = null;
    bodyMoved = true;
    var inCodeView = core._variable.isCodeView;
    var plan = sentPiece;
    sentPiece = null;
    try {
      if (typeof piece !== 'string' || !remade(plan, piece, takenCode, !inCodeView)) {
        layout = null;
        // The body from before the edit goes first, and no watch's records hold its nodes: kept while the text is
        // converted, it, the conversion's nodes and the body made from them were at ten megabytes more than the page
        // process may hold. The text in hand is the body from here on.
        area().textContent = '';
        editorContent.takeChanges();
        if (inCodeView) {
          area().innerHTML = core.convertContentsForEditor(html);
        } else {
          editor.setContents(html);
        }
      }
      if (inCodeView) {
        shownCode = takenCode;
        bodyMatchesCode();
      } else {
        // The code view shown next is made from the body.
        layout = null;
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
