// Every function of the editing library that our page scripts replace, wrap or swap for a moment goes through here,
// with the library member it replaces and why. A patch whose member the library no longer has is not installed, and
// the check once the library is set up tells the host which ones, so that a library update cannot drop one of our
// protections without a word.
//   libraryPatch(owner, 'path.to.member', why, replacement): installs the replacement over owner[member] (the path
//   names it for the record; its last part is the member) and answers the member it replaced, which a wrapping
//   replacement calls. Without a replacement, only records and checks a member our code swaps for a moment.
//   libraryPatch.accessor(owner, 'path.to.member', why, {get, set}): the same for a member that holds one of the
//   library's objects (which the library makes again), read and written through the getter and setter given.
// A member is there when the owner has it as a function, or as null for the library's own event hooks; for an
// accessor, when it holds an object.
window.libraryPatch = (function() {
  var patches = {};
  var record = function(owner, path, why, isPresent) {
    var member = path.slice(path.lastIndexOf('.') + 1);
    var original = owner ? owner[member] : undefined;
    var present = !!owner && member in owner && isPresent(original);
    // Set up again (the library remakes some of its parts when its options change), a patch is the same patch; two
    // patches of one member are two.
    patches[path + '\n' + why] = {replaces: path, why: why, present: present};
    return {member: member, original: original, present: present};
  };
  var patch = function(owner, path, why, replacement) {
    var found = record(owner, path, why, function(original) {
      return original === null || typeof original === 'function';
    });
    if (found.present && replacement) {
      owner[found.member] = replacement;
    }
    return found.original;
  };
  patch.accessor = function(owner, path, why, accessor) {
    var found = record(owner, path, why, function(original) {
      return !!original && typeof original === 'object';
    });
    if (found.present) {
      Object.defineProperty(owner, found.member,
                            {configurable: true, enumerable: true, get: accessor.get, set: accessor.set});
    }
    return found.original;
  };
  // The record: each patch with what it replaces, why, and whether the library has it.
  patch.record = function() {
    return Object.keys(patches).map(function(key) {
      return patches[key];
    });
  };
  // Run once the library is set up: names, to the host, every patch whose member the library lacks.
  patch.check = function() {
    var missing = patch.record().filter(function(entry) {
      return !entry.present;
    }).map(function(entry) {
      return entry.replaces + ': ' + entry.why;
    });
    if (missing.length) {
      triggerServerEvent('libraryPatchesMissing', missing);
    }
    return missing;
  };
  return patch;
})();
