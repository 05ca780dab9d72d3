function initConsole() {
	var savedConsole = window.console;
	window.console = {
		log: function() {
			window.triggerServerEvent("consolelog", arguments);
			savedConsole.log.apply(savedConsole, arguments);
		},
		warn: function() {
			window.triggerServerEvent("consolewarn", arguments);
			savedConsole.warn.apply(savedConsole, arguments);
		},
		error: function() {
			window.triggerServerEvent("consoleerror", arguments);
			savedConsole.error.apply(savedConsole, arguments);
		}
	};
}
initConsole();
