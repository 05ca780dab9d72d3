(function(clicks) {
	function isFrame(element) {
		return !!element && /^(IFRAME|FRAME|OBJECT|EMBED)$/.test(element.tagName);
	}
	return isFrame(document.activeElement) || clicks.some(function(click) {
		return isFrame(document.elementFromPoint(click[0], click[1]));
	});
})
