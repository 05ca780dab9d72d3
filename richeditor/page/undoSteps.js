(function() {
  var core = editor.core;
  var util = editor.util;
  var area = editorContent.area;
  var marks = editorContent.marks;
  var saved = editorContent.saved;

  // The library makes its history again when its options change. One undo step is one change the user sees: a
  // body that differs from the step's only in the editor's marks and records (as the code view's return, which sets
  // the pictures up again, gives) makes no step. The library's delayed step is timed here, so that the body is
  // compared when the step would be taken.
  var stepSaved = null;
  // A step's caret stands in a line. The first step's is the library's guess, the first node of the body's first
  // node, which in a table is its rows: a key let go there (as the one that asked for the undo, when it comes after
  // the step) made the library wrap the rows as a new line, which emptied the table and lifted its words out. It
  // goes to the start of the first words after it.
  var caretIntoLine = function() {
    var range = core.getRange();
    var node = range.startContainer;
    if (!range.collapsed || !area().contains(node) || util.getFormatElement(node, null)) {
      return;
    }
    var words = node.nodeType === 1 ? node.childNodes[range.startOffset] || null : null;
    while (words && words.firstChild && !util.isComponent(words)) {
      words = words.firstChild;
    }
    if (!words || !util.getFormatElement(words, null)) {
      return;
    }
    if (words.nodeType === 3) {
      core.setRange(words, 0, words, 0);
    } else {
      var at = Array.prototype.indexOf.call(words.parentNode.childNodes, words);
      core.setRange(words.parentNode, at, words.parentNode, at);
    }
  };
  var steps = function(history) {
    if (!history || !history.contentMarks) {
      // The step's body is marked again as it is written into the editing area, before the library sets up its
      // pictures again, which may change the body's text. A step still due (typing within the delay) is taken
      // first, so that it is what Undo takes back and there is nothing to redo after it: the library went from
      // the step before it, and the typing was lost.
      ['undo', 'redo', 'go'].forEach(function(name) {
        var step = libraryPatch(history, 'history.' + name,
                                'takes the step still due first, and marks the caret\'s placeholders of the step again',
                                function() {
          var self = this;
          var args = arguments;
          takeDue();
          try {
            return editorContent.whileWritten(marks.restored, function() {
              return step.apply(self, args);
            });
          } finally {
            caretIntoLine();
            editorContent.forgetSaved();
            stepSaved = saved();
          }
        });
      });
      var reset = libraryPatch(history, 'history.reset', 'a new history starts from the body as it is', function() {
        var result = reset.apply(this, arguments);
        stepSaved = saved();
        return result;
      });
      var pending = null;
      var pushNow = function() {
        // The library sets up what came in as it takes a step, step or not.
        core._checkComponents();
        var now = saved();
        if (now !== stepSaved) {
          push.call(history, false);
          stepSaved = now;
        }
      };
      var takeDue = function() {
        if (pending !== null) {
          window.clearTimeout(pending);
          pending = null;
          pushNow();
        }
      };
      var push = libraryPatch(history, 'history.push', 'a step is taken only for a change the user sees',
                              function(delay) {
        window.setTimeout(core._resourcesStateChange.bind(core));
        var time = typeof delay === 'number' ? Math.max(delay, 0) : delay ? core.options.historyStackDelayTime : 0;
        window.clearTimeout(pending);
        pending = null;
        if (!time) {
          pushNow();
        } else {
          pending = window.setTimeout(function() {
            pending = null;
            pushNow();
          }, time);
        }
      });
      libraryPatch(core, 'core._checkComponents', 'called to set up what a step brought in');
      libraryPatch(core, 'core._resourcesStateChange', 'called as the library calls it when it takes a step');
      stepSaved = saved();
    }
    if (history) {
      history.contentMarks = true;
    }
    return history;
  };
  var history = steps(core.history);
  libraryPatch.accessor(core, 'core.history', 'each history it makes again takes only steps the user sees', {
    get: function() { return history; },
    set: function(made) { history = steps(made); }
  });
})();
