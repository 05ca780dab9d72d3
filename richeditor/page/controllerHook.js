// The library's controllers (the boxes of buttons over a selected link, picture or table) stay inside the page, and
// off the toolbar: the table's box stands above the table, and over a table that starts the body it stood over the
// toolbar's buttons, so that a click on the link button removed the table. A box that would stand above the editing
// area stands beside the box shown with it (the cell's, below the cell), as the library sets the two side by side
// when both stand above the table, or below it where there is no room beside; alone, at the editing area's top.
libraryPatch(editor, 'editor.showController', 'a controller stays inside the page and off the toolbar',
             function(name, controllers, core) {
  var shown = [];
  for (var i = 0; i < controllers.length; i++) {
    if (controllers[i] && controllers[i].nodeType === 1 && controllers[i].style.display === 'block') {
      shown.push(controllers[i]);
    }
  }
  var documentWidth = $(document).width();
  var documentHeight = $(document).height();
  var moveBy = function(controller, left, top) {
    controller.style.left = (controller.offsetLeft + left) + 'px';
    controller.style.top = (controller.offsetTop + top) + 'px';
  };
  var inPage = function(controller) {
    var box = controller.getBoundingClientRect();
    var left = box.left + window.scrollX;
    var top = box.top + window.scrollY;
    moveBy(controller, left < 0 ? -left : Math.min(0, documentWidth - (left + box.width)),
           top < 0 ? -top : Math.min(0, documentHeight - (top + box.height)));
  };
  var areaTop = core.context.element.wysiwygFrame.getBoundingClientRect().top;
  shown.forEach(function(controller) {
    inPage(controller);
    var box = controller.getBoundingClientRect();
    if (box.top >= areaTop) {
      return;
    }
    var other = shown.filter(function(each) {
      return each !== controller && each.getBoundingClientRect().top >= areaTop;
    })[0];
    if (!other) {
      moveBy(controller, 0, areaTop - box.top);
      return;
    }
    var beside = other.getBoundingClientRect();
    var left = beside.right + box.width <= documentWidth - window.scrollX ? beside.right
             : beside.left - box.width >= -window.scrollX ? beside.left - box.width : null;
    if (left === null) {
      moveBy(controller, beside.left - box.left, beside.bottom - box.top);
    } else {
      moveBy(controller, left - box.left, beside.top - box.top);
    }
    inPage(controller);
  });
});
// The link's pop-up opens for the user's own click or key in a link, not for the caret the program puts at the body's
// start (the Open, and the focus the host gives the body): in a link starting the first line, the pop-up stood over
// the next line, where a click meant for that line landed on the pop-up's link, and what the user then typed or
// pasted went nowhere. Nor does it open while a dialog is open, for the selection the dialog's insert gives back to
// the body (which takes the focus there): the link dialog took the link the selection ended in for its own, and made
// the new link of that link's element, which left its line empty.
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
      if (element && (!window.event && atBodyStart() || this.modalForm) && this.util.isAnchor(element) &&
          element.getAttribute('data-image-link') === null &&
          this.controllerArray.indexOf(this.context.link.linkController) < 0) {
        // The link is checked again at the user's next click or key in it.
        this.effectNode = null;
        return true;
      }
      return active.apply(this, arguments);
    });
})();
