(function() {
	function addRule() {
		var holder = document.head || document.documentElement;
		if (!holder) {
			return false;
		}
		var style = document.createElement('style');
		style.textContent = "div > textarea[id$='_editor'] { visibility: hidden; }";
		holder.appendChild(style);
		return true;
	}
	if (!addRule()) {
		var watch = new MutationObserver(function() {
			if (addRule()) {
				watch.disconnect();
			}
		});
		watch.observe(document, { childList: true });
	}
})();
