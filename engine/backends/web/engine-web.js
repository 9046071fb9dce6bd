// The browser side of the web build's engine: canvas text and Thai word starts.
mergeInto(LibraryManager.library, {
  $EngineText: {
    canvas: null,
    context: null,
    segmenter: undefined,
    get: function () {
      if (!EngineText.context) {
        EngineText.canvas = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(64, 64)
                                                                     : document.createElement('canvas');
        EngineText.context = EngineText.canvas.getContext('2d', {willReadFrequently: true});
      }
      return EngineText.context;
    },
  },

  engine_web_thai_word_starts__deps: ['$EngineText'],
  engine_web_thai_word_starts: function (utf8, flags, count) {
    if (EngineText.segmenter === undefined) {
      EngineText.segmenter = typeof Intl !== 'undefined' && Intl.Segmenter
          ? new Intl.Segmenter('th', {granularity: 'word'}) : null;
    }
    if (!EngineText.segmenter) return;
    var text = UTF8ToString(utf8);
    // Segment indices count UTF-16 units; flags count code points (Thai is all in the BMP,
    // but stay exact anyway).
    var unitToPoint = new Int32Array(text.length + 1);
    var point = 0;
    for (var unit = 0; unit < text.length; ++unit) {
      unitToPoint[unit] = point;
      var code = text.charCodeAt(unit);
      if (code < 0xD800 || code > 0xDBFF) ++point;
    }
    unitToPoint[text.length] = point;
    for (var segment of EngineText.segmenter.segment(text)) {
      var at = unitToPoint[segment.index];
      if (at < count) HEAPU8[flags + at] = 1;
    }
  },

  engine_web_load_font: function (family, path) {
    var name = UTF8ToString(family);
    try {
      var bytes = FS.readFile(UTF8ToString(path));
      var face = new FontFace(name, bytes);
      document.fonts.add(face);
      // Faces made from bytes are ready at once in Chromium; elsewhere the first texts may
      // draw in a stand-in until the load finishes.
      face.load().catch(function (error) { console.warn('font ' + name + ': ' + error); });
      return 1;
    } catch (error) {
      console.warn('font ' + name + ' cannot be read: ' + error);
      return 0;
    }
  },

  engine_web_font_extents__deps: ['$EngineText'],
  engine_web_font_extents: function (fontList, pixelSize, out) {
    var context = EngineText.get();
    context.font = pixelSize + 'px ' + UTF8ToString(fontList);
    var metrics = context.measureText('Hg');
    var ascent = metrics.fontBoundingBoxAscent !== undefined ? metrics.fontBoundingBoxAscent
                                                             : metrics.actualBoundingBoxAscent;
    var descent = metrics.fontBoundingBoxDescent !== undefined ? metrics.fontBoundingBoxDescent
                                                               : metrics.actualBoundingBoxDescent;
    HEAPF32[out >> 2] = ascent;
    HEAPF32[(out >> 2) + 1] = descent;
  },

  engine_web_draw_text__deps: ['$EngineText', 'malloc'],
  engine_web_draw_text: function (fontList, pixelSize, outline, utf8, out) {
    var context = EngineText.get();
    var font = pixelSize + 'px ' + UTF8ToString(fontList);
    var text = UTF8ToString(utf8);
    context.font = font;
    var metrics = context.measureText(text);
    var grow = Math.ceil(outline) + 1;
    var left = Math.floor(-metrics.actualBoundingBoxLeft) - grow;
    var right = Math.ceil(metrics.actualBoundingBoxRight) + grow;
    var top = Math.ceil(metrics.actualBoundingBoxAscent) + grow;
    var bottom = Math.floor(-metrics.actualBoundingBoxDescent) - grow;
    var width = right - left, height = top - bottom;
    var f = out >> 2;
    HEAPF32[f] = metrics.width;
    HEAPF32[f + 1] = left;
    HEAPF32[f + 2] = top;
    HEAPF32[f + 3] = width;
    HEAPF32[f + 4] = height;
    if (text.trim() === '' || width <= 0 || height <= 0 || width > 4096 || height > 4096) return 0;
    var canvas = EngineText.canvas;
    if (canvas.width < width || canvas.height < height) {
      canvas.width = Math.max(canvas.width, width);
      canvas.height = Math.max(canvas.height, height);
    }
    // Resizing resets the context's state.
    context.font = font;
    context.textBaseline = 'alphabetic';
    context.textAlign = 'left';
    context.fillStyle = '#fff';
    context.strokeStyle = '#fff';
    context.lineJoin = 'round';
    context.lineCap = 'round';
    var pixels = width * height;
    var buffer = _malloc(pixels * 2);
    var plane = function (withOutline, offset) {
      context.clearRect(0, 0, width, height);
      if (withOutline) {
        context.lineWidth = outline * 2;
        context.strokeText(text, -left, top);
      }
      context.fillText(text, -left, top);
      var rgba = context.getImageData(0, 0, width, height).data;
      for (var i = 0; i < pixels; ++i) HEAPU8[buffer + offset + i] = rgba[i * 4 + 3];
    };
    plane(false, 0);
    if (outline > 0) {
      plane(true, pixels);
    } else {
      HEAPU8.fill(0, buffer + pixels, buffer + pixels * 2);
    }
    return buffer;
  },
});
