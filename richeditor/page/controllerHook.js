libraryPatch(editor, 'editor.showController', 'a controller stays inside the page', function(name, controllers, core) {
  var controller = null;
  for (var i = 0; i < controllers.length && !controller; i++) {
    if (controllers[i] && controllers[i].nodeType === 1) {
      controller = controllers[i];
    }
  }
  if (!controller) {
    return;
  }
  var $controller = $(controller);
  var offset = $controller.offset();
  var width = $controller.outerWidth();
  var height = $controller.outerHeight();
  var documentWidth = $(document).width();
  var documentHeight = $(document).height();
  if (offset.left < 0) {
    controller.style.left = '0px';
  } else if (offset.left + width > documentWidth) {
    controller.style.left = (documentWidth - width) + 'px';
  }
  if (offset.top < 0) {
    controller.style.top = '0px';
  } else if (offset.top + height > documentHeight) {
    controller.style.top = (documentHeight - height) + 'px';
  }
});
// The link's pop-up opens for the user's own click or key in a link, not for the caret the program puts at the body's
// start (the Open, and the focus the host gives the body): in a link starting the first line, the pop-up stood over
// the next line, where a click meant for that line landed on the pop-up's link, and what the user then typed or
// pasted went nowhere.
(function() {
  var core = editor.core;
  var atBodyStart = function() {
    var range = core.getRange();
    var area = core.context.element.wysiwyg;
    if (!range.collapsed || !area.contains(range.startContainer)) {
      return false;
    }
    var before = document.createRange();
    before.setStart(area, 0);
    before.setEnd(range.startContainer, range.startOffset);
    return !before.toString();
  };
  var active = libraryPatch(core.plugins.link, 'plugins.link.active',
    'the link pop-up opens for the user\'s click or key, not for the caret the program puts at the body\'s start',
    function(element) {
      if (element && !window.event && this.util.isAnchor(element) && element.getAttribute('data-image-link') === null &&
          this.controllerArray.indexOf(this.context.link.linkController) < 0 && atBodyStart()) {
        // The link is checked again at the user's next click or key in it.
        this.effectNode = null;
        return true;
      }
      return active.apply(this, arguments);
    });
})();
