(function () {
  function css2json(css) {
    var s = {};
    for (var i = 0; i < css.length; i++) {
      var value = css.getPropertyValue(css[i]);
      if (value !== 'inherit') s[css[i].toLowerCase()] = value;
    }
    return s;
  }
  function transferAll(root) {
    var matched = new Map();
    for (var i = 0; i < document.styleSheets.length; i++) {
      var rules = [];
      try {
        rules = document.styleSheets[i].cssRules || [];
      } catch (e) {
      }
      for (var r = 0; r < rules.length; r++) {
        if (!rules[r].selectorText) continue;
        try {
          var found = root.querySelectorAll(rules[r].selectorText);
        } catch (e) {
          continue;
        }
        for (var f = 0; f < found.length; f++) {
          if (!matched.has(found[f])) matched.set(found[f], []);
          matched.get(found[f]).push(rules[r].style);
        }
      }
    }
    matched.forEach(function (styles, element) {
      var o = {};
      for (var s = 0; s < styles.length; s++) $.extend(o, css2json(styles[s]));
      $(element).css($.extend(o, css2json(element.style)));
    });
  }
  var $element = $(editor.getContext().element.wysiwyg).clone().removeClass('sun-editor-editable').addClass('sun-editor-inline').appendTo($('body'));
  transferAll($element[0]);
  // The page's classes that the editing area writes in a form of its own go out as the page had them, once no
  // rule of the editor's can take them.
  var entry = editor.core.plugins.contentEntry;
  if (entry && entry.writtenAsThePagesOwn) entry.writtenAsThePagesOwn($element[0]);
  var result = $element.html();
  $element.detach();
  return result;
})();
