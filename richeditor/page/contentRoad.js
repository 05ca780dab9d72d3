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
    return !element || !element.children || element.children.length === 0 ? [] : walk(element, validation, true);
  });
  libraryPatch(util, 'util.getListChildNodes', 'walks by siblings, in linear time', function(element, validation) {
    return !element || element.childNodes.length === 0 ? [] : walk(element, validation, false);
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
  var forget = function() {
    kept = null;
    keptSaved = null;
    keptLength = null;
  };
  var refresh = function() {
    var current = area();
    if (current !== watched) {
      if (watcher) {
        watcher.disconnect();
      }
      watcher = new MutationObserver(function(records) {
        marks.note(records);
        forget();
      });
      watcher.observe(current,
                      {childList: true, subtree: true, characterData: true, characterDataOldValue: true,
                       attributes: true});
      watched = current;
      forget();
    } else {
      var records = watcher.takeRecords();
      if (records.length > 0) {
        marks.note(records);
        forget();
      }
    }
    return current;
  };
  var body = function() {
    var current = refresh();
    if (kept === null) {
      kept = serialise.call(core, true);
      marks.written(kept, current);
    }
    return kept;
  };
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

  // The library's marks of the moment: the selection class it gives the link or rule whose controller shows, its own
  // attribute on the link of a picture, and the zero-width spaces it puts in as places for the caret. They are the
  // editor's, not the page's: what the host reads and what the code view shows leave them out, while the library
  // (its undo steps keep the caret's place by them) goes on seeing them. Only what the library itself put there is
  // taken out: a class, an attribute or a character the page had stays.
  var marks = (function() {
    var zeroWidth = util.zeroWidthSpace;
    // Text nodes the library made holding a zero-width space, links and rules it gave its selection class, and links
    // it gave its picture attribute.
    var placeholders = new Set();
    var selected = new Set();
    var pictureLinks = new Set();
    // Read for every change of a text, which may be long: the first character settles most.
    var onlyZeroWidth = function(text) {
      return text.charAt(0) === zeroWidth && text.split(zeroWidth).join('') === '';
    };
    // Besides the text nodes it makes with one, the library splits a text at its end and fills the empty half
    // with one, or sets a line's or a text's content to one; the page's own come in inside the elements they
    // belong to.
    var note = function(records) {
      records.forEach(function(record) {
        if (record.type === 'characterData') {
          if (onlyZeroWidth(record.target.data) && (record.oldValue || '').indexOf(zeroWidth) < 0) {
            placeholders.add(record.target);
          }
        } else if (record.type === 'childList') {
          for (var i = 0; i < record.addedNodes.length; i++) {
            var added = record.addedNodes[i];
            if (added.nodeType === 3 && onlyZeroWidth(added.data)) {
              placeholders.add(added);
            }
          }
        }
      });
    };
    // A text it makes empty, it may fill with one before it puts it in the body (a format applied at a caret).
    var createTextNode = libraryPatch(util, 'util.createTextNode', 'notes the caret\'s placeholders, kept out of the body',
                                      function(text) {
      var node = createTextNode.apply(this, arguments);
      if (typeof text === 'string' && (!text || text.indexOf(zeroWidth) >= 0)) {
        placeholders.add(node);
      }
      return node;
    });
    var link = core.plugins.link;
    var callController = libraryPatch(link, 'plugins.link.call_controller',
      'notes the selection class it gives a link, kept out of the body', function(anchor) {
        var own = util.hasClass(anchor, 'on');
        callController.apply(this, arguments);
        if (own) {
          // The library takes the class off again when the controller closes: the page's own class stays.
          this.controllerArray = this.controllerArray.map(function(item) {
            return typeof item === 'function' ? function() {} : item;
          });
        } else {
          selected.add(anchor);
        }
      });
    // So it does to a rule the caret stands at (the first thing in a body that a rule starts, after opening).
    var isRule = function(element) {
      return !!element && element.nodeType === 1 && element.localName === 'hr';
    };
    var activeRule = libraryPatch(core.plugins.horizontalRule, 'plugins.horizontalRule.active',
      'notes the selection class it gives a rule, kept out of the body', function(element) {
        var own = isRule(element) && util.hasClass(element, 'on');
        var result = activeRule.apply(this, arguments);
        if (isRule(element) && !own && util.hasClass(element, 'on')) {
          selected.add(element);
        }
        return result;
      });
    var image = core.plugins.image;
    var renderLink = libraryPatch(image, 'plugins.image.onRender_link',
      'notes its mark on a picture\'s link, kept out of the body', function(picture, anchor) {
        var ownOnLink = anchor ? anchor.getAttribute('data-image-link') : null;
        var ownOnPicture = picture.getAttribute('data-image-link');
        var result = renderLink.apply(this, arguments);
        if (anchor && ownOnLink === null) {
          pictureLinks.add(anchor);
        }
        // The picture's copy of the link's address (the absolute one, within the editor's own page) is read by
        // nothing.
        if (ownOnPicture === null) {
          picture.removeAttribute('data-image-link');
        } else {
          picture.setAttribute('data-image-link', ownOnPicture);
        }
        return result;
      });
    // The library's own records on a picture, frame, video or sound: its place in the library's list and the sides
    // of a turn, which nothing that comes in keeps (the library's attribute list has no place for them), its note of
    // a file's name and size, which it writes on each one it sets up (the name taken from the address: of a data:
    // address, the whole data again), the sizes it notes when there is none to note, which it notes again on every
    // way in, and a picture's natural size, which the library writes only once the picture has loaded. Written out,
    // they would make the page differ after every opening and every trip through the code view. A natural size the
    // picture came with stays.
    var mediaRecords = ['data-index', 'data-rotatex', 'data-rotatey', 'data-file-name', 'data-file-size'];
    var noSize = ['data-origin', 'data-size', 'origin-size'];
    // The frame attributes the library writes when it wraps a frame: the way in leaves out a page's own (the
    // library's attribute list has no place for them), so that the library writes them on the first way in only.
    var frameRecords = ['frameborder', 'allowfullscreen'];
    var media = 'img, iframe, video, audio';
    var cameWithSize = new WeakMap();
    var mediaMarks = function(element) {
      var names = mediaRecords.concat(element.localName === 'iframe' ? frameRecords : []).filter(function(name) {
        return element.hasAttribute(name);
      });
      noSize.forEach(function(name) {
        if (element.getAttribute(name) === ',') {
          names.push(name);
        }
      });
      if (element.hasAttribute('origin-size') && cameWithSize.get(element) === false) {
        names.push('origin-size');
      }
      return names;
    };
    // The classes the library gives what is selected or copied for the moment (cells selected across a table, a
    // picture being copied): the way in takes them off whatever brings them, so any in the editing area are its own.
    var entry = core.plugins.contentEntry;
    var momentClasses = entry.momentClasses;
    var momentSelector = momentClasses.map(function(name) {
      return '.' + name;
    }).join(', ');
    var dropMoment = function(element) {
      momentClasses.forEach(function(name) {
        element.classList.remove(name);
      });
      if (!element.classList.length) {
        element.removeAttribute('class');
      }
    };
    // The library's class for a picture, frame, video or sound in its wrapper that stands in the line, written on
    // every wrapper it makes: the page's own stays.
    var unfloated = '__se__float-none';
    var cameUnfloated = new WeakMap();
    // What the library set up of the starting content before this watched is its own, unless the page brought it.
    Array.prototype.forEach.call(area().getElementsByClassName('se-component'), function(wrapper) {
      cameUnfloated.set(wrapper, wrapper.classList.contains(unfloated) && entry.startedWith(unfloated));
    });
    Array.prototype.forEach.call(area().getElementsByTagName('img'), function(picture) {
      cameWithSize.set(picture, picture.hasAttribute('origin-size') && entry.startedWith('origin-size'));
    });
    var noteWrappers = function() {
      var wrappers = area().getElementsByClassName('se-component');
      for (var w = 0; w < wrappers.length; w++) {
        if (!cameUnfloated.has(wrappers[w])) {
          cameUnfloated.set(wrappers[w], wrappers[w].classList.contains(unfloated));
        }
      }
    };
    // A wrapper the library makes is its own, also one it makes for an insert from a dialog, before any check.
    var component = core.plugins.component;
    var setContainer = libraryPatch(component, 'plugins.component.set_container', 'notes the wrapper it makes as its own',
                                    function() {
      var made = setContainer.apply(this, arguments);
      cameUnfloated.set(made, false);
      return made;
    });
    var wrapperMark = function(wrapper) {
      return wrapper.classList.contains(unfloated) && cameUnfloated.get(wrapper) === false;
    };
    // What each plug-in of pictures, frames and videos, and sounds, wraps as it sets up what came in is the
    // library's; a picture's link that comes back from the code view or an undo step is marked again for the
    // library, which tells a picture's link from a link of text by it.
    ['image', 'video', 'audio'].forEach(function(name) {
      var plugin = core.plugins[name];
      var check = libraryPatch(plugin, 'plugins.' + name + '.checkFileInfo',
                               'notes its records on what it wraps, kept out of the body', function() {
        var seen = area().getElementsByTagName('img');
        for (var p = 0; p < seen.length; p++) {
          if (!cameWithSize.has(seen[p])) {
            cameWithSize.set(seen[p], seen[p].hasAttribute('origin-size'));
          }
        }
        noteWrappers();
        var result = check.apply(this, arguments);
        // What the library made just now is its own.
        var made = area().getElementsByClassName('se-component');
        for (var m = 0; m < made.length; m++) {
          if (!cameUnfloated.has(made[m])) {
            cameUnfloated.set(made[m], false);
          }
        }
        if (name === 'image') {
          var links = area().querySelectorAll('a:not([data-image-link]) > img');
          for (var i = 0; i < links.length; i++) {
            links[i].parentNode.setAttribute('data-image-link', 'image');
            pictureLinks.add(links[i].parentNode);
          }
        }
        return result;
      });
    });
    // The marks that are in the element now; the ones gone from it are forgotten.
    var current = function(root) {
      var found = [];
      var take = function(set, test) {
        set.forEach(function(node) {
          if (!root.contains(node)) {
            set.delete(node);
          } else if (test(node)) {
            found.push({node: node, set: set});
          }
        });
      };
      take(placeholders, function(node) { return node.data.indexOf(zeroWidth) >= 0; });
      take(selected, function(node) { return util.hasClass(node, 'on'); });
      take(pictureLinks, function(node) { return node.hasAttribute('data-image-link'); });
      return found;
    };
    var childIndex = function(node) {
      var index = 0;
      for (var sibling = node.previousSibling; sibling; sibling = sibling.previousSibling) {
        index++;
      }
      return index;
    };
    // The copy's node at the place of the element's node.
    var counterpart = function(root, copy, node) {
      var path = [];
      for (var at = node; at !== root; at = at.parentNode) {
        path.push(childIndex(at));
      }
      var found = copy;
      for (var i = path.length - 1; i >= 0; i--) {
        found = found.childNodes[path[i]];
      }
      return found;
    };
    var drop = function(node, set) {
      if (set === selected) {
        node.classList.remove('on');
        if (!node.classList.length) {
          node.removeAttribute('class');
        }
      } else if (set === pictureLinks) {
        node.removeAttribute('data-image-link');
      } else {
        node.data = node.data.split(zeroWidth).join('');
        // A place held for the caret alone goes, with the empty inline elements around it; the line it leaves
        // empty is written as the library writes an empty line.
        var parent = node.parentNode;
        if (!node.data.length) {
          parent.removeChild(node);
          while (!parent.firstChild && !util.isFormatElement(parent) && parent.parentNode &&
                 util.isTextStyleElement(parent)) {
            var empty = parent;
            parent = parent.parentNode;
            parent.removeChild(empty);
          }
          if (!parent.firstChild && util.isFormatElement(parent)) {
            parent.appendChild(document.createElement('br'));
          }
        }
      }
    };
    // An undo step brings a body back as the library wrote it, marks and all, in nodes made afresh. Where the marks
    // of each body written stood is kept with it, and they are marked again when it comes back: the placeholders by
    // their place (as the body's text would be read again: a run of texts is one), the wrappers, selected links
    // and rules, picture links and pictures by their order among their kind.
    var placesIn = new Map();
    var kinds = [
      {
        find: function(root) { return root.getElementsByClassName('se-component'); },
        marked: function(wrapper) { return cameUnfloated.get(wrapper) === false; },
        mark: function(wrapper) { cameUnfloated.set(wrapper, false); }
      },
      {
        find: function(root) { return root.querySelectorAll('a.on, hr.on'); },
        marked: function(element) { return selected.has(element); },
        mark: function(element) { selected.add(element); }
      },
      {
        find: function(root) { return root.querySelectorAll('a[data-image-link]'); },
        marked: function(anchor) { return pictureLinks.has(anchor); },
        mark: function(anchor) { pictureLinks.add(anchor); }
      },
      {
        find: function(root) { return root.getElementsByTagName('img'); },
        marked: function(picture) { return cameWithSize.get(picture) === false; },
        mark: function(picture) { cameWithSize.set(picture, false); }
      }
    ];
    var placeIndex = function(node) {
      var index = -1;
      var afterText = false;
      for (var sibling = node.parentNode.firstChild; sibling; sibling = sibling.nextSibling) {
        var text = sibling.nodeType === 3;
        if (text && !sibling.data.length && sibling !== node) {
          continue;
        }
        if (!text || !afterText) {
          index++;
        }
        afterText = text;
        if (sibling === node) {
          break;
        }
      }
      return index;
    };
    // Where the marks in the element stand.
    var capture = function(root) {
      var places = [];
      placeholders.forEach(function(node) {
        if (root.contains(node) && node.data.indexOf(zeroWidth) >= 0) {
          var path = [];
          for (var at = node; at !== root; at = at.parentNode) {
            path.unshift(placeIndex(at));
          }
          places.push(path);
        }
      });
      var marked = kinds.map(function(kind) {
        var indexes = [];
        Array.prototype.forEach.call(kind.find(root), function(element, index) {
          if (kind.marked(element)) {
            indexes.push(index);
          }
        });
        return indexes;
      });
      var any = places.length || marked.some(function(indexes) { return indexes.length > 0; });
      return any ? {places: places, marked: marked} : null;
    };
    // Marks again what stands where the captured marks stood.
    var mark = function(record, root) {
      if (!record) {
        return;
      }
      kinds.forEach(function(kind, k) {
        var found = kind.find(root);
        record.marked[k].forEach(function(index) {
          if (found[index]) {
            kind.mark(found[index]);
          }
        });
      });
      record.places.forEach(function(path) {
        var node = root;
        for (var i = 0; node && i < path.length; i++) {
          node = node.childNodes[path[i]];
        }
        if (node && node.nodeType === 3 && node.data.indexOf(zeroWidth) >= 0) {
          placeholders.add(node);
        }
      });
    };
    var written = function(text, root) {
      var record = capture(root);
      if (record) {
        placesIn.delete(text);
        placesIn.set(text, record);
        // The library keeps a bounded number of undo steps; so does this.
        if (placesIn.size > 200) {
          placesIn.delete(placesIn.keys().next().value);
        }
      }
    };
    var restored = function(text, root) {
      mark(placesIn.get(text), root);
    };
    // A rule from the toolbar takes its line's style from the library's class, which only the editor's own style
    // sheet reads: written out, it carries the style itself, so that any page shows it as the editor does.
    var ruleStyles = ['solid', 'dotted', 'dashed'];
    var ruleSelector = ruleStyles.map(function(name) {
      return 'hr.__se__' + name;
    }).join(', ');
    var writeRule = function(rule) {
      ruleStyles.forEach(function(name) {
        if (rule.classList.contains('__se__' + name)) {
          rule.classList.remove('__se__' + name);
          if (!rule.style.borderTopStyle) {
            rule.style.borderStyle = name + ' none none';
            rule.style.borderWidth = '1px 0 0';
          }
        }
      });
      if (!rule.classList.length) {
        rule.removeAttribute('class');
      }
    };
    // The engine keeps the text it retypes after deleting across lines (a triple-click selects up to the next
    // line's start) in a span with its own value of the line's alignment, which changes nothing a reader sees.
    var engineSpans = 'span[style*="-webkit-match-parent"]';
    var dropEngineSpan = function(span) {
      if (span.style.textAlign === '-webkit-match-parent') {
        span.style.removeProperty('text-align');
      }
      if (!span.style.length) {
        span.removeAttribute('style');
      }
      if (!span.attributes.length) {
        while (span.firstChild) {
          span.parentNode.insertBefore(span.firstChild, span);
        }
        span.parentNode.removeChild(span);
      }
    };
    // Takes the library's records and the editor's classes of the moment off the copy of one node: a picture's,
    // frame's, video's or sound's records, a wrapper's mark, a selection's or a copy's class.
    var offCopy = function(node, copy) {
      if (node.nodeType !== 1) {
        return;
      }
      if (node.matches(media)) {
        mediaMarks(node).forEach(function(name) {
          copy.removeAttribute(name);
        });
      }
      if (node.classList.contains('se-component') && wrapperMark(node)) {
        copy.classList.remove(unfloated);
      }
      if (node.matches(momentSelector)) {
        dropMoment(copy);
      }
    };
    return {
      note: note,
      written: written,
      restored: restored,
      capture: capture,
      mark: mark,
      // A copy of the element without the marks, or the element itself when it holds none.
      without: function(root) {
        var found = current(root);
        var recorded = root.querySelectorAll(media);
        var wrappers = root.getElementsByClassName('se-component');
        var moments = root.querySelectorAll(momentSelector);
        var records = Array.prototype.some.call(recorded, function(element) {
          return mediaMarks(element).length > 0;
        });
        var marked = Array.prototype.some.call(wrappers, wrapperMark);
        var pageForms = root.querySelector(entry.pageFormSelector) !== null;
        var rules = root.querySelector(ruleSelector) !== null;
        var spans = root.querySelector(engineSpans) !== null;
        if (!found.length && !records && !marked && !moments.length && !pageForms && !rules && !spans) {
          return root;
        }
        var copy = root.cloneNode(true);
        // The copy's elements of each kind stand in the same order as the element's.
        [[recorded, copy.querySelectorAll(media)], [wrappers, copy.getElementsByClassName('se-component')],
         [moments, copy.querySelectorAll(momentSelector)]].forEach(function(kind) {
          Array.prototype.forEach.call(kind[0], function(element, index) {
            offCopy(element, kind[1][index]);
          });
        });
        found.map(function(mark) {
          return {node: counterpart(root, copy, mark.node), set: mark.set};
        }).forEach(function(mark) {
          drop(mark.node, mark.set);
        });
        return this.asAPageReadsIt(copy);
      },
      // The copy written as a page reads it: the rules' look in their style, the engine's alignment spans gone, and
      // the page's own classes as the page had them.
      asAPageReadsIt: function(copy) {
        Array.prototype.forEach.call(copy.querySelectorAll(ruleSelector), writeRule);
        Array.prototype.forEach.call(copy.querySelectorAll(engineSpans), dropEngineSpan);
        // Last: a class of the page's written back may be one the steps above find the library's elements by.
        entry.writtenAsThePagesOwn(copy);
        return copy;
      },
      // Takes the marks off the copies of the element's nodes: pairs of a node and its copy.
      offCopies: function(root, pairs) {
        var copies = new Map(pairs);
        current(root).forEach(function(mark) {
          if (copies.has(mark.node)) {
            drop(copies.get(mark.node), mark.set);
          }
        });
        pairs.forEach(function(pair) {
          offCopy(pair[0], pair[1]);
        });
      }
    };
  })();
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

  // Inserting many nodes at once. The library places each node of an insert on its own and moves the document
  // selection after each, which lays the page out again every time; it runs here against a stand-in selection,
  // and a run of lines, or of paragraphs, goes in as one piece after the library has placed its first node.
  var StandIn = function(range) {
    this.range = range;
  };
  StandIn.prototype = {
    get rangeCount() { return this.range ? 1 : 0; },
    getRangeAt: function() { return this.range; },
    removeAllRanges: function() { this.range = null; },
    addRange: function(range) { this.range = range; },
    get isCollapsed() { return !this.range || this.range.collapsed; },
    get anchorNode() { return this.range ? this.range.startContainer : null; },
    get anchorOffset() { return this.range ? this.range.startOffset : 0; },
    get focusNode() { return this.range ? this.range.endContainer : null; },
    get focusOffset() { return this.range ? this.range.endOffset : 0; },
    get extentNode() { return this.focusNode; }
  };
  var isLine = function(node) {
    return node.nodeType === 3 || util.isBreak(node);
  };
  var isParagraph = function(node) {
    return node.nodeType === 1 && /^(P|DIV|H[1-6])$/i.test(node.nodeName) && util.isFormatElement(node);
  };
  // The library's own loop over the nodes of an insert, from the node at "from" up to the one before "to".
  var insertEach = function(nodes, from, to, state) {
    for (var i = from; i < to; i++) {
      var node = nodes[i];
      if (state.prev && state.prev.nodeType === 3 && state.a && state.a.nodeType === 1 && util.isBreak(node)) {
        state.prev = node;
        continue;
      }
      state.t = core.insertNode(node, state.a, false);
      state.a = state.t.container || state.t;
      state.prev = node;
    }
  };
  var insertAtOnce = function(html) {
    var fragment = document.createRange().createContextualFragment(html);
    var lines = fragment.childNodes.length > 2;
    var paragraphs = lines;
    for (var node = fragment.firstChild; node && (lines || paragraphs); node = node.nextSibling) {
      lines = lines && isLine(node);
      paragraphs = paragraphs && isParagraph(node);
    }
    if (!lines && !paragraphs) {
      return false;
    }
    var head = fragment.firstChild;
    var last = fragment.lastChild;
    var range = core.getRange();
    var container = range.startContainer;
    var format = util.getFormatElement(container, null);
    if (!format || format === area() || util.getParentElement(container, util.isComponent) ||
        (paragraphs && (format.parentNode !== area() || util.isFreeFormatElement(format)))) {
      return false;
    }
    if (!range.collapsed) {
      core.removeNode();
      range = core.getRange();
      container = range.startContainer;
    }
    // The text after the caret stays after the last line: the library would join it to the first one.
    var rest = null;
    var marker = null;
    if (lines) {
      if (container.nodeType === 3) {
        rest = range.startOffset < container.length ? container.splitText(range.startOffset) : container.nextSibling;
      } else {
        rest = container.childNodes[range.startOffset] || null;
      }
      if (rest && rest.nodeType === 3 && rest.length > 0) {
        marker = document.createTextNode('');
        rest.parentNode.insertBefore(marker, rest);
        core.setRange(container, range.startOffset, container, range.startOffset);
      } else {
        rest = null;
      }
    }
    // The library places the first node; the rest, still in the parsed fragment, follow it in one move.
    var state = {a: null, prev: null, t: null};
    insertEach([head], 0, 1, state);
    var first = state.a;
    var together = lines ? first.parentNode && first.parentNode !== area() && isLine(first)
                         : first === head && first.parentNode === area() && !util.isList(first.nextSibling) &&
                           !util.isListCell(first.nextSibling);
    if (together) {
      first.parentNode.insertBefore(fragment, first.nextSibling);
      if (paragraphs) {
        // Each paragraph the library places removes the empty line before it.
        for (var placed = head; placed !== last;) {
          var next = placed.nextSibling;
          if (emptyLine(placed)) {
            util.removeItem(placed);
          }
          placed = next;
        }
      }
      state.a = last;
      state.prev = last;
      state.t = last.nodeType === 3 ? {endOffset: last.length} : last;
    } else {
      var remaining = Array.prototype.slice.call(fragment.childNodes);
      insertEach(remaining, 0, remaining.length, state);
    }
    if (marker) {
      util.removeItem(marker);
    }
    if (rest && state.a.nodeType === 3) {
      var offset = state.a.length;
      state.a.appendData(rest.data);
      util.removeItem(rest);
      core.setRange(state.a, offset, state.a, offset);
    } else if (rest) {
      core.setRange(rest, 0, rest, 0);
    } else {
      var a = state.prev.nodeType === 3 && state.a.nodeType === 1 ? state.prev : state.a;
      var end = a.nodeType === 3 ? (state.t.endOffset || a.textContent.length) : a.childNodes.length;
      core.setRange(a, end, a, end);
    }
    core.effectNode = null;
    core.focus();
    core.history.push(false);
    return true;
  };
  // Placing a block, the library removes the line the caret stood in when it takes it for empty: its test counts no
  // drawing, so a line holding only one was lost as the next block of a paste went in after it.
  libraryPatch(util, 'util.isEmptyLine', 'a line holding a drawing or a rule is not empty', function(element) {
    return !element || !element.parentNode || emptyLine(element);
  });
  // A caret on a line itself, before its words (where Delete in an empty line before the line leaves it), stands at
  // the start of those words: the library read it as a selection of the words, which an insert then replaced (a
  // picture, video or link from its dialog, pasted text).
  // Before the user's first key or click in the body the insertion point is the library's own, the start of the
  // first line, which it reads as that line's words: the editor's first content goes in there in place of its
  // design-time content.
  var userPlaced = false;
  ['keydown', 'mousedown'].forEach(function(type) {
    document.addEventListener(type, function(e) {
      userPlaced = userPlaced || area().contains(e.target);
    }, true);
  });
  var caretIntoWords = function() {
    if (!userPlaced) {
      return;
    }
    var range = core.getRange();
    var line = range.startContainer;
    if (!range.collapsed || !util.isFormatElement(line)) {
      return;
    }
    var words = line.childNodes[range.startOffset];
    while (words && words.nodeType === 1 && words.firstChild && !util.isComponent(words)) {
      words = words.firstChild;
    }
    // The insert reads the range the library keeps, also while the focus is in a dialog, where the document's
    // selection is not the body's.
    if (words && words.nodeType === 3) {
      range.setStart(words, 0);
      range.collapse(true);
      core._variable._range = range;
    }
  };
  var toText = libraryPatch(core, 'core._resetRangeToTextNode', 'a caret on a line is read where it stands, not as a ' +
                            'selection of the words after it', function() {
    caretIntoWords();
    return toText.apply(this, arguments);
  });
  var insertNode = libraryPatch(core, 'core.insertNode', 'a node goes where it is placed, leaving no empty line',
                                function(oNode, afterNode) {
    // A node placed after another goes where that one stands, but the library asks the caret whether it goes into
    // a preformatted block, and the caret is still in the block placed just before: a paragraph or list pasted
    // after a <pre> came out as loose text. It is asked where the node goes.
    if (afterNode && afterNode.parentNode && !util.getFreeFormatElement(afterNode.parentNode, null) &&
        util.getFreeFormatElement(this.getSelectionNode(), null)) {
      this._variable._selectionNode = afterNode.parentNode;
    }
    // A block placed at the caret parts its line there; at the line's end that leaves an empty line behind it.
    // (After a table the library keeps a line for the caret on purpose.)
    var block = !afterNode && oNode && !util.isComponent(oNode) &&
      (util.isFormatElement(oNode) || util.isRangeFormatElement(oNode));
    var line = block ? util.getFormatElement(this.getSelectionNode(), null) : null;
    var lineNext = line ? line.nextSibling : null;
    // Placed at an empty line, it takes the line's place, as a paragraph placed there does.
    var wasEmpty = !!line && line !== area() && emptyLine(line);
    // A line, picture or quotation placed after a node that a list follows goes into the list with the library, at
    // its end: the lines of a paste before a list went in among and after its items. It goes after the node; a
    // list placed there still joins the list.
    var listNext = afterNode && afterNode.parentNode && util.isList(afterNode.nextSibling) &&
      !util.isList(afterNode.parentNode) && !util.isList(oNode) && !util.isListCell(oNode) &&
      (util.isFormatElement(oNode) || util.isRangeFormatElement(oNode) || util.isComponent(oNode));
    var stop = listNext ? afterNode.parentNode.insertBefore(document.createTextNode(''), afterNode.nextSibling) : null;
    var placed;
    try {
      placed = insertNode.apply(this, arguments);
    } finally {
      if (stop && stop.parentNode) {
        stop.parentNode.removeChild(stop);
      }
    }
    var remainder = line && oNode.parentNode ? oNode.nextSibling : null;
    if (remainder && remainder !== lineNext && remainder !== line && util.isFormatElement(remainder) &&
        emptyLine(remainder)) {
      util.removeItem(remainder);
    }
    if (wasEmpty && line.parentNode && line.nextSibling === oNode && emptyLine(line)) {
      util.removeItem(line);
    }
    return placed;
  });
  // Swapped for the moment of an insert.
  libraryPatch(core, 'core.getSelection', 'an insert runs against a stand-in selection');
  libraryPatch(core, 'core.setRange', 'the caret goes to the end of what went in');
  var insertHTML = libraryPatch(editor, 'editor.insertHTML', 'inserts many nodes at once; a disabled editor takes none',
                                function(html, notCleaningData, checkCharCount, rangeSelection) {
    // A disabled editor takes nothing, as its paste and drop take nothing: the library's insert refuses only when
    // read-only.
    if (core.isDisabled) {
      return;
    }
    var selection = window.getSelection();
    if (typeof html !== 'string' || !selection.rangeCount ||
        !area().contains(selection.getRangeAt(0).commonAncestorContainer)) {
      return insertHTML.apply(this, arguments);
    }
    // What deleting the whole body leaves takes what goes in as a new body does (see the content entry).
    var root = area();
    if (core.plugins.contentEntry.emptiedBody(core)) {
      root.innerHTML = '<' + core.options.defaultTag + '><br></' + core.options.defaultTag + '>';
      var empty = document.createRange();
      empty.setStart(root.firstChild, 0);
      selection.removeAllRanges();
      selection.addRange(empty);
    }
    caretIntoWords();
    var standIn = new StandIn(selection.getRangeAt(0).cloneRange());
    var getSelection = core.getSelection;
    core.getSelection = function() {
      return standIn;
    };
    // The caret goes to the end of what went in, which the library asks for as a line and the count of its nodes;
    // but it takes that count as the line's first node, so the user typed on before the last pasted line.
    var setRange = core.setRange;
    core.setRange = function(startCon, startOff, endCon, endOff) {
      if (startCon === endCon && startOff === endOff && util.isFormatElement(startCon) &&
          startCon.lastChild && startOff >= startCon.childNodes.length) {
        var last = startCon.lastChild;
        while (last.nodeType === 1 && last.lastChild && !util.isComponent(last)) {
          last = last.lastChild;
        }
        if (last.nodeType === 3) {
          return setRange.call(this, last, last.length, last, last.length);
        }
      }
      return setRange.apply(this, arguments);
    };
    try {
      if (core.isReadOnly || core._variable.isCodeView || rangeSelection ||
          (checkCharCount && core.options.maxCharCount)) {
        return insertHTML.apply(this, arguments);
      }
      var clean = notCleaningData ? html : core.cleanHTML(html, null);
      if (!insertAtOnce(clean)) {
        return insertHTML.call(this, clean, true, checkCharCount, rangeSelection);
      }
    } finally {
      core.getSelection = getSelection;
      core.setRange = setRange;
      if (standIn.range) {
        selection.removeAllRanges();
        selection.addRange(standIn.range);
      }
      core._editorRange();
    }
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
  return {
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
    // For the copies of the selection and the undo steps (bodyCopy.js, undoSteps.js).
    area: area,
    marks: marks,
    written: written,
    forgetSaved: function() {
      keptSaved = null;
    },
    holdsNothing: emptyLine,
    atEdge: atEdge,
    holdsAllSeen: holdsAllSeen,
    textLength: function(element) {
      if (element !== refresh()) {
        return measure(element);
      }
      if (keptLength === null) {
        keptLength = measure(element);
      }
      return keptLength;
    }
  };
})();
