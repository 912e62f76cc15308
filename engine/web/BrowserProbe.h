#pragma once
// What a test in the browser reads of the running app, through exported
// functions: the scene shown, the texts shown, where a named object or a
// text is, in canvas units, whether the app is suspended, and the whole
// state dump.
// The page's own input then touches it.

namespace engine {

class Engine;
class WindowLoop;

// What the exported functions read; null before the app starts.
void setProbed(Engine* engine, const WindowLoop* loop);

}  // namespace engine

extern "C" {
// The current scene's name; empty before the app starts.
const char* engine_web_scene();
// Writes the canvas point of the visible object or widget of that name into
// xy[0], xy[1]; 0 when there is none.
int engine_web_centre_of(const char* name, double* xy);
// Writes the canvas point of the centre of the topmost visible text that
// reads exactly so and is not clipped away there (a list row scrolled out of
// view is not found); 0 when there is none.
int engine_web_centre_of_text(const char* text, double* xy);
// 1 when a visible text on the stage reads exactly so.
int engine_web_shows_text(const char* text);
// 1 while the app is suspended (the page hidden).
int engine_web_suspended();
// The state dump's JSON (the script driver's `dump -`), read at once, as
// when no script runs; "null" before the app starts. Valid until the next
// call.
const char* engine_web_state_dump();
}
