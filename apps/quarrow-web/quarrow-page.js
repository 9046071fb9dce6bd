// The page side of the web game: frame times and the title mark for window.quarrow, the
// writable folder's copies to IndexedDB, and waking the sound device.
mergeInto(LibraryManager.library, {
  quarrow_page_frame_done: function (milliseconds) {
    var page = Module.quarrowPage;
    if (page.titleShownAt === undefined) {
      page.titleShownAt = performance.now();
      page.loadLaterResources();
    }
    var times = page.frameTimes;
    times.push(milliseconds);
    if (times.length > 600) times.splice(0, times.length - 600);
  },

  quarrow_page_storage_changed: function () {
    Module.quarrowStorage.changed();
  },

  quarrow_page_storage_flush: function () {
    Module.quarrowStorage.flush().catch(function () {});
  },

  quarrow_page_later_resources_pending: function () {
    return Module.quarrowPage.laterResources === 'waiting' ? 1 : 0;
  },

  quarrow_page_query__deps: ['malloc'],
  quarrow_page_query: function (name) {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
  },

  quarrow_page_unlock_audio__deps: ['$AL'],
  quarrow_page_unlock_audio: function () {
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (context && context.audioCtx && context.audioCtx.state !== 'running') {
        context.audioCtx.resume().catch(function () {});
      }
    }
  },
});
