window.historyState = function() {
	var undoManager = window.editor.getSession().getUndoManager();
	return [undoManager.hasUndo(), undoManager.hasRedo()];
};
window.toBase64 = function(text) {
	return btoa(unescape(encodeURIComponent(text)));
};
// Ace hands the changes of its commands to the undo history from a timer, as one step with the last command's wish to
// join the step before. Keys that reach the page before that timer (a busy page, or keys held while a command waited)
// made typing after a pause part of the step before it, which Undo then took back too, and Ctrl+Z among them undid
// the step before the keys. Each command's changes are filed as it ends, and changes made outside any command (by
// the host) before the next command, so that a step is what Ace means it to be whatever the timing.
window.editor.commands.on('exec', function() {
	window.editor.getSession().markUndoGroup();
}, true);
window.editor.commands.on('afterExec', function() {
	window.editor.getSession().markUndoGroup();
});
window.editor.on('blur', function() {
	triggerServerEvent('blur', []);
	triggerServerEvent('historystate', window.historyState());
});
window.editor.on('focus', function() {
	var range = window.editor.getSelectionRange();
	triggerServerEvent('cursorPos', [range.start.row, range.start.column]);
	triggerServerEvent('focus', []);
	triggerServerEvent('historystate', window.historyState());
});
window.editor.on('change', function() {
	if (window.settingValue !== true) {
		triggerServerEvent('isDirty', [true]);
	}
	triggerServerEvent('historystate', window.historyState());
	// Ace hands a change to its undo history only after this hook has run: report the history again then, or
	// the host would take the first edit for one that cannot be undone.
	setTimeout(function() {
		triggerServerEvent('historystate', window.historyState());
	}, 0);
	if (window.changeTimer) {
		clearTimeout(window.changeTimer);
		window.changeTimer = null;
	}
	if (window.settingValue !== true) {
		window.changeTimer = setTimeout(function() {
			try {
				triggerServerEvent('change', [window.toBase64(window.editor.getValue())]);
			} catch (e) {
				console.log('Error sending data: ' + e.message);
			}
			window.changeTimer = null;
		}, 1000);
	}
});
editor.session.on('changeFold', function(e) {
	triggerServerEvent('changeFold', [e.action, JSON.stringify(e.data.range)]);
});
window.editor.on('paste', function() {
	triggerServerEvent('historystate', window.historyState());
});
window.selectionHook = function() {
	if (window.selectionTimer) {
		clearTimeout(window.selectionTimer);
	}
	window.selectionTimer = setTimeout(function() {
		var range = window.editor.getSelectionRange();
		triggerServerEvent('cursorPos', [range.start.row, range.start.column]);
		triggerServerEvent('selectionstate', window.rangeToCharPos(range));
		triggerServerEvent('seltextchange', [window.toBase64(window.editor.getSelectedText())]);
	}, 100);
};
window.editor.on('changeSelection', window.selectionHook);
window.editor.on('changeCursor', window.selectionHook);
window.editor.on('guttermousedown', function(e) {
	if (e.getButton() > 1) {
		return;
	}
	var cell = e.domEvent.target;
	if (String(cell.className).indexOf('ace_gutter-cell') == -1) {
		return;
	}
	if (!e.editor.isFocused()) {
		return;
	}
	if (e.clientX > cell.getBoundingClientRect().left + 25) {
		return;
	}
	var row = e.getDocumentPosition().row;
	if (typeof e.editor.session.getBreakpoints(row, 0)[row] === typeof undefined) {
		e.editor.session.setBreakpoint(row);
		triggerServerEvent('addBreakpoint', [row]);
	} else {
		e.editor.session.clearBreakpoint(row);
		triggerServerEvent('clearBreakpoint', [row]);
	}
	e.stop();
});
$('#editor').keyup(function(e) {
	var modeId = window.editor.getSession().getMode().$id;
	var mode = modeId.substring(modeId.lastIndexOf('/') + 1);
	if ((mode == 'php' || mode == 'html') && e.keyCode == 9 && !e.shiftKey) {
		e.preventDefault();
		e.stopImmediatePropagation();
		window.editor.indent();
	}
});
window.rangeToCharPos = function(range) {
	var selection = window.editor.getSelectionRange();
	var doc = window.editor.getSession().getDocument();
	return [doc.positionToIndex(selection.start), doc.positionToIndex(selection.end)];
};
window.isSearchField = function(element) {
	return !!element && element.getAttribute && element.getAttribute('class') === 'ace_search_field';
};
$('*').focus(function() {
	triggerServerEvent('focusShift', [window.isSearchField(this)]);
});
window.copyFocusedElement = function() {
	var field = document.activeElement;
	if (window.isSearchField(field)) {
		triggerServerEvent('forCopy', [field.value.substr(field.selectionStart, field.selectionEnd - field.selectionStart)]);
	}
};
window.cutFocusedElement = function() {
	var field = document.activeElement;
	if (window.isSearchField(field)) {
		var start = field.selectionStart;
		var end = field.selectionEnd;
		window.copyFocusedElement();
		field.value = field.value.substring(0, start) + field.value.substring(end);
	}
};
