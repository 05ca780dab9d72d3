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
