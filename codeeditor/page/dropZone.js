window.dropZone = document.getElementById('dropzone');
window.dropZoneOverlay = document.getElementById('dropzone-overlay');
window.dropZoneLabel = document.getElementById('dropzone-caption');
window.fdCaption = 'Drop file here to load';
window.fdWorking = 'Loading file...';
window.showDropZone = function() {
	window.dropZoneLabel.innerHTML = window.fdCaption;
	window.dropZone.style.display = 'block';
};
window.hideDropZone = function() {
	window.dropZone.style.display = 'none';
};
window.allowDrag = function(e) {
	if (window.allowFileDrop) {
		e.dataTransfer.dropEffect = 'copy';
		e.preventDefault();
	}
};
// A drop that brings no readable file must not leave the zone up: hide it and let the host clear its state.
window.dropFailed = function() {
	window.hideDropZone();
	triggerServerEvent('fileDropFailed', []);
};
window.handleDrop = function(e) {
	e.preventDefault();
	triggerServerEvent('loadingfile', []);
	window.dropZoneLabel.innerHTML = window.fdWorking;
	var file = e.dataTransfer && e.dataTransfer.files.length > 0 ? e.dataTransfer.files[0] : null;
	if (!file) {
		window.dropFailed();
		throw new Error('Failed to load file');
	}
	var reader = new FileReader();
	reader.onload = function() {
		triggerServerEvent('fileDrop', [file.name, reader.result]);
	};
	reader.onerror = window.dropFailed;
	reader.onabort = window.dropFailed;
	reader.readAsText(file);
};
window.addEventListener('dragenter', function() {
	if (window.allowFileDrop) {
		triggerServerEvent('dragenter', []);
		window.showDropZone();
	}
});
window.dropZone.addEventListener('dragenter', window.allowDrag);
window.dropZone.addEventListener('dragover', window.allowDrag);
window.dropZoneOverlay.addEventListener('dragleave', function(e) {
	var to = e.relatedTarget;
	if (!to || to === window.dropZone || !window.dropZone.contains(to)) {
		window.hideDropZone();
	}
});
window.dropZoneOverlay.addEventListener('drop', window.handleDrop);
window.dropZoneLabel.addEventListener('drop', window.handleDrop);
