// The page functions the platform services call (platform/web/quarrow-platform.js). Strings
// are UTF-8; every call returns at once.
#pragma once

extern "C" {

// window.confirm with the title over the message: 1 when the player confirmed.
int quarrow_web_confirm(const char* title, const char* message);
void quarrow_web_alert(const char* text);
// navigator.share with the text (and the picture, when the browser can share files), else the
// text to the clipboard.
void quarrow_web_share(const char* text, const char* picturePath);
// Copies the writable folder to IndexedDB, then reloads the page.
void quarrow_web_reload_after_sync();
}
