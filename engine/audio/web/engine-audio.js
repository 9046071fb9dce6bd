// Sound decoding in the web build: before the game starts, every Ogg file in the page's file
// system is decoded by the browser (decodeAudioData), and the samples are kept by the file's
// size and content hash for decodeVorbis to pick up. A file the browser refuses stays silent.
mergeInto(LibraryManager.library, {
  $EngineSound: {
    decoded: {},
    // Decoded at this rate; OpenAL plays each buffer at its own.
    sampleRate: 44100,
    key: function (bytes) {
      var hash = 0x811c9dc5;
      for (var i = 0; i < bytes.length; ++i) {
        hash ^= bytes[i];
        hash = Math.imul(hash, 0x01000193) >>> 0;
      }
      return bytes.length + ':' + hash;
    },
    oggFiles: function (folder, found) {
      var names;
      try {
        names = FS.readdir(folder);
      } catch (error) {
        return found;
      }
      names.forEach(function (name) {
        if (name === '.' || name === '..') return;
        if (folder === '/' && (name === 'dev' || name === 'proc' || name === 'tmp')) return;
        var path = (folder === '/' ? '' : folder) + '/' + name;
        var stat = FS.stat(path);
        if (FS.isDir(stat.mode)) {
          EngineSound.oggFiles(path, found);
        } else if (/\.ogg$/i.test(name)) {
          found.push(path);
        }
      });
      return found;
    },
    decodeOne: function (context, path) {
      var bytes = FS.readFile(path);
      var key = EngineSound.key(bytes);
      // decodeAudioData takes the buffer over: it gets a copy.
      return context.decodeAudioData(bytes.slice().buffer).then(function (buffer) {
        var channels = Math.min(buffer.numberOfChannels, 2);
        var frames = buffer.length;
        var pcm = new Int16Array(frames * channels);
        for (var c = 0; c < channels; ++c) {
          var data = buffer.getChannelData(c);
          for (var i = 0; i < frames; ++i) {
            var value = Math.max(-1, Math.min(1, data[i]));
            pcm[i * channels + c] = value < 0 ? value * 0x8000 : value * 0x7fff;
          }
        }
        EngineSound.decoded[key] = {channels: channels, sampleRate: buffer.sampleRate, frames: frames, pcm: pcm};
      }, function (error) {
        err('sound ' + path + ' cannot be decoded by the browser: ' + error);
      });
    },
    // Decodes once every other start-up dependency (the resource packs, the saved files) is in,
    // and holds the start until it is done.
    start: function () {
      var kDependency = 'engine-sounds';
      addRunDependency(kDependency);
      var previous = Module['monitorRunDependencies'];
      var started = false;
      var decodeWhenAlone = function (left) {
        if (previous) previous(left);
        if (started || left !== 1) return;
        started = true;
        Module['monitorRunDependencies'] = previous;
        var done = function () { removeRunDependency(kDependency); };
        if (typeof OfflineAudioContext === 'undefined') {
          err('this browser has no audio decoder: the game plays silently');
          done();
          return;
        }
        var context = new OfflineAudioContext(2, 1, EngineSound.sampleRate);
        Promise.all(EngineSound.oggFiles('/', []).map(function (path) {
          return EngineSound.decodeOne(context, path);
        })).then(done, done);
      };
      Module['monitorRunDependencies'] = decodeWhenAlone;
      // Everything else may be in already.
      setTimeout(function () { decodeWhenAlone(runDependencies); }, 0);
    },
  },

  engine_web_decoded_sound__deps: ['$EngineSound'],
  engine_web_decoded_sound__postset: 'addOnPreRun(function () { EngineSound.start(); });',
  engine_web_decoded_sound: function (bytes, size, info) {
    var sound = EngineSound.decoded[EngineSound.key(HEAPU8.subarray(bytes, bytes + size))];
    if (!sound) return 0;
    HEAP32[info >> 2] = sound.channels;
    HEAP32[(info >> 2) + 1] = sound.sampleRate;
    HEAP32[(info >> 2) + 2] = sound.frames;
    return 1;
  },

  engine_web_copy_decoded_sound__deps: ['$EngineSound'],
  engine_web_copy_decoded_sound: function (bytes, size, samples) {
    var sound = EngineSound.decoded[EngineSound.key(HEAPU8.subarray(bytes, bytes + size))];
    if (sound) HEAP16.set(sound.pcm, samples >> 1);
  },
});
