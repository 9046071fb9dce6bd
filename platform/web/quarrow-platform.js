// The browser side of the platform services: questions, sharing and the restart.
mergeInto(LibraryManager.library, {
  quarrow_web_confirm: function (title, message) {
    var text = UTF8ToString(title) + '\n\n' + UTF8ToString(message);
    try {
      return window.confirm(text) ? 1 : 0;
    } catch (error) {
      return 0;
    }
  },

  quarrow_web_alert: function (text) {
    try {
      window.alert(UTF8ToString(text));
    } catch (error) {
      console.log(UTF8ToString(text));
    }
  },

  quarrow_web_share: function (textPointer, picturePointer) {
    var text = UTF8ToString(textPointer);
    var picturePath = UTF8ToString(picturePointer);
    var toClipboard = function () {
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).catch(function (error) { console.warn('share: ' + error); });
      } else {
        console.warn('share: neither navigator.share nor the clipboard is available');
      }
    };
    if (!navigator.share) {
      toClipboard();
      return;
    }
    var data = {text: text};
    if (picturePath) {
      try {
        var file = new File([FS.readFile(picturePath)], 'quarrow.png', {type: 'image/png'});
        if (navigator.canShare && navigator.canShare({files: [file]})) data.files = [file];
      } catch (error) {
        // No picture yet: the text alone.
      }
    }
    navigator.share(data).catch(function (error) {
      // The player closing the sheet is not a failure; a refused share falls back.
      if (error && error.name !== 'AbortError') toClipboard();
    });
  },

  quarrow_web_reload_after_sync: function () {
    var reload = function () { window.location.reload(); };
    if (Module.quarrowStorage) {
      Module.quarrowStorage.flush().then(reload, reload);
    } else {
      reload();
    }
  },
});
