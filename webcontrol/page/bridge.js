window.triggerServerEvent = function(name, content) {
	var packet = '{"name" : "' + name + '","content" : ' + JSON.stringify(content) + '}';
	executeInPelm("event", packet);
};
