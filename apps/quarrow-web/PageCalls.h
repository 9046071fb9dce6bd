// The page functions the web game calls (quarrow-page.js). Every call returns at once.
#pragma once

extern "C" {

// The game drew a frame taking `milliseconds` of its own work; the first call marks the title.
void quarrow_page_frame_done(double milliseconds);
// A file of the writable folder changed: the page copies the folder to IndexedDB soon.
void quarrow_page_storage_changed();
// Copies the writable folder to IndexedDB now (the page is being hidden or left).
void quarrow_page_storage_flush();
// 1 while the background resource pack is still on its way.
int quarrow_page_later_resources_pending();
// The value of `name` in the page address's query, malloc'd (the caller frees it); null when
// the address has none.
char* quarrow_page_query(const char* name);
// Wakes the sound device inside a gesture, as browsers demand, until it runs.
void quarrow_page_unlock_audio();
}
