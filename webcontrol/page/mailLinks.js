// A mail link the user clicks goes without what follows its "#", as a browser reads the link: the engine takes the
// "#" and all after it into the link's fields (as "%23"), where the host can no longer tell it from a "%23" the page
// wrote. So the address is read here as the page wrote it, and the link goes on as a new window without its
// fragment, the road every link the user opens in a new window takes. Runs in a world of its own, at the window
// before the page's handlers; a link in an editing area is not followed, so it is left alone.
(function() {
  var follow = function(event) {
    if (event.defaultPrevented || (event.type === 'auxclick' && event.button !== 1) || !event.isTrusted) {
      return;
    }
    var element = event.target;
    var link = element && element.closest ? element.closest('a[href], area[href]') : null;
    if (!link || link.isContentEditable) {
      return;
    }
    var written = link.getAttribute('href');
    var mark = written.indexOf('#');
    if (mark < 0) {
      return;
    }
    var address;
    try {
      address = new URL(written.slice(0, mark), document.baseURI);
    } catch (error) {
      return;
    }
    if (address.protocol !== 'mailto:') {
      return;
    }
    event.preventDefault();
    window.open(address.href, '_blank');
  };
  window.addEventListener('click', follow, true);
  window.addEventListener('auxclick', follow, true);
})();
