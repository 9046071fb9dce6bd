// The browser functions the web build calls (engine/backends/web/engine-web.js). Strings
// are UTF-8; every call returns at once.
#pragma once

extern "C" {

// Flags the code points of a Thai run where a word starts (one byte each, `count` of them).
void engine_web_thai_word_starts(const char* utf8, unsigned char* flags, int count);

// Makes the font file at `path` (in the page's file system) usable as the family `family`.
// False when the browser cannot read it.
int engine_web_load_font(const char* family, const char* path);

// Measures `utf8` in the families `fontList` (a CSS font-family list) at `pixelSize` and draws
// its fill and, when `outline` > 0, the fill grown by `outline` pixels. Writes
// [advance, left, top, width, height] (pixels; left/top of the picture relative to the pen on
// the baseline, y up) to `metrics` and returns a malloc'd buffer of width*height fill bytes
// followed by width*height outline bytes (null when nothing shows). The caller frees it.
unsigned char* engine_web_draw_text(const char* fontList, float pixelSize, float outline, const char* utf8,
                                    float* metrics);
// Ascent and descent (pixels, positive) of the first family of `fontList` at `pixelSize`.
void engine_web_font_extents(const char* fontList, float pixelSize, float* ascentDescent);
}
