// The library's passes over what comes in, done again: its consistency pass, in time linear in the body however deep
// it is nested, and the code view's text, written from the page's nodes; with what an emptied body is. Adds its part
// to "contentEntryParts" (entryNodes.js).
(function() {
  var isInline = contentEntryParts.isInline;
  var partLine = contentEntryParts.partLine;
  var codeViewLines = contentEntryParts.codeViewLines;
  var someChild = contentEntryParts.someChild;

  // A line, or a part of one, that holds nothing a reader sees: no text, picture, frame, video, sound, canvas, table,
  // rule or drawing.
  var showsNothing = function(util, line) {
    return util.onlyZeroWidthSpace(line.textContent) &&
      !(line.querySelector && line.querySelector('img, iframe, video, audio, canvas, table, hr, svg'));
  };
  // What deleting the whole body leaves: nothing a reader sees, in the shell of its first block (an empty list item,
  // heading or preformatted block, or a line with an id) rather than empty lines of a new body's kind. What goes in
  // takes the place of the shell, as in a new body, so a copy of the whole body pasted back stands as it was copied,
  // with its ids.
  var emptiedBody = function(core) {
    var area = core.context.element.wysiwyg;
    return showsNothing(core.util, area) && someChild(area, function(line) {
      return line.localName !== core.options.defaultTag || !!line.id || !!line.querySelector('[id]');
    });
  };

  // A list item outside a list: the library's consistency pass moves an item whose parent is not a list in front
  // of a child of its own, which fails and ends the pass when it has one and, when it is empty, appends it to its
  // parent again and again for good. A browser shows such items as a list's, so each run of them goes into a list,
  // which stands apart from its paragraph as a list written there does when the page reads it.
  var gatherItems = function(util, fragment) {
    var items = fragment.querySelectorAll('li');
    for (var i = 0; i < items.length; i++) {
      if (util.isList(items[i].parentNode)) {
        continue;
      }
      var list = items[i].ownerDocument.createElement('ul');
      items[i].parentNode.insertBefore(list, items[i]);
      // Each item is taken out before it goes into the list: moved from one place in the body to another, the engine
      // makes sure it is not put inside itself by walking up from the list to the top.
      while (util.isListCell(list.nextSibling)) {
        var item = list.nextSibling;
        item.parentNode.removeChild(item);
        list.appendChild(item);
      }
      var line = list.parentNode;
      while (isInline(line)) {
        line = line.parentNode;
      }
      if (line.localName === 'p') {
        // What is left empty on either side goes in the pass.
        partLine(line, list);
      }
    }
  };

  // The node's nearest holder (itself included) that the test takes, or null when the walk up meets a node the stop
  // test takes first, as the library's getParentElement finds it; answered for many nodes of one tree at once: each
  // node asked about, and each passed on the way up, keeps its answer, so that no node is walked past twice. Asking
  // each node walks up the whole depth every time, which cost the square of the depth.
  var nearestHolders = function(test, stop) {
    var known = new Map();
    return function(node) {
      var passed = [];
      var answer = null;
      for (var at = node; at; at = at.parentNode) {
        if (known.has(at)) {
          answer = known.get(at);
          break;
        }
        passed.push(at);
        if (test(at)) {
          answer = at;
          break;
        }
        if (stop && stop(at)) {
          break;
        }
      }
      passed.forEach(function(on) {
        known.set(on, answer);
      });
      return answer;
    };
  };

  // The library's consistency pass (util._consistencyCheckOfHTML of SunEditor 2.41.3), step for step, where it cost
  // the square of the depth of a body nested deep: each element asked for a holder of the library's own (a formula)
  // or a component around it by walking up to the top, and each cell without a line around its content had that
  // content written out and read again, with every such cell in it, though those had gone from the body when the
  // cell around them was rewritten. The answers come from walks up shared by all (nearestHolders, while nothing
  // moves), a cell no longer in the body is left as it is, which changes nothing in the body, and an empty cell gets
  // the line with a break the library writes into it without the writing and reading.
  var consistencyCheck = function(util, fragment, whitelist, lowLevel) {
    var removeTags = [], emptyTags = [], wrongList = [], withoutFormatCells = [];
    var wysiwyg = util.isWysiwygDiv.bind(util);
    var unchecked = nearestHolders(util.isNotCheckingNode.bind(util), wysiwyg);
    var component = nearestHolders(util.isComponent.bind(util), wysiwyg);
    var wrongTags = util.getListChildNodes(fragment, function(current) {
      if (current.nodeType !== 1) {
        return false;
      }
      if (!whitelist.test(current.nodeName) && !current.firstChild && util.isNotCheckingNode(current)) {
        removeTags.push(current);
        return false;
      }
      var nrtag = !unchecked(current);
      if ((!util.isTable(current) && !util.isListCell(current)) &&
          (util.isFormatElement(current) || util.isRangeFormatElement(current) || util.isTextStyleElement(current)) &&
          !current.firstChild && nrtag) {
        emptyTags.push(current);
        return false;
      }
      if (util.isList(current.parentNode) && !util.isList(current) && !util.isListCell(current)) {
        wrongList.push(current);
        return false;
      }
      if (util.isCell(current)) {
        var fel = current.firstElementChild;
        if (!util.isFormatElement(fel) && !util.isRangeFormatElement(fel) && !util.isComponent(fel)) {
          withoutFormatCells.push(current);
          return false;
        }
      }
      return current.parentNode !== fragment && nrtag &&
        ((util.isListCell(current) && !util.isList(current.parentNode)) ||
         (lowLevel && (util.isFormatElement(current) || util.isComponent(current)) &&
          !util.isRangeFormatElement(current.parentNode) && !component(current)));
    });
    removeTags.forEach(function(tag) {
      util.removeItem(tag);
    });
    var checkTags = [];
    wrongTags.forEach(function(t) {
      var p = t.parentNode;
      if (!p || !p.parentNode) {
        return;
      }
      if (util.getParentElement(t, util.isListCell)) {
        // The library's loop here tests a bound that never changes: it ends when a move fails, and the pass with it.
        var cellChildren = t.childNodes;
        for (var j = cellChildren.length - 1; ; j--) {
          p.insertBefore(t, cellChildren[j]);
        }
      } else {
        p.parentNode.insertBefore(t, p);
        checkTags.push(p);
      }
    });
    checkTags.forEach(function(t) {
      if (util.onlyZeroWidthSpace(t.textContent.trim())) {
        util.removeItem(t);
      }
    });
    emptyTags.forEach(function(tag) {
      util.removeItem(tag);
    });
    wrongList.forEach(function(t) {
      var tp = util.createElement('LI');
      var children = t.childNodes;
      while (children[0]) {
        tp.appendChild(children[0]);
      }
      var p = t.parentNode;
      if (p) {
        p.insertBefore(tp, t);
        util.removeItem(t);
      }
    });
    // A cell is in the body while every element from it up is still in its holder: a cell rewritten before it, around
    // it, took out what held it.
    var inBody = nearestHolders(function(node) {
      return node === fragment || !node.parentNode;
    });
    withoutFormatCells.forEach(function(t) {
      if (inBody(t) !== fragment) {
        return;
      }
      // An empty cell gets the library's line with a break made in place: written out and read again, every cell
      // made the engine look up from it to the top for a form.
      if (t.textContent.trim().length === 0 && !t.firstElementChild) {
        while (t.firstChild) {
          t.removeChild(t.firstChild);
        }
        var cellLine = t.ownerDocument.createElement('div');
        cellLine.appendChild(t.ownerDocument.createElement('br'));
        t.appendChild(cellLine);
        return;
      }
      var f = util.createElement('DIV');
      f.innerHTML = t.innerHTML;
      t.innerHTML = f.outerHTML;
    });
  };

  // The text codeViewText wrote last, how many children its root had and where the text of each starts in it: what
  // the code view's return needs to make again only the blocks an edit touched.
  var codeViewLayout = null;

  // The code view's text, laid out as the library lays it out (a line and an indent for a block), with each start
  // tag written by the page's own serialiser, which reads a quoted value whole: the library cut a start tag at the
  // first ">", also one inside a value, so the rest of the tag became text and the text after it part of a value.
  // A preformatted block's contents go in as the page has them, a line break as a line end: the library wrote a line
  // end after each line break in one and indented its elements, and the host reads each line end in one as a line
  // break, so every trip through the code view added to the block.
  var codeViewText = function(core, html) {
    var util = core.util;
    var cell = /^(TH|TD)$/i;
    var step = core._variable.codeIndent * 1;
    step = step > 0 ? new Array(step + 1).join(' ') : '';
    var startTag = function(element) {
      var shallow = element.cloneNode(false).outerHTML;
      var close = '</' + element.nodeName.toLowerCase() + '>';
      return shallow.slice(-close.length).toLowerCase() === close ? shallow.slice(0, -close.length) : shallow;
    };
    var preformattedText = function(block) {
      var text = block.cloneNode(true);
      Array.prototype.forEach.call(text.querySelectorAll('br'), function(lineBreak) {
        lineBreak.parentNode.replaceChild(text.ownerDocument.createTextNode('\n'), lineBreak);
      });
      return text.innerHTML;
    };
    // The text goes out in parts joined once at the end, and the last character written is kept aside: reading it
    // from a string that grows by every element made the writing quadratic in the body.
    var parts = [];
    var last = '';
    var length = 0;
    var put = function(text) {
      if (text) {
        parts.push(text);
        last = text.charAt(text.length - 1);
        length += text.length;
      }
    };
    // Where the text of each of the root's children starts.
    var starts = [];
    var root = typeof html === 'string' ? document.createRange().createContextualFragment(html) : html;
    var write = function(element, indent) {
      var inLines = codeViewLines.test(element.nodeName);
      var elementIndent = inLines ? indent : '';
      for (var node = element.firstChild; node; node = node.nextSibling) {
        if (element === root) {
          starts.push(length);
        }
        var own = codeViewLines.test(node.nodeName);
        var br = own ? '\n' : '';
        var lineEnd = (util.isFormatElement(node) || util.isComponent(node)) && !inLines && !cell.test(element.nodeName);
        if (node.nodeType === 8) {
          put('\n<!-- ' + node.textContent.trim() + ' -->' + br);
          continue;
        }
        if (node.nodeType === 3) {
          // Between a list's items only the blanks are layout: the words a page put there are read as the list's, and
          // so is a blank between two of them.
          if (!util.isList(node.parentElement) || /[^\t\n\f\r ]/.test(node.data) ||
              (isInline(node.previousSibling) && isInline(node.nextSibling))) {
            put(util._HTMLConvertor(/^\n+$/.test(node.data) ? '' : node.data));
          }
          continue;
        }
        // Words and inline elements directly in an element written in lines stay in their line as they stand: an
        // indent or a line end beside them would come back as a blank in the words.
        var flowing = inLines && !own && isInline(node);
        var preformatted = /^PRE$/i.test(node.nodeName);
        if (!node.firstChild && !preformatted) {
          var inBlock = /^PRE$/i.test(node.parentElement.nodeName) && /^BR$/i.test(node.nodeName);
          put((/^HR$/i.test(node.nodeName) ? '\n' : '') + (inBlock || flowing ? '' : elementIndent) + node.outerHTML + br);
          continue;
        }
        var tagIndent = !flowing && (elementIndent || own) ? indent : '';
        put((lineEnd ? '\n' : inLines ? '' : br) + tagIndent + startTag(node) + br);
        if (preformatted) {
          put(preformattedText(node));
        } else {
          write(node, indent + step);
          put(last === '\n' ? tagIndent : '');
        }
        put('</' + node.nodeName.toLowerCase() + '>' +
            (lineEnd || own || (inLines && !flowing) || cell.test(node.nodeName) ? '\n' : ''));
      }
    };
    write(root, '');
    var whole = parts.join('');
    var text = whole.trim() + '\n';
    var lead = whole.length - whole.trimStart().length;
    codeViewLayout = {
      count: root.childNodes.length,
      text: text,
      starts: starts.map(function(start) {
        return Math.min(Math.max(start - lead, 0), text.length);
      })
    };
    return text;
  };

  Object.assign(contentEntryParts, {
    showsNothing: showsNothing,
    emptiedBody: emptiedBody,
    gatherItems: gatherItems,
    consistencyCheck: consistencyCheck,
    codeViewText: codeViewText,
    lastCodeViewLayout: function() {
      return codeViewLayout;
    }
  });
})();
