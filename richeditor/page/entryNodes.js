// What the parts of the content entry plug-in share about the nodes that come in: which are inline, blocks or parts
// of a drawing, which hold something, how a line is parted at an element, and the page's classes in the editing
// area's form. Opens the page object "contentEntryParts", which the elements' conversions (entryElements.js), the
// library's passes (bodyPasses.js), the link targets (linkTargets.js), the conversion (entryConversion.js) and the
// media dialogs' patches (mediaDialogs.js) fill in, in that order, and from which the plug-in (contentEntry.js) is
// made.
window.contentEntryParts = (function() {
  // The classes the library gives what is selected or copied for the moment: the editor's, never the page's.
  var momentClasses = ['se-table-selected-cell', 'se-component-copy'];
  // The classes the editor's page gives its own parts (the library's, the code view's, the toolbar's icons), and the
  // words the library tells its own elements by wherever they stand in a class name. On the page's elements they
  // would act as the editor's: hide a paragraph, lay the code view's boxes over the text, make a line the library's
  // own element. In the editing area such a class of the page's is written in a form of its own, a prefix and each
  // "-" doubled, which none of those selects or holds; every way out writes it back as the page had it. The
  // library's classes in their own places stay its own: a wrapper of a picture, frame, video or sound around its
  // figure, the size and layout of a table.
  var pageFormPrefix = 'lumivra-page-';
  var pageFormSelector = '[class*="' + pageFormPrefix + '"]';
  var editorsClass = /^(se-|sun-editor|CodeMirror|cm-|fa-|sr-only)|^fa[bdlrs]?$|se-component|se-wrapper|se-container/;
  // Whether a child element of the element passes the test, found through its siblings. A document with a list of an
  // element's children that it keeps up to date (children, getElementsByTagName) walks every element above at each
  // later change to it until the list is collected: in a body nested deep each change cost the depth.
  var someChild = function(element, test) {
    for (var child = element.firstElementChild; child; child = child.nextElementSibling) {
      if (test(child)) {
        return true;
      }
    }
    return false;
  };
  var librarysPlace = function(name, element) {
    if (/^se-(component|image-container|video-container|audio-container)$/.test(name)) {
      return element.localName === 'div' && someChild(element, function(child) {
        return child.localName === 'figure' && !!child.querySelector('img, iframe, video, audio');
      });
    }
    return element.localName === 'table' && /^se-table-(size-(auto|100)|layout-(auto|fixed))$/.test(name);
  };
  // The page's class a name in the page's form stands for, or null for any other name.
  var pageClass = function(name) {
    if (name.indexOf(pageFormPrefix) !== 0) {
      return null;
    }
    var doubled = name.slice(pageFormPrefix.length);
    var written = doubled.replace(/--/g, '-');
    return doubled.replace(/--/g, '').indexOf('-') < 0 && editorsClass.test(written) ? written : null;
  };
  var renameClasses = function(element, rename) {
    var names = Array.prototype.slice.call(element.classList);
    var renamed = names.map(rename);
    if (renamed.some(function(name, i) { return name !== names[i]; })) {
      element.setAttribute('class', renamed.join(' '));
    }
  };
  // On the way in. A name in the page's form (a copy of the editing area's own) is taken as it stands.
  var pageForm = function(element) {
    renameClasses(element, function(name) {
      return editorsClass.test(name) && !librarysPlace(name, element) ? pageFormPrefix + name.replace(/-/g, '--')
                                                                     : name;
    });
  };
  // On the way out, for the element and every one in it.
  var writtenAsThePagesOwn = function(root) {
    var found = Array.prototype.slice.call(root.querySelectorAll(pageFormSelector));
    if (root.matches && root.matches(pageFormSelector)) {
      found.push(root);
    }
    found.forEach(function(element) {
      renameClasses(element, function(name) {
        return pageClass(name) || name;
      });
    });
  };
  var inline = /^(a|abbr|b|bdi|bdo|cite|code|data|del|dfn|em|font|i|img|ins|kbd|label|mark|q|s|samp|small|span|strike|strong|sub|sup|time|u|var|wbr)$/;
  // The same names as a selector, a drawing's among them, to find the elements isInline may answer for.
  var inlineNames = inline.source.replace(/^\^\(|\)\$$/g, '').split('|').concat('svg').join(', ');
  var svgNamespace = 'http://www.w3.org/2000/svg';
  // A drawing stands in its line as a picture does.
  var isInline = function(node) {
    return !!node && (node.nodeType === 3 || (node.nodeType === 1 && (inline.test(node.localName) ||
      (node.localName === 'svg' && node.namespaceURI === svgNamespace))));
  };
  var unwrap = function(element) {
    var parent = element.parentNode;
    while (element.firstChild) {
      parent.insertBefore(element.firstChild, element);
    }
    parent.removeChild(element);
  };
  // Parts the line at an element inside it, as the page's parser parts a paragraph at a block: the element stands
  // after the line, and what followed it in the line after the element, in a copy of the line without its id.
  // Answers that copy. What follows the element moves by hand, each element it stood in copied as a range's
  // extraction copies it: a range stays attached to its document until it is collected, and the document updates
  // every one attached at each change, so a range for each of many pictures made each change cost as many steps.
  var partLine = function(line, element) {
    var rest = line.cloneNode(false);
    rest.removeAttribute('id');
    var moved = null;
    for (var at = element; at !== line; at = at.parentNode) {
      var copy = at.parentNode === line ? rest : at.parentNode.cloneNode(false);
      if (moved) {
        copy.appendChild(moved);
      }
      while (at.nextSibling) {
        copy.appendChild(at.nextSibling);
      }
      moved = copy;
    }
    line.parentNode.insertBefore(rest, line.nextSibling);
    line.parentNode.insertBefore(element, rest);
    return rest;
  };
  // A size the page gave a picture, frame or video, as an attribute (pixels or percent) or in its style.
  var pictureSize = function(element, side) {
    var value = (element.getAttribute(side) || '').trim();
    if (/^\d+(\.\d+)?$/.test(value)) {
      value += 'px';
    }
    return /^\d+(\.\d+)?(px|%)$/.test(value) ? value : element.style[side];
  };

  // An empty link with an address stays, though the library removes an empty inline element: a page's style sheet
  // may show it (a mark beside a heading that links to the heading).
  var emptyLink = function(util, node) {
    return util.isAnchor(node) && node.hasAttribute('href') && !node.firstChild;
  };

  // A picture, frame or video, or a link around one, which the library sets apart in a wrapper of its own.
  var isMedia = function(util, node) {
    return util.isMedia(node) || (util.isAnchor(node) && util.isMedia(node.firstElementChild));
  };
  // The elements the code view writes on lines of their own, their content on lines between their tags.
  var codeViewLines =
    /^(BLOCKQUOTE|PRE|TABLE|THEAD|TBODY|TR|TH|TD|OL|UL|IMG|IFRAME|VIDEO|AUDIO|FIGURE|FIGCAPTION|HR|BR|CANVAS|SELECT)$/i;
  // Kept elements whose content is one line, in which a block given up parts the line with a line break.
  var line = /^(li|p|h[1-6]|pre|summary)$/;
  var isBlock = function(node) {
    return !!node && node.nodeType === 1 && !isInline(node) && node.localName !== 'br' && !inDrawing(node);
  };
  var meaningful = function(node) {
    return node.nodeType === 1 || (node.nodeType === 3 && /[^\t\n\f\r ]/.test(node.data));
  };
  // A part of a drawing (see keepDrawing).
  var inDrawing = function(node) {
    return node.nodeType === 1 && node.namespaceURI === svgNamespace;
  };

  return {
    momentClasses: momentClasses,
    pageFormSelector: pageFormSelector,
    pageForm: pageForm,
    writtenAsThePagesOwn: writtenAsThePagesOwn,
    inlineNames: inlineNames,
    svgNamespace: svgNamespace,
    isInline: isInline,
    someChild: someChild,
    unwrap: unwrap,
    partLine: partLine,
    pictureSize: pictureSize,
    emptyLink: emptyLink,
    isMedia: isMedia,
    codeViewLines: codeViewLines,
    line: line,
    isBlock: isBlock,
    meaningful: meaningful,
    inDrawing: inDrawing
  };
})();
