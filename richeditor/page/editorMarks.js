// The library's marks of the moment: the selection class it gives the link or rule whose controller shows, its own
// attribute on the link of a picture, the zero-width spaces it puts in as places for the caret, the inline
// elements its and the engine's removals leave with nothing in them, and a disclosure opened or closed for the view
// by a click on its marker (the page keeps it as it came). They are the
// editor's, not the page's: what the host reads and what the code view shows leave them out, while the library
// (its undo steps keep the caret's place by them) goes on seeing them. Only what the library itself put there is
// taken out: a class, an attribute or a character the page had stays.
editorContent.marks = (function() {
  var core = editor.core;
  var util = editor.util;
  var area = editorContent.area;
  var zeroWidth = util.zeroWidthSpace;
  // Text nodes the library made holding a zero-width space, links and rules it gave its selection class, and links
  // it gave its picture attribute.
  var placeholders = new Set();
  var selected = new Set();
  var pictureLinks = new Set();
  // Disclosures opened or closed for the view, each with its "open" as the page has it (null: closed).
  var shownOtherwise = new Map();
  // Read for every change of a text, which may be long: the first character settles most.
  var onlyZeroWidth = function(text) {
    return text.charAt(0) === zeroWidth && text.split(zeroWidth).join('') === '';
  };
  // Inline elements an edit left with nothing to show: the engine's and the library's removals (Delete, Backspace,
  // a cut, typing, Return or a link over words) take the words out of a span, a code or a link and keep the element.
  // Only an element that lost its content is one: the page's own empty elements came in empty and stay.
  var emptied = new Set();
  var media = 'img, iframe, video, audio';
  var showsNothing = function(element) {
    return !element.textContent.split(zeroWidth).join('') && !element.querySelector(media + ', hr');
  };
  var inlineSelector = 'strong, span, font, b, var, i, em, u, ins, s, strike, del, sub, sup, mark, a, label, code';
  var noteEmptied = function(node) {
    for (var at = node; at && at.nodeType === 1 && util.isTextStyleElement(at) && at.localName !== 'summary';
         at = at.parentNode) {
      if (showsNothing(at)) {
        emptied.add(at);
      }
    }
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
        if (!record.target.data.split(zeroWidth).join('')) {
          noteEmptied(record.target.parentNode);
        }
      } else if (record.type === 'childList') {
        if (record.removedNodes.length) {
          noteEmptied(record.target);
        }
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
  // A second format at a caret merges the elements the first left around its placeholder by writing their content
  // out and reading it again, in texts made afresh (or joins neighbouring texts): where a placeholder was among what
  // it merged, a text new or changed by the merge that holds a zero-width space holds the placeholder's. A text the
  // merge left as it was stays the page's.
  var mergeSameTags = libraryPatch(util, 'util.mergeSameTags', 'notes the caret\'s placeholders it merges',
                                   function(element) {
    var held = false;
    placeholders.forEach(function(node) {
      held = held || (element.contains(node) && node.data.indexOf(zeroWidth) >= 0);
    });
    if (!held) {
      return mergeSameTags.apply(this, arguments);
    }
    var before = new Map();
    var walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
      before.set(walker.currentNode, walker.currentNode.data);
    }
    var result = mergeSameTags.apply(this, arguments);
    walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
      var text = walker.currentNode;
      if (text.data.indexOf(zeroWidth) >= 0 && before.get(text) !== text.data) {
        placeholders.add(text);
      }
    }
    return result;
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
  // The pop-up's link carries the address as the page wrote it, where the library gives it the one the engine made
  // of it: a mail link's "#" is read there as part of its fields (webcontrol/page/mailLinks.js).
  var writtenInPopUp = libraryPatch(link, 'plugins.link.call_controller',
    'the link pop-up opens the address as written', function(anchor) {
      writtenInPopUp.apply(this, arguments);
      var shown = this.context.link.linkController.querySelector('a');
      if (shown && anchor.hasAttribute('href')) {
        shown.setAttribute('href', anchor.getAttribute('href'));
      }
    });
  // So it does to a rule the caret stands at (one that starts the body, where opening leaves the caret when a table
  // or a picture follows it).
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
    shownOtherwise.forEach(function(open, details) {
      if (!root.contains(details)) {
        shownOtherwise.delete(details);
      } else {
        found.push({node: details, set: shownOtherwise});
      }
    });
    // One shown in again is the page's as any other; emptied again, it is noted again.
    emptied.forEach(function(element) {
      if (!element.isConnected) {
        emptied.delete(element);
      } else if (!root.contains(element)) {
        return;
      } else if (showsNothing(element)) {
        found.push({node: element, set: emptied});
      } else {
        emptied.delete(element);
      }
    });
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
  // The node's original stands in the body (the node may be its copy).
  var drop = function(node, set, original) {
    if (set === shownOtherwise) {
      var open = shownOtherwise.get(original);
      if (open === null) {
        node.removeAttribute('open');
      } else {
        node.setAttribute('open', open);
      }
    } else if (set === selected) {
      node.classList.remove('on');
      if (!node.classList.length) {
        node.removeAttribute('class');
      }
    } else if (set === pictureLinks) {
      node.removeAttribute('data-image-link');
    } else if (set === emptied) {
      // What it still holds (a line break, a placeholder's empty text) stays in its place; the line it leaves
      // empty is written as the library writes an empty line. A placeholder's drop may have taken it already.
      var holder = node.parentNode;
      if (!holder || !showsNothing(node)) {
        return;
      }
      while (node.firstChild) {
        holder.insertBefore(node.firstChild, node);
      }
      holder.removeChild(node);
      if (!holder.firstChild && util.isFormatElement(holder)) {
        holder.appendChild(document.createElement('br'));
      }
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
    },
    {
      // Looked for in a body written only while an edit has left one; an undo step brings them back after the
      // ones it replaced were forgotten.
      idle: function() { return !emptied.size; },
      find: function(root) { return root.querySelectorAll(inlineSelector); },
      marked: function(element) { return emptied.has(element) && showsNothing(element); },
      mark: function(element) { emptied.add(element); }
    },
    {
      idle: function() { return !shownOtherwise.size; },
      find: function(root) { return root.getElementsByTagName('details'); },
      marked: function(details) { return shownOtherwise.has(details); },
      value: function(details) { return shownOtherwise.get(details); },
      mark: function(details, open) { shownOtherwise.set(details, open); }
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
      if (kind.idle && kind.idle()) {
        return indexes;
      }
      Array.prototype.forEach.call(kind.find(root), function(element, index) {
        if (kind.marked(element)) {
          indexes.push(kind.value ? [index, kind.value(element)] : index);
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
      record.marked[k].forEach(function(entry) {
        var index = kind.value ? entry[0] : entry;
        if (found[index]) {
          kind.mark(found[index], kind.value ? entry[1] : undefined);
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
        return {node: counterpart(root, copy, mark.node), set: mark.set, original: mark.node};
      }).forEach(function(mark) {
        drop(mark.node, mark.set, mark.original);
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
    // Opens or closes a disclosure for the view: the page keeps it as it came, and one shown as the page has it
    // again is the page's as before.
    toggleShown: function(details) {
      var open = shownOtherwise.has(details) ? shownOtherwise.get(details) : details.getAttribute('open');
      if (shownOtherwise.delete(details)) {
        if (open === null) {
          details.removeAttribute('open');
        } else {
          details.setAttribute('open', open);
        }
      } else {
        shownOtherwise.set(details, open);
        if (open === null) {
          details.setAttribute('open', '');
        } else {
          details.removeAttribute('open');
        }
      }
    },
    // A copy of an element that stays in the body (a link parted in two) is marked as the element is: a class or an
    // attribute of the library's that it carries is the library's too.
    markedAsItsOriginal: function(element, copy) {
      [selected, pictureLinks].forEach(function(set) {
        if (set.has(element)) {
          set.add(copy);
        }
      });
    },
    // Takes the marks off the copies of the element's nodes: pairs of a node and its copy.
    offCopies: function(root, pairs) {
      var copies = new Map(pairs);
      current(root).forEach(function(mark) {
        if (copies.has(mark.node)) {
          drop(copies.get(mark.node), mark.set, mark.node);
        }
      });
      pairs.forEach(function(pair) {
        offCopy(pair[0], pair[1]);
      });
    }
  };
})();
