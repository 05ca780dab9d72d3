// The body's road out of the page and into it: the body as the library writes it, kept while the editing area does
// not change and written without the editor's marks for what the host reads, reads and writes in pieces, and the
// library's walks over the body at each step made linear. Adds its part to "editorContent" (shownContent.js).
(function() {
  var core = editor.core;
  var util = editor.util;
  var area = editorContent.area;
  var marks = editorContent.marks;

  // At every step of the history the library checks its records of the pictures, videos and sounds against the body,
  // looking through every one of them for each record: a body of a thousand pictures took seconds a step. Each is
  // looked up once; when every record has its element the library's check ends there as well.
  var checkInfo = libraryPatch(core.plugins.fileManager, 'core.plugins.fileManager.checkInfo',
                               'compares the records with the elements once each, not each with all',
                               function(pluginName, tagNames) {
    var records = this.context[pluginName] && this.context[pluginName]._infoList;
    if (!this._componentsInfoReset && records) {
      var elements = [];
      for (var i = 0; i < tagNames.length; i++) {
        elements = elements.concat(Array.prototype.slice.call(area().getElementsByTagName(tagNames[i])));
      }
      if (elements.length === records.length) {
        var present = new Set(elements.map(function(element) {
          return element.src + '\n' + element.getAttribute('data-index');
        }));
        if (records.every(function(record) {
          return present.has(record.src + '\n' + record.index.toString());
        })) {
          return undefined;
        }
      }
    }
    return checkInfo.apply(this, arguments);
  });

  // The library walks its parsed copies of the content by index into live child lists, which the engine may count
  // again from the start at every step; walking by siblings visits the same nodes in the same order.
  var walk = function(element, validation, elementsOnly) {
    var found = [];
    validation = validation || function() { return true; };
    (function visit(current) {
      if (current !== element && validation(current)) {
        found.push(current);
      }
      var child = elementsOnly ? current.firstElementChild : current.firstChild;
      while (child) {
        var next = elementsOnly ? child.nextElementSibling : child.nextSibling;
        visit(child);
        child = next;
      }
    })(element);
    return found;
  };
  libraryPatch(util, 'util.getListChildren', 'walks by siblings, in linear time', function(element, validation) {
    // No list of the children is asked for: the page would keep it up to date, walking up at each later change.
    return !element || !element.firstElementChild ? [] : walk(element, validation, true);
  });
  libraryPatch(util, 'util.getListChildNodes', 'walks by siblings, in linear time', function(element, validation) {
    return !element || !element.firstChild ? [] : walk(element, validation, false);
  });
  // The library's test of an element's classes, asked of most elements at every pass over the body, made its pattern
  // anew each time; each pattern is made once (a test without the global flag keeps nothing from one to the next).
  var classPatterns = new Map();
  libraryPatch(util, 'util.hasClass', 'makes each pattern once', function(element, className) {
    if (!element) {
      return undefined;
    }
    var pattern = classPatterns.get(className);
    if (!pattern) {
      if (classPatterns.size >= 256) {
        classPatterns.clear();
      }
      pattern = new this._w.RegExp(className);
      classPatterns.set(className, pattern);
    }
    return pattern.test(element.className);
  });

  // The serialised body and the length of its text, kept while the editing area does not change: the library asks
  // for the body for every undo step and again for every change report, the host for every read, and our selection
  // hook counts the text for every report.
  var serialise = core.getContents;
  var watched = null;
  var watcher = null;
  var kept = null;
  var keptSaved = null;
  var keptLength = null;
  // The text the editing area's content was read from by the page's parser, while nothing in it has changed since.
  var readFrom = null;
  var forget = function() {
    kept = null;
    keptSaved = null;
    keptLength = null;
    readFrom = null;
  };
  // The editing area's own attributes are no part of the body written: the library's switching of views sets them,
  // and so does the code view's return, which hides the body until the text is back. A body of megabytes is not
  // written again for them.
  var changed = function(records) {
    var inBody = records.filter(function(record) {
      return record.type !== 'attributes' || record.target !== watched;
    });
    if (inBody.length > 0) {
      marks.note(inBody);
      forget();
    }
  };
  var refresh = function() {
    var current = area();
    if (current !== watched) {
      if (watcher) {
        watcher.disconnect();
      }
      watcher = new MutationObserver(changed);
      watcher.observe(current,
                      {childList: true, subtree: true, characterData: true, characterDataOldValue: true,
                       attributes: true});
      watched = current;
      forget();
    } else {
      changed(watcher.takeRecords());
    }
    return current;
  };
  // The library writes the body by reading the editing area's text again in an element of its own, taking the
  // editing attribute off any caption in it, and writing that. A body read from a text that the area writes as that
  // very text is read again as the same nodes (the same parser, in a division of the same document, with no form
  // around either), which have no such attribute when the text names none, and so are written as the same text: the
  // library's second reading and writing give nothing new, where for a body of a megabyte they cost a tenth of a second
  // and more at the first undo step of every body set.
  var readAgainAsItIs = function(current) {
    if (readFrom === null) {
      return null;
    }
    var text = current.innerHTML;
    return text === readFrom && !/contenteditable/i.test(text) && !current.closest('form') ? text : null;
  };
  var body = function() {
    var current = refresh();
    if (kept === null) {
      kept = readAgainAsItIs(current);
      if (kept === null) {
        kept = serialise.call(core, true);
      }
      marks.written(kept, current);
    }
    return kept;
  };
  // Runs the work with every write of the editing area's HTML followed by the call given, before anything else can
  // change the area.
  var innerHTML = Object.getOwnPropertyDescriptor(Element.prototype, 'innerHTML');
  var whileWritten = function(afterWrite, work) {
    var element = area();
    Object.defineProperty(element, 'innerHTML', {
      configurable: true,
      get: function() {
        return innerHTML.get.call(this);
      },
      set: function(html) {
        innerHTML.set.call(this, html);
        afterWrite(html, this);
      }
    });
    try {
      return work();
    } finally {
      delete element.innerHTML;
    }
  };
  // Every body set (opened, set by the host, made from the code view's text) is read from the text the conversion
  // wrote.
  var setContents = libraryPatch(core, 'core.setContents', 'notes the text the body set is read from', function() {
    var self = this;
    var args = arguments;
    return whileWritten(function(html, element) {
      if (element === refresh()) {
        readFrom = html;
      }
    }, function() {
      return setContents.apply(self, args);
    });
  });
  // The summed text lengths of the element's children: its own text, and that of the comments among them.
  var measure = function(element) {
    var length = element.textContent.length;
    for (var child = element.firstChild; child; child = child.nextSibling) {
      if (child.nodeType === 8 || child.nodeType === 7) {
        length += child.data.length;
      }
    }
    return length;
  };
  libraryPatch(core, 'core.getContents', 'the body is written once while it does not change', function(onlyContents) {
    return !onlyContents && core.options.fullPage ? serialise.apply(core, arguments) : body();
  });

  // The library's own writing of an element standing in for the editing area, as it writes the body.
  var written = function(holder) {
    var element = core.context.element;
    var root = element.wysiwyg;
    element.wysiwyg = holder;
    try {
      return serialise.call(core, true);
    } finally {
      element.wysiwyg = root;
    }
  };
  // The body as the library writes it, without the marks.
  var saved = function() {
    var current = refresh();
    if (keptSaved === null) {
      var copy = marks.without(current);
      keptSaved = copy === current ? body() : written(copy);
    }
    return keptSaved;
  };
  // Watching from the start, so that no placeholder is missed.
  refresh();

  // The library makes its editing area again when its options change, and writes the body into it as it wrote it,
  // marks and all: they are marked again in the new one, which holds the same body.
  var setOptions = libraryPatch(editor, 'editor.setOptions', 'the caret\'s placeholders are marked again in the ' +
                                'editing area it makes anew', function() {
    var record = marks.capture(area());
    var result = setOptions.apply(this, arguments);
    marks.mark(record, refresh());
    keptSaved = null;
    return result;
  });
  var forCodeView = libraryPatch(core, 'core.convertHTMLForCodeView', 'the code view shows the body without the marks',
                                 function(html) {
    var args = Array.prototype.slice.call(arguments);
    if (html === area()) {
      args[0] = marks.without(html);
    }
    return forCodeView.apply(this, args);
  });

  // Our selection hook counts the text of the whole editing area for every report: it reports once the page has
  // dealt with the input in hand, once for all the selection changes made meanwhile.
  if (typeof onSelect === 'function') {
    document.removeEventListener('selectionchange', onSelect);
    var selectionPending = false;
    document.addEventListener('selectionchange', function(event) {
      if (selectionPending) {
        return;
      }
      selectionPending = true;
      var report = function() {
        selectionPending = false;
        onSelect(event);
      };
      if (window.requestIdleCallback) {
        window.requestIdleCallback(report, {timeout: 200});
      } else {
        window.setTimeout(report, 0);
      }
    });
  }

  // Reads and writes in pieces, and the bodies that count as unchanged: the one noted last, and before it the one
  // a replacement was noted beside (the opened body under a cleared one), so an undo back to either is no change.
  var reads = {};
  var lastRead = 0;
  var writes = {};
  var replaced = [];
  Object.assign(editorContent, {
    saved: saved,
    begin: function(pieceLength) {
      var text = saved();
      if (text.length <= pieceLength) {
        return [0, text.length, text];
      }
      lastRead++;
      // An older read that was not ended was given up.
      delete reads[lastRead - 2];
      reads[lastRead] = text;
      return [lastRead, text.length];
    },
    piece: function(id, from, length) {
      var text = reads[id];
      if (typeof text !== 'string') {
        return null;
      }
      // A piece never ends between the two halves of a surrogate pair, which could not cross on their own.
      var end = Math.min(text.length, from + Math.max(length, 2));
      var code = text.charCodeAt(end - 1);
      if (end < text.length && code >= 0xD800 && code <= 0xDBFF) {
        end--;
      }
      return text.substring(from, end);
    },
    end: function(id) {
      delete reads[id];
      return true;
    },
    put: function(id, piece) {
      (writes[id] = writes[id] || []).push(piece);
      return true;
    },
    take: function(id) {
      var pieces = writes[id] || [];
      delete writes[id];
      return pieces.join('');
    },
    noteReplacement: function(besideEarlier) {
      var body = saved();
      replaced = besideEarlier && replaced.length ? [replaced[0], body] : [body];
      return true;
    },
    replacementKept: function() {
      return replaced.indexOf(saved()) >= 0;
    },
    // The editing area's changes taken in now, so that the records of them hold no node removed meanwhile.
    takeChanges: function() {
      refresh();
    },
    // For the copies of the selection and the undo steps (bodyCopy.js, undoSteps.js).
    written: written,
    whileWritten: whileWritten,
    forgetSaved: function() {
      keptSaved = null;
    },
    textLength: function(element) {
      if (element !== refresh()) {
        return measure(element);
      }
      if (keptLength === null) {
        keptLength = measure(element);
      }
      return keptLength;
    }
  });
})();
