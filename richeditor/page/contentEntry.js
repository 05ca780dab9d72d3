// The plug-in through which all that enters the editing area passes: its set-up, run before the starting content
// goes in, puts the conversions and patches of "contentEntryParts" (entryNodes.js and the files after it) in place
// of the library's.
options.plugins.push((function() {
  var momentClasses = contentEntryParts.momentClasses;
  var pageFormSelector = contentEntryParts.pageFormSelector;
  var writtenAsThePagesOwn = contentEntryParts.writtenAsThePagesOwn;
  var convert = contentEntryParts.convert;
  var showsNothing = contentEntryParts.showsNothing;
  var emptiedBody = contentEntryParts.emptiedBody;
  var gatherItems = contentEntryParts.gatherItems;
  var consistencyCheck = contentEntryParts.consistencyCheck;
  var codeViewText = contentEntryParts.codeViewText;
  var patchAnchor = contentEntryParts.patchAnchor;
  var keptLink = contentEntryParts.keptLink;
  var closeRefusal = contentEntryParts.closeRefusal;
  var patchMedia = contentEntryParts.patchMedia;
  var patchImage = contentEntryParts.patchImage;

  // The content the editor starts with, which the library sets up before anything else of ours watches it.
  var startingContent = '';

  return {
    name: 'contentEntry',
    momentClasses: momentClasses,
    pageFormSelector: pageFormSelector,
    writtenAsThePagesOwn: writtenAsThePagesOwn,
    showsNothing: showsNothing,
    emptiedBody: emptiedBody,
    // Whether the starting content brought the text (a class or attribute name) itself.
    startedWith: function(text) {
      return startingContent.indexOf(text) >= 0;
    },
    // Run by the library's set-up for a plug-in that checks file information, before the starting content goes in.
    add: function(core) {
      if (core.contentEntry) {
        return;
      }
      core.contentEntry = true;
      startingContent = typeof core.options.value === 'string' ? core.options.value : '';
      libraryPatch(core, 'core.convertContentsForEditor', 'converts parsed nodes, not patterns on the text',
                   function(contents) {
        return convert(this, contents, false, null);
      });
      libraryPatch(core, 'core.cleanHTML', 'converts parsed nodes, not patterns on the text', function(html, whitelist) {
        return convert(this, html, true, whitelist);
      });
      // The library's append walks the live list of the converted elements while it moves them, so it takes
      // every other one.
      var append = libraryPatch(core.functions, 'core.functions.appendContents', 'appends every converted element',
                                function(contents) {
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
      });
      libraryPatch(core, 'core.convertHTMLForCodeView', 'writes the code view from the page\'s nodes', function(html) {
        return codeViewText(this, html);
      });
      // Every road in runs the library's consistency pass on what it has parsed (see convert).
      libraryPatch(core.util, 'util._consistencyCheckOfHTML',
                   'an item outside a list goes into one first, which the pass fails on; the pass runs in time ' +
                   'linear in the body however deep it is nested', function(fragment, whitelist, lowLevel) {
        gatherItems(this, fragment);
        consistencyCheck(this, fragment, whitelist, lowLevel);
      });
      var addModule = libraryPatch(core, 'core.addModule', 'the link module is patched once it is added', function() {
        var result = addModule.apply(this, arguments);
        patchAnchor(this.plugins.anchor);
        return result;
      });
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
          closeRefusal(core);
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
