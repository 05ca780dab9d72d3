;(function() {
	var pending = [];
	var bridge = null;
	window.executeInPelm = function(kind) {
		var args = Array.prototype.slice.call(arguments, 1);
		if (bridge) {
			bridge.call(String(kind), args);
		} else {
			pending.push([String(kind), args]);
		}
		return "";
	};
	function connect() {
		if (typeof qt === "undefined" || !qt.webChannelTransport) {
			setTimeout(connect, 5);
			return;
		}
		new QWebChannel(qt.webChannelTransport, function(channel) {
			bridge = channel.objects.pelm;
			for (var i = 0; i < pending.length; i++) {
				bridge.call(pending[i][0], pending[i][1]);
			}
			pending = [];
		});
	}
	connect();
})();
