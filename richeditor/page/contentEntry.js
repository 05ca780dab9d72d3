options.plugins.push((function() {
  // The library's own whitelists, asked about one name at a time.
  var allows = function(pattern, name) {
    var probe = name + '=""';
    pattern.lastIndex = 0;
    var found = probe.match(pattern);
    return !!found && found.indexOf(probe) >= 0;
  };
  var dropsTag = function(pattern, name) {
    pattern.lastIndex = 0;
    return ('<' + name + '>').replace(pattern, '') === '';
  };
  var inline = /^(a|abbr|b|bdi|bdo|cite|code|data|del|dfn|em|font|i|img|ins|kbd|label|mark|q|s|samp|small|span|strike|strong|sub|sup|time|u|var|wbr)$/;
  var isInline = function(node) {
    return !!node && (node.nodeType === 3 || (node.nodeType === 1 && inline.test(node.localName)));
  };
  var unwrap = function(element) {
    var parent = element.parentNode;
    while (element.firstChild) {
      parent.insertBefore(element.firstChild, element);
    }
    parent.removeChild(element);
  };
  var rename = function(element, name) {
    var renamed = element.ownerDocument.createElement(name);
    for (var i = 0; i < element.attributes.length; i++) {
      renamed.setAttribute(element.attributes[i].name, element.attributes[i].value);
    }
    while (element.firstChild) {
      renamed.appendChild(element.firstChild);
    }
    element.parentNode.replaceChild(renamed, element);
  };
  // A size the page gave a picture, frame or video, as an attribute (pixels or percent) or in its style.
  var pictureSize = function(element, side) {
    var value = (element.getAttribute(side) || '').trim();
    if (/^\d+(\.\d+)?$/.test(value)) {
      value += 'px';
    }
    return /^\d+(\.\d+)?(px|%)$/.test(value) ? value : element.style[side];
  };

  // Inside a preformatted block, where every blank and line end is text.
  var preformatted = function(node) {
    for (var parent = node.parentNode; parent && parent.nodeType === 1; parent = parent.parentNode) {
      if (parent.localName === 'pre') {
        return true;
      }
    }
    return false;
  };
  // A picture, frame or video, or a link around one, which the library sets apart in a wrapper of its own.
  var isMedia = function(util, node) {
    return util.isMedia(node) || (util.isAnchor(node) && util.isMedia(node.firstElementChild));
  };
  // Text and inline elements that stand together at the top go into one paragraph, as a browser shows them: the
  // library would make a paragraph of each piece and drop the blanks between them. A picture among them stays
  // where it is, between the paragraphs before and after it.
  var gatherLines = function(util, fragment, tag) {
    var run = [];
    var close = function() {
      var words = run.some(function(node) {
        return node.nodeType !== 3 || /[^\t\n\f\r ]/.test(node.data);
      });
      if (words) {
        var line = fragment.ownerDocument.createElement(tag);
        fragment.insertBefore(line, run[0]);
        run.forEach(function(node) {
          line.appendChild(node);
        });
        if (line.firstChild.nodeType === 3) {
          line.firstChild.data = line.firstChild.data.replace(/^[\t\n\f\r ]+/, '');
        }
        if (line.lastChild.nodeType === 3) {
          line.lastChild.data = line.lastChild.data.replace(/[\t\n\f\r ]+$/, '');
        }
      }
      run = [];
    };
    for (var node = fragment.firstChild, next; node; node = next) {
      next = node.nextSibling;
      if ((isInline(node) || util.isBreak(node)) && !isMedia(util, node)) {
        run.push(node);
      } else {
        close();
      }
    }
    close();
  };

  // What the library's conversions did with patterns on HTML text, done on parsed nodes: an attribute value can no
  // longer end early, so nothing in one becomes an attribute of its own. Blanks between inline elements stay, and
  // so does the size of a picture. The nodes belong to a document without scripts until they are written out.
  var convert = function(core, html, lowLevel, whitelist) {
    var options = core.options;
    var util = core.util;
    var tags = core._htmlCheckWhitelistRegExp;
    var textTags = options._textTagsMap;
    var comments = options._editorTagsWhitelist.indexOf('//') > -1;
    var body = core._parser.parseFromString(html, 'text/html').body;
    var fragment = body.ownerDocument.createDocumentFragment();
    while (body.firstChild) {
      fragment.appendChild(body.firstChild);
    }
    var dropped = !whitelist ? null : typeof whitelist === 'string' ? util.createTagsWhitelist(whitelist) : whitelist;

    var walker = body.ownerDocument.createTreeWalker(fragment, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_COMMENT);
    var nodes = [];
    while (walker.nextNode()) {
      nodes.push(walker.currentNode);
    }
    // Inner nodes first, so an element unwrapped or renamed holds nodes already done.
    for (var i = nodes.length - 1; i >= 0; i--) {
      var node = nodes[i];
      if (node.nodeType === 8) {
        if (!comments) {
          node.parentNode.removeChild(node);
        }
        continue;
      }
      var name = node.localName;
      if (/^(script|style|meta|link)$/.test(name) || (name.indexOf(':') > 0 && !node.firstElementChild)) {
        node.parentNode.removeChild(node);
        continue;
      }
      if (!tags.test(name) || (dropped && dropsTag(dropped, name))) {
        unwrap(node);
        continue;
      }
      var pattern = core._attributesTagsWhitelist[name] || core._attributesWhitelistRegExp;
      // The size of a picture, frame or video stays in its attributes for the library's plug-in (see patchImage; the
      // video plug-in reads them). A size only in the style moves there only where the style goes: written as
      // attributes as well, it would come back from every trip through the code view with attributes it did not have.
      var picture = /^(img|iframe|video)$/.test(name);
      if (picture) {
        var styleStays = !lowLevel || allows(pattern, 'style');
        ['width', 'height'].forEach(function(side) {
          var size = pictureSize(node, side);
          if (size && (node.hasAttribute(side) || !styleStays)) {
            node.setAttribute(side, size);
          }
        });
      }
      var attributes = Array.prototype.slice.call(node.attributes);
      for (var a = 0; a < attributes.length; a++) {
        var attribute = attributes[a].name;
        var keep = allows(pattern, attribute) || (attribute === 'id' && (!lowLevel || name === 'a')) ||
          (attribute === 'style' && (!lowLevel || name === 'span')) ||
          (picture && (attribute === 'width' || attribute === 'height'));
        if (keep && lowLevel && attribute === 'class' && !/^(__se__|se-|katex)/.test(attributes[a].value)) {
          keep = false;
        }
        if (!keep) {
          node.removeAttribute(attribute);
        }
      }
      if (typeof textTags[name] === 'string' && textTags[name] !== name) {
        rename(node, textTags[name]);
      }
    }

    // Blank text only between two pieces of inline content means anything; between blocks it is layout, and so are
    // the blanks at the side of a text that touches a block (the code view writes a line end and an indent there). In
    // a preformatted block every blank is text.
    var texts = [];
    walker = body.ownerDocument.createTreeWalker(fragment, NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
      if (!preformatted(walker.currentNode)) {
        texts.push(walker.currentNode);
      }
    }
    // The code view puts a picture on a line of its own, also inside the link around it: the link of a picture in
    // the library's figure holds the picture alone.
    texts = texts.filter(function(text) {
      var link = text.parentNode;
      if (/^[\t\n\f\r ]+$/.test(text.data) && link.localName === 'a' && link.parentNode &&
          link.parentNode.localName === 'figure') {
        link.removeChild(text);
        return false;
      }
      return true;
    });
    var between = function(node, sibling) {
      var next = node[sibling];
      return next ? isInline(next) : node.parentNode.nodeType === 1 && isInline(node.parentNode);
    };
    var block = function(node) {
      return !!node && node.nodeType === 1 && !isInline(node) && node.localName !== 'br';
    };
    texts.forEach(function(text) {
      if (/^[\t\n\f\r ]+$/.test(text.data)) {
        if (!between(text, 'previousSibling') || !between(text, 'nextSibling')) {
          text.parentNode.removeChild(text);
        }
        return;
      }
      if (block(text.previousSibling)) {
        text.data = text.data.replace(/^[\t\n\f\r ]+/, '');
      }
      if (block(text.nextSibling)) {
        text.data = text.data.replace(/[\t\n\f\r ]+$/, '');
      }
    });

    try {
      util._consistencyCheckOfHTML(fragment, core._htmlCheckWhitelistRegExp, lowLevel);
    } catch (error) {
      console.warn('[content entry] consistency check: ' + error);
    }
    if (core.managedTagsInfo && core.managedTagsInfo.query) {
      var managed = fragment.querySelectorAll(core.managedTagsInfo.query);
      for (var m = 0; m < managed.length; m++) {
        var classes = [].slice.call(managed[m].classList);
        for (var c = 0; c < classes.length; c++) {
          var init = core.managedTagsInfo.map[classes[c]];
          if (init) {
            init(managed[m]);
            break;
          }
        }
      }
    }

    var top = fragment.childNodes;
    var requireFormat = !lowLevel;
    for (var t = 0; lowLevel && t < top.length; t++) {
      var element = top[t];
      if (element.nodeType === 1 && !util.isTextStyleElement(element) && !util.isBreak(element) &&
          !util._disallowedTags(element)) {
        requireFormat = true;
      }
    }
    if (requireFormat) {
      gatherLines(util, fragment, options.defaultTag);
    }
    var out = '';
    for (var n = 0; n < top.length; n++) {
      out += core._makeLine(top[n], requireFormat);
    }
    out = out.trim();
    if (!out && !lowLevel) {
      return '<' + options.defaultTag + '><br></' + options.defaultTag + '>';
    }
    return out;
  };

  // The library writes a line end after each line break of a preformatted block and indents the elements in it,
  // and the host reads each line end in one as a line break, so every trip through the code view added to the
  // block. A block's contents go into the code view as the page has them instead, a line break as a line end.
  var codeViewText = function(core, write, html) {
    var source = typeof html === 'string' ? document.createRange().createContextualFragment(html) : html;
    if (!source.querySelector('pre')) {
      return write.call(core, html);
    }
    var copy = source.cloneNode(true);
    var mark;
    do {
      mark = 'pre' + Math.random().toString(36).slice(2) + 'x';
    } while (source.textContent.indexOf(mark) >= 0);
    var blocks = [];
    Array.prototype.forEach.call(copy.querySelectorAll('pre'), function(block) {
      if (!copy.contains(block)) {
        return;
      }
      var text = block.cloneNode(true);
      Array.prototype.forEach.call(text.querySelectorAll('br'), function(lineBreak) {
        lineBreak.parentNode.replaceChild(document.createTextNode('\n'), lineBreak);
      });
      blocks.push(text.innerHTML);
      block.textContent = mark + (blocks.length - 1) + mark;
    });
    return write.call(core, copy).replace(new RegExp(mark + '(\\d+)' + mark, 'g'), function(found, index) {
      return blocks[index];
    });
  };

  // A link keeps the address typed into the dialog; the library makes one that is not a web, mail or anchor address
  // absolute against the editor's own page file.
  var patchAnchor = function(anchor) {
    if (!anchor || anchor.contentEntry) {
      return;
    }
    anchor.contentEntry = true;
    var preview = anchor.setLinkPreview;
    anchor.setLinkPreview = function(context, value) {
      preview.apply(this, arguments);
      var own = this.context.anchor.host + '/';
      if (value && context.linkValue.indexOf(own) === 0 && value.indexOf(own) !== 0) {
        context.linkValue = context.preview.textContent = value;
      }
    };
    var on = anchor.on;
    anchor.on = function(context, update) {
      on.apply(this, arguments);
      if (update && context.linkAnchor) {
        var href = context.linkAnchor.getAttribute('href') || '';
        context.urlInput.value = href;
        anchor.setLinkPreview.call(this, context, href);
      }
    };
    // The library writes the link's text (or its address) into an "alt" of the link, which a link does not have:
    // the link keeps the one it had, or none.
    var updateAnchor = anchor.updateAnchor;
    anchor.updateAnchor = function(element) {
      var alt = element.getAttribute('alt');
      updateAnchor.apply(this, arguments);
      if (alt === null) {
        element.removeAttribute('alt');
      } else {
        element.setAttribute('alt', alt);
      }
    };
    var setCtx = anchor.setCtx;
    anchor.setCtx = function(element, context) {
      setCtx.apply(this, arguments);
      if (element) {
        context.linkValue = element.getAttribute('href') || '';
      }
    };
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
    var moved = taken(util, media);
    var line = moved && util.getFormatElement(moved, null);
    if (!line || moved === line || util.isListCell(line) || util.isCell(line)) {
      return;
    }
    var parent = line.parentNode;
    var after = document.createRange();
    after.setStartAfter(moved);
    after.setEnd(line, line.childNodes.length);
    var rest = line.cloneNode(false);
    rest.removeAttribute('id');
    rest.appendChild(after.extractContents());
    moved.parentNode.removeChild(moved);
    parent.insertBefore(moved, line.nextSibling);
    parent.insertBefore(rest, moved.nextSibling);
    [line, rest].forEach(function(part) {
      if (!/[^\t\n\f\r ]/.test(part.textContent) && !part.querySelector('img, iframe, video, audio, canvas')) {
        parent.removeChild(part);
      }
    });
  };
  var standApartAll = function(util, area, selector) {
    Array.prototype.forEach.call(area.querySelectorAll(selector), function(media) {
      standApart(util, media);
    });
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
  // The frames and videos, and the sounds, go in as the pictures do.
  var patchMedia = function(core, name, selector, wrapName) {
    var plugin = core.plugins[name];
    if (!plugin || plugin.contentEntry) {
      return;
    }
    plugin.contentEntry = true;
    var check = plugin.checkFileInfo;
    plugin.checkFileInfo = function() {
      standApartAll(this.util, this.context.element.wysiwyg, selector);
      return check.apply(this, arguments);
    };
    var wrap = plugin[wrapName];
    plugin[wrapName] = function(element) {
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
    };
  };
  var patchImage = function(image) {
    if (!image || image.contentEntry) {
      return;
    }
    image.contentEntry = true;
    // The plug-in sizes a picture new to the editing area from its own data and its style only: a size the page
    // gave in attributes goes into the style first, on every road in.
    var check = image.checkFileInfo;
    image.checkFileInfo = function() {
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
        standApart(this.util, element);
      }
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
    };
    // The address as typed, as for links: the library writes a "/" before one without "://" (a data: one too).
    var preview = image._onLinkPreview;
    image._onLinkPreview = function(context, protocol, e) {
      preview.apply(this, arguments);
      var value = e.target.value.trim();
      if (!protocol && value.indexOf('://') === -1) {
        context._linkValue = this.textContent = value;
      }
    };
    // A linked picture the library puts in its place as it came in makes its link again from the link dialog's
    // state, which belongs to the last dialog shown: the link keeps every attribute it had. The library's mark of
    // a picture's link stays for the library (see the content road).
    var update = image.update_image;
    image.update_image = function(init) {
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
    };
    var render = image.onRender_imgUrl;
    image.onRender_imgUrl = function() {
      var address = this.context.image._v_src._linkValue;
      if (address && !takenPicture(address)) {
        this.closeLoading();
        this.notice.open.call(this, '%REFUSED%');
        return false;
      }
      return render.apply(this, arguments);
    };
  };

  return {
    name: 'contentEntry',
    // Run by the library's set-up for a plug-in that checks file information, before the starting content goes in.
    add: function(core) {
      if (core.contentEntry) {
        return;
      }
      core.contentEntry = true;
      core.convertContentsForEditor = function(contents) {
        return convert(this, contents, false, null);
      };
      core.cleanHTML = function(html, whitelist) {
        return convert(this, html, true, whitelist);
      };
      // The library's append walks the live list of the converted elements while it moves them, so it takes
      // every other one.
      var append = core.functions.appendContents;
      core.functions.appendContents = function(contents) {
        if (core._variable.isCodeView) {
          return append.apply(this, arguments);
        }
        var held = document.createElement('div');
        held.innerHTML = core.convertContentsForEditor(contents);
        var area = core.context.element.wysiwyg;
        while (held.firstElementChild) {
          area.appendChild(held.firstElementChild);
        }
        core.history.push(false);
      };
      var codeView = core.convertHTMLForCodeView;
      core.convertHTMLForCodeView = function(html) {
        return codeViewText(this, codeView, html);
      };
      var addModule = core.addModule;
      core.addModule = function() {
        var result = addModule.apply(this, arguments);
        patchAnchor(this.plugins.anchor);
        return result;
      };
      patchAnchor(core.plugins.anchor);
      patchImage(core.plugins.image);
      patchMedia(core, 'video', 'iframe, video', '_update_videoCover');
      patchMedia(core, 'audio', 'audio', 'updateCover');
      // Links made in the link dialog, and a picture's link, go into the editing area without the host's clean-up,
      // so a link address it would drop is refused here, with a message, before the dialog's own handler puts the
      // link in; the body stays as it was.
      core.context.element.topArea.addEventListener('submit', function(e) {
        var callers = core.context.anchor ? core.context.anchor.caller : {};
        var refused = Object.keys(callers).some(function(name) {
          var typed = callers[name];
          return e.target.contains(typed.urlInput) && !keptLink(typed.linkValue);
        });
        if (!refused) {
          return;
        }
        e.preventDefault();
        e.stopPropagation();
        core.plugins.dialog.close.call(core);
        core.notice.open.call(core, '%LINKREFUSED%');
      }, true);
    },
    checkFileInfo: function() {},
    resetFileInfo: function() {}
  };
})());
