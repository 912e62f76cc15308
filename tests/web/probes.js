// Where the page's objects are, in CSS pixels, through the probes the web
// build exports. Shared by the browser tests.
'use strict';

const kContentWidth = 1024;

// The CSS pixel of a content point found by one of the page's probes
// (`_engine_web_centre_of` by name, `_engine_web_centre_of_text` by text).
async function pointBy(page, probe, key) {
  return page.evaluate((probe, key, contentWidth) => {
    const xy = _malloc(16);
    const text = allocateUTF8(key);
    const found = window[probe](text, xy);
    const x = HEAPF64[xy >> 3], y = HEAPF64[(xy >> 3) + 1];
    _free(text);
    _free(xy);
    if (!found) return null;
    const box = Module.canvas.getBoundingClientRect();
    const scale = box.width / contentWidth;
    return {x: box.left + x * scale, y: box.top + y * scale};
  }, probe, key, kContentWidth);
}
// The CSS pixel of a point in content units.
async function cssPoint(page, x, y) {
  return page.evaluate((x, y, contentWidth) => {
    const box = Module.canvas.getBoundingClientRect();
    const scale = box.width / contentWidth;
    return {x: box.left + x * scale, y: box.top + y * scale};
  }, x, y, kContentWidth);
}
const pointOf = (page, name) => pointBy(page, '_engine_web_centre_of', name);
const pointOfText = (page, text) => pointBy(page, '_engine_web_centre_of_text', text);
// The app's state dump as the script driver's `dump -` writes it, read at
// once (`_engine_web_state_dump`, also while a script runs); null before
// the app starts.
const stateOf = (page) => page.evaluate(() => JSON.parse(UTF8ToString(_engine_web_state_dump())));

module.exports = {kContentWidth, pointBy, pointOf, pointOfText, cssPoint, stateOf};
