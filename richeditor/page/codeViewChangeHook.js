CodeMirror.defineInitHook(function(code) {
  code.on('change', function(instance, change) {
    if (change.origin !== 'setValue') {
      triggerServerEvent('onCodeViewChange', []);
    }
  });
});
