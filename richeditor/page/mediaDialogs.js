// The patches of the link, picture, video and sound dialogs: an address stays as typed, one the editor will not take
// is refused with a message, and a picture, frame, video or sound goes into the library's wrapper where it stood.
// Adds its part to "contentEntryParts" (entryNodes.js).
(function() {
  var isInline = contentEntryParts.isInline;
  var unwrap = contentEntryParts.unwrap;
  var partLine = contentEntryParts.partLine;
  var pictureSize = contentEntryParts.pictureSize;
  var emptyLink = contentEntryParts.emptyLink;
  var isMedia = contentEntryParts.isMedia;
  var meaningful = contentEntryParts.meaningful;

  // A link keeps the address typed into the dialog; the library makes one that is not a web, mail or anchor address
  // absolute against the editor's own page file.
  var patchAnchor = function(anchor) {
    if (anchor && anchor.contentEntry) {
      return;
    }
    if (anchor) {
      anchor.contentEntry = true;
    }
    var preview = libraryPatch(anchor, 'plugins.anchor.setLinkPreview', 'a link keeps the address typed',
                               function(context, value) {
      preview.apply(this, arguments);
      var own = this.context.anchor.host + '/';
      if (value && context.linkValue.indexOf(own) === 0 && value.indexOf(own) !== 0) {
        context.linkValue = context.preview.textContent = value;
      }
    });
    var on = libraryPatch(anchor, 'plugins.anchor.on', 'the link dialog shows the link\'s own address',
                          function(context, update) {
      on.apply(this, arguments);
      if (update && context.linkAnchor) {
        var href = context.linkAnchor.getAttribute('href') || '';
        context.urlInput.value = href;
        anchor.setLinkPreview.call(this, context, href);
      }
    });
    // The library writes the link's text (or its address) into an "alt" of the link, which a link does not have:
    // the link keeps the one it had, or none.
    var updateAnchor = libraryPatch(anchor, 'plugins.anchor.updateAnchor', 'a link gets no "alt" of the library\'s',
                                    function(element) {
      var alt = element.getAttribute('alt');
      updateAnchor.apply(this, arguments);
      if (alt === null) {
        element.removeAttribute('alt');
      } else {
        element.setAttribute('alt', alt);
      }
    });
    var setCtx = libraryPatch(anchor, 'plugins.anchor.setCtx', 'the link dialog starts from the link\'s own address',
                              function(element, context) {
      setCtx.apply(this, arguments);
      if (element) {
        context.linkValue = element.getAttribute('href') || '';
      }
    });
  };

  // The link addresses the host's clean-up drops. An address is read as the clean-up reads it (as the page does):
  // tabs and line breaks anywhere, blanks and control characters in front and letter case do not hide its scheme.
  var refusedLinkSchemes = [/*%LINKSCHEMES%*/];
  var keptLink = function(address) {
    var start = address.replace(/[\t\n\r]/g, '').replace(/^[\x00-\x20]+/, '').replace(/[A-Z]/g, function(letter) {
      return letter.toLowerCase();
    });
    return !refusedLinkSchemes.some(function(scheme) {
      return start.indexOf(scheme + ':') === 0;
    });
  };

  // A refusal speaks of the address that was refused: once one is accepted it goes. A notice the host opened for
  // something else stays.
  var closeRefusal = function(core) {
    var shown = core.context.notice.message.textContent;
    if (shown === '%REFUSED%' || shown === '%LINKREFUSED%') {
      core.notice.close.call(core);
    }
  };

  // A picture address the editor will not show is refused with a message; the body stays as it was. The editor's
  // page reads no local files (nor does the preview), so a file address is among them.
  var takenPicture = function(address) {
    var scheme = /^\s*([a-z][a-z0-9+.\-]*):/i.exec(address);
    if (!scheme) {
      return true;
    }
    var name = scheme[1].toLowerCase();
    return name === 'http' || name === 'https' || (name === 'data' && /^\s*data:image\//i.test(address));
  };
  // What the library wraps of a picture, frame, video or sound: the element, or the link around it; nothing of one
  // already in a wrapper or a figure, which it sets up where it is.
  var taken = function(util, media) {
    var moved = util.isAnchor(media.parentNode) ? media.parentNode : media;
    var inWrapper = !moved.parentNode || util.getParentElement(moved, util.isMediaComponent) ||
      /^figure$/i.test(moved.parentNode.nodeName);
    return inWrapper ? null : moved;
  };
  // The library puts a picture, frame, video or sound of a paragraph in its wrapper ahead of the whole paragraph, so
  // the words before it would follow it. The paragraph is parted at it (or the link around it) first, which then
  // stands between the words before and after it in the paragraph's place, where it is wrapped (see inPlace). A list
  // item or a table cell is not parted, which would add an item or a cell: it holds the wrapper in its line, as the
  // library itself puts one into a list item.
  var standApart = function(util, media) {
    if (taken(util, media)) {
      partLink(util, media);
    }
    var moved = taken(util, media);
    var line = moved && util.getFormatElement(moved, null);
    if (!line || moved === line || util.isListCell(line) || util.isCell(line)) {
      return;
    }
    var parent = line.parentNode;
    var held = moved.parentNode;
    var rest = partLine(line, moved);
    // What the parting leaves at the parts' edges is what the way in leaves of the parts written out and read again:
    // no inline element that held only what went, and no blank at the end of a line or at the start of the next. A
    // picture or drawing holds nothing and still shows.
    var prune = function(element) {
      while (element !== line && element !== rest && !element.firstChild && isInline(element) &&
             !isMedia(util, element) && element.localName !== 'svg' && !element.id && !emptyLink(util, element)) {
        var up = element.parentNode;
        up.removeChild(element);
        element = up;
      }
    };
    prune(held);
    var first = rest;
    while (first.firstChild && first.firstChild.nodeType === 1 && isInline(first.firstChild)) {
      first = first.firstChild;
    }
    prune(first);
    var edge = function(part, side, blanks) {
      var node = part[side];
      while (node && node.nodeType === 1 && isInline(node) && !isMedia(util, node) && node.localName !== 'svg') {
        node = node[side];
      }
      if (node && node.nodeType === 3) {
        node.data = node.data.replace(blanks, '');
      }
    };
    edge(line, 'lastChild', /[\t\n\f\r ]+$/);
    edge(rest, 'firstChild', /^[\t\n\f\r ]+/);
    // A part that goes leaves its id (the line's: the copy has none) to what stands where the line started, the
    // picture, frame, video or sound that started it, else to the words after it: a division of a documentation
    // generator's figure is the target of the page's links.
    [line, rest].forEach(function(part) {
      if (!showsSomething(part)) {
        var heir = !moved.id ? moved : rest.parentNode && rest !== part && !rest.id ? rest : null;
        if (part.id && heir) {
          heir.id = part.id;
        }
        parent.removeChild(part);
      }
    });
  };
  // A link that holds words beside the picture, frame, video or sound is parted at it, which the library would take
  // into its wrapper with the link and the words: the words keep their link, and so does the picture, in a copy of the
  // link of its own.
  var partLink = function(util, media) {
    var link = media.parentNode;
    if (!util.isAnchor(link) || !Array.prototype.some.call(link.childNodes, function(node) {
      return node !== media && meaningful(node);
    })) {
      return;
    }
    var rest = partLine(link, media);
    var own = link.cloneNode(false);
    own.removeAttribute('id');
    link.parentNode.insertBefore(own, media);
    own.appendChild(media);
    [link, rest].forEach(function(part) {
      if (!Array.prototype.some.call(part.childNodes, meaningful)) {
        if (part.id && !own.id) {
          own.id = part.id;
        }
        part.parentNode.removeChild(part);
      }
    });
  };
  // Words or a picture, frame, video or sound, found from the start: a line with words stops the search at once.
  var showsSomething = function(part) {
    var walker = part.ownerDocument.createTreeWalker(part, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
      var node = walker.currentNode;
      if (node.nodeType === 3 ? /[^\t\n\f\r ]/.test(node.data) :
        /^(img|iframe|video|audio|canvas)$/.test(node.localName)) {
        return true;
      }
    }
    return false;
  };
  // The last of a line first, so each parting moves only what stands between it and the one after it: the cost
  // stays in proportion to the line, however many the line holds.
  var standApartAll = function(util, area, selector) {
    var media = area.querySelectorAll(selector);
    for (var i = media.length - 1; i >= 0; i--) {
      standApart(util, media[i]);
    }
  };
  // The library's wrapper goes where the picture, frame, video or sound stood. Of one standing in a list item or a
  // cell it would put the wrapper ahead of the whole item (a picture) or in place of the whole list or table (a
  // frame, video or sound). For the moment of the wrapping the element (or its link) is held in an element the
  // library reads as a block of blocks, where the picture plug-in puts its wrapper in the element's place, and as a
  // wrapper of its own, which the other plug-ins replace with theirs.
  var inPlace = function(util, media, wrap) {
    var moved = taken(util, media);
    if (!moved) {
      return wrap();
    }
    var holder = document.createElement('blockquote');
    holder.className = 'se-component';
    moved.parentNode.insertBefore(holder, moved);
    holder.appendChild(moved);
    var before = holder.previousSibling;
    var next = holder.nextSibling;
    try {
      return wrap();
    } finally {
      if (holder.parentNode) {
        unwrap(holder);
      }
      // Blanks beside a block are layout, as the way in reads them after a trip through the code view.
      if (before && before.nodeType === 3) {
        before.data = before.data.replace(/[\t\n\f\r ]+$/, '');
      }
      if (next && next.nodeType === 3) {
        next.data = next.data.replace(/^[\t\n\f\r ]+/, '');
      }
    }
  };
  // The library takes the alignment of a wrapper it makes from the line the element stood in: a list item or cell
  // without one gives none, which it writes as an empty class name (and alignment). The wrapper stands in the line,
  // as in any other line.
  var aligned = function(core, name) {
    var context = core.context[name];
    var container = context && context._container;
    if (container && container.classList.contains('__se__float-')) {
      container.classList.remove('__se__float-');
      context._align = context._align || 'none';
      core.plugins[name].setAlign.call(core, context._align, context._element, context._cover, container);
    }
  };
  // A picture, video or sound keeps the address typed into its dialog, as a link does: the library writes a "/"
  // before one without "://" (one relative to the page, a data: one), which a reader of the saved page then looks
  // for at the root of the disk or the site.
  var keepTyped = function(plugin, name) {
    var preview = libraryPatch(plugin, 'plugins.' + name + '._onLinkPreview', 'keeps the address typed',
                               function(context, protocol, e) {
      preview.apply(this, arguments);
      var value = e.target.value.trim();
      if (context._linkValue === '/' + value) {
        context._linkValue = this.textContent = value;
      }
    });
  };
  // The video dialog puts every address into a frame, and the editor's page, as a reader's browser, shows in a
  // frame only a web page: an address relative to the page or of a video file goes into a video element, where the
  // host's own video insert puts one too. A web page, a player's page among them, stays in its frame.
  var framed = function(address) {
    return /^\s*https?:/i.test(address) && !/\.(mp4|m4v|webm|ogv|ogg|mov)(?:[?#]|$)/i.test(address);
  };
  var videoForFile = function(video) {
    var create = libraryPatch(video, 'plugins.video.create_video', 'an address of a video file goes into a video',
                              function(element, address, width, height, align, file, update) {
      if (!update && /^iframe$/i.test(element.nodeName) && !framed(address)) {
        arguments[0] = this.plugins.video.createVideoTag.call(this);
      }
      return create.apply(this, arguments);
    });
  };
  // The frames and videos, and the sounds, go in as the pictures do.
  var patchMedia = function(core, name, selector, wrapName) {
    var plugin = core.plugins[name];
    if (plugin && plugin.contentEntry) {
      return;
    }
    if (plugin) {
      plugin.contentEntry = true;
    }
    keepTyped(plugin, name);
    if (name === 'video') {
      videoForFile(plugin);
    }
    var check = libraryPatch(plugin, 'plugins.' + name + '.checkFileInfo', 'what it wraps stays where it stood',
                             function() {
      standApartAll(this.util, this.context.element.wysiwyg, selector);
      return check.apply(this, arguments);
    });
    var wrap = libraryPatch(plugin, 'plugins.' + name + '.' + wrapName, 'its wrapper goes where the element stood',
                            function(element) {
      if (!element) {
        return wrap.apply(this, arguments);
      }
      var core = this;
      var args = arguments;
      var result = inPlace(this.util, element, function() {
        return wrap.apply(core, args);
      });
      if (plugin.setAlign) {
        aligned(this, name);
      }
      return result;
    });
  };
  var patchImage = function(image) {
    if (image && image.contentEntry) {
      return;
    }
    if (image) {
      image.contentEntry = true;
    }
    // The plug-in sizes a picture new to the editing area from its own data and its style only: a size the page
    // gave in attributes goes into the style first, on every road in.
    var check = libraryPatch(image, 'plugins.image.checkFileInfo',
                             'a picture keeps its size and its place, however it loaded', function() {
      var area = this.context.element.wysiwyg;
      var pictures = area.querySelectorAll('img:not([data-index])');
      for (var i = 0; i < pictures.length; i++) {
        var element = pictures[i];
        ['width', 'height'].forEach(function(side) {
          var size = pictureSize(element, side);
          if (size) {
            element.style[side] = size;
          }
        });
      }
      standApartAll(this.util, area, 'img:not([data-index])');
      // The plug-in sets a picture up from its natural size when it has loaded by then and leaves the size open when
      // not, so the same page came out two ways, as the picture came from the cache or not. It sees each picture
      // new to it as not loaded yet, also the copies it makes of one: the page's own size, or none, whenever it
      // loads.
      var entering = 'data-entering';
      for (var p = 0; p < pictures.length; p++) {
        pictures[p].setAttribute(entering, '');
      }
      var prototype = HTMLImageElement.prototype;
      var shadowed = ['naturalWidth', 'naturalHeight', 'width', 'height'].map(function(property) {
        var own = Object.getOwnPropertyDescriptor(prototype, property);
        var side = property.replace(/^natural/, '').toLowerCase();
        Object.defineProperty(prototype, property, {
          configurable: true,
          enumerable: own.enumerable,
          set: own.set,
          get: function() {
            var unknown = this.hasAttribute(entering) && (property !== side || !this.hasAttribute(side));
            return unknown ? 0 : own.get.call(this);
          }
        });
        return {property: property, own: own};
      });
      try {
        return check.apply(this, arguments);
      } finally {
        shadowed.forEach(function(shadow) {
          Object.defineProperty(prototype, shadow.property, shadow.own);
        });
        var marked = area.querySelectorAll('img[' + entering + ']');
        for (var m = 0; m < marked.length; m++) {
          marked[m].removeAttribute(entering);
        }
      }
    });
    keepTyped(image, 'image');
    // A linked picture the library puts in its place as it came in makes its link again from the link dialog's
    // state, which belongs to the last dialog shown: the link keeps every attribute it had. The library's mark of
    // a picture's link stays for the library (see the content road).
    var update = libraryPatch(image, 'plugins.image.update_image', 'a linked picture keeps its link as it came',
                              function(init) {
      var context = this.context.image;
      var before = init && context._linkElement ? Array.prototype.map.call(context._linkElement.attributes,
        function(attribute) { return [attribute.name, attribute.value]; }) : null;
      // A picture without a link comes in without one, whatever link the dialog's state last held.
      if (init && !context._linkElement && context.anchorCtx) {
        context.anchorCtx.linkValue = '';
      }
      var core = this;
      var args = arguments;
      var result = !init || context._container ? update.apply(this, arguments) : inPlace(this.util, context._element,
        function() { return update.apply(core, args); });
      if (init) {
        aligned(this, 'image');
      }
      var link = context._linkElement;
      if (before && link) {
        Array.prototype.slice.call(link.attributes).forEach(function(attribute) {
          if (attribute.name !== 'data-image-link') {
            link.removeAttribute(attribute.name);
          }
        });
        before.forEach(function(attribute) {
          link.setAttribute(attribute[0], attribute[1]);
        });
      }
      return result;
    });
    var render = libraryPatch(image, 'plugins.image.onRender_imgUrl', 'a picture address the editor will not show is refused',
                              function() {
      var address = this.context.image._v_src._linkValue;
      if (address && !takenPicture(address)) {
        this.closeLoading();
        this.notice.open.call(this, '%REFUSED%');
        return false;
      }
      closeRefusal(this);
      return render.apply(this, arguments);
    });
  };

  Object.assign(contentEntryParts, {
    patchAnchor: patchAnchor,
    keptLink: keptLink,
    closeRefusal: closeRefusal,
    patchMedia: patchMedia,
    patchImage: patchImage
  });
})();
