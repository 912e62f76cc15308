#pragma once
// The functions of browser.js, the page's side of the web backends.
#include <emscripten/emscripten.h>

#include <cstddef>

extern "C" {

// Mounts IndexedDB at the folder, loads it, then calls
// engine_web_documents_ready; later writes under it are stored on their own.
void engine_web_mount_documents(const char* folder);

// Makes every file that the JSON index at `index` lists a file under
// `tree`, of its size, whose bytes the page fetches later or on first read.
void engine_web_add_later_files(const char* index, const char* tree);
// Notes what the page had loaded by the first frame and starts loading the
// later files.
void engine_web_first_frame();

// Shows an MP4 held in memory over the canvas; returns its handle, 0 when no
// video element could be made.
int engine_web_video_play(const void* bytes, std::size_t size);
// Whether the video has ended or the user closed it.
int engine_web_video_ended(int handle);
// Removes the video and frees its data.
void engine_web_video_close(int handle);

// Has every later gesture on the page resume SDL's audio context while it
// does not run.
void engine_web_resume_audio_on_gesture();

// Has the page ask for the microphone's sound without the browser's speech
// processing (echo cancelling, noise suppression, automatic gain).
void engine_web_raw_microphone();

// Puts the script driver on the window under `name` (window.NAME.run).
void engine_web_expose_scripts(const char* name);
// Settles the page's promise of script run `id` with {status, output}.
void engine_web_script_finished(int id, int status, const char* output);
}
