// Runs before the game: mounts the writable folder on IndexedDB and fills it from there, and
// defines what the page reads back (window.quarrow).
(function () {
  var kWritable = '/quarrow-data';
  // A save reaches IndexedDB within this many milliseconds, so that a killed tab loses at most
  // the last moment of play.
  var kSyncDelay = 200;

  var storage = {
    dirty: false,
    timer: null,
    running: null,
    changed: function () {
      storage.dirty = true;
      if (storage.timer === null) {
        storage.timer = setTimeout(function () {
          storage.timer = null;
          storage.flush().catch(function () {});
        }, kSyncDelay);
      }
    },
    // Resolves once every change made before the call is in IndexedDB; rejects when the
    // browser refused to store it (the files stay marked for the next try).
    flush: function () {
      if (storage.timer !== null) {
        clearTimeout(storage.timer);
        storage.timer = null;
      }
      if (storage.running) return storage.running.then(function () { return storage.flush(); });
      if (!storage.dirty) return Promise.resolve();
      storage.dirty = false;
      storage.running = new Promise(function (resolve, reject) {
        FS.syncfs(false, function (error) {
          storage.running = null;
          if (error) {
            storage.dirty = true;
            console.warn('quarrow: the saved game could not be stored in IndexedDB: ' + error);
            reject(error);
          } else {
            resolve();
          }
        });
      });
      return storage.running.then(function () { return storage.dirty ? storage.flush() : undefined; });
    },
  };
  Module.quarrowStorage = storage;

  // laterResources: 'waiting' until the background pack is fetched and written, then 'arrived'
  // (or 'failed': the animations' loads then fail as for missing files).
  var page = {titleShownAt: undefined, frameTimes: [], laterResources: 'waiting'};
  Module.quarrowPage = page;

  // The background pack: fetched once the title shows, so that it does not compete with the
  // first screen's download.
  page.loadLaterResources = function () {
    if (page.laterRequested) return;
    page.laterRequested = true;
    var script = document.createElement('script');
    script.src = 'quarrow-later.js';
    script.onerror = function () {
      page.laterResources = 'failed';
      console.warn('quarrow: the animations could not be fetched');
    };
    document.body.appendChild(script);
  };

  var nextFrame = function () {
    return new Promise(function (resolve) { requestAnimationFrame(function () { resolve(); }); });
  };

  window.quarrow = {
    state: function () {
      if (!Module.calledRun || !Module._quarrow_state_json) return {type: 'state', playState: 'starting'};
      return JSON.parse(UTF8ToString(Module._quarrow_state_json()));
    },
    get titleShownAt() { return page.titleShownAt; },
    get frameTimes() { return page.frameTimes; },
    // The game saves in the frame after a change, and its background saves a frame later
    // still: those frames pass before the copy is made.
    saved: function () {
      if (Module._quarrow_save_now) Module._quarrow_save_now();
      return nextFrame().then(nextFrame).then(nextFrame).then(function () { return storage.flush(); });
    },
  };

  Module.preRun = Module.preRun || [];
  // The packer announces a written pack by lifting its run dependency.
  Module.preRun.push(function () {
    var remove = Module.removeRunDependency;
    Module.removeRunDependency = function (id) {
      remove(id);
      if (String(id) === 'datafile_quarrow-later.data') page.laterResources = 'arrived';
    };
  });
  Module.preRun.push(function () {
    FS.mkdir(kWritable);
    FS.mount(IDBFS, {}, kWritable);
    addRunDependency('quarrow-storage');
    FS.syncfs(true, function (error) {
      if (error) console.warn('quarrow: no saved game could be read from IndexedDB: ' + error);
      removeRunDependency('quarrow-storage');
    });
  });

  var leaving = function () {
    if (Module._quarrow_save_now) Module._quarrow_save_now();
    storage.flush().catch(function () {});
  };
  window.addEventListener('pagehide', leaving);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') leaving();
  });
})();
