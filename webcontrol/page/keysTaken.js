// Counts the key presses the document took. The host sends keys and scripts to the page on separate ways, so a script
// can come before keys sent ahead of it; the host asks this count and waits until it holds every key it sent, before
// anything that reads or changes what the user typed.
;(function() {
	window.keysTaken = 0;
	window.addEventListener('keydown', function() {
		window.keysTaken++;
	}, true);
})();
