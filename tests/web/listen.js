// Listen mode heard through a microphone. The practice screen's lesson says
// which notes it expects; they are played as a guitar run (FluidSynth, the
// steel-string guitar of FluidR3) into a WAV file, which a Chromium of its
// own takes as its microphone. A touch on butListen starts listening; the
// app must hear the run's notes, in order and none wrong, on the file's
// first pass, and keep its result while the file plays again (Chromium's
// fake capture loops).
// Prints one JSON line of what it saw; exits 0 when every check passed, 1
// when one failed, 77 when the practice screen has no butListen (skipped).
//   node listen.js URL OUTPUT-FOLDER
// puppeteer-core comes from NODE_PATH (tests/web/screenshots.sh sets it).
'use strict';
const puppeteer = require('puppeteer-core');
const {execFileSync, spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {pointOf, stateOf} = require('./probes');

const [url, out] = process.argv.slice(2);
if (!url || !out) {
  console.error('usage: node listen.js URL OUTPUT-FOLDER');
  process.exit(2);
}

const kLessonId = '1ecf1afa-7e10-43bd-a614-bb280d3ed1c7';
// The full sampled FluidR3 (fluid-soundfont-gm), a sound of its own; else
// its mono edition, which scripts/install-deps.sh installs for the samples.
const kSoundFonts = ['/usr/share/sounds/sf2/FluidR3_GM.sf2', '/usr/share/sounds/sf3/FluidR3Mono_GM.sf3'];
// General MIDI program 25, counted from 1: the steel-string acoustic guitar.
const kSteelGuitar = 24;
// The run: its first note 1.5 s in, one every 400 ms, each let go after
// 200 ms as a finger lifted before the next note, and 2 s of silence after
// the last. (Held on into the next note, a low string rings under it and
// the detector misreads the note after B2, natively as well: a case for its
// own tests, not for the page's.)
const kFirstNoteMs = 1500;
const kStepMs = 400;
const kHoldMs = 200;
const kTailMs = 2000;
const kStartMs = 30000;
const kPollMs = 200;
// From the touch until the microphone runs (permission, the capture stream).
const kCaptureStartMs = 1500;

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

class StepFailed extends Error {}
class Skipped extends Error {}

function check(condition, message) {
  if (!condition) throw new StepFailed(message);
}

// A MIDI variable-length quantity.
function vlq(n) {
  const bytes = [n & 0x7f];
  for (n >>= 7; n > 0; n >>= 7) bytes.unshift((n & 0x7f) | 0x80);
  return bytes;
}

// A format 0 MIDI file of the notes on channel 1, one tick a millisecond
// (1000 ticks a quarter at 1 000 000 us a quarter); ends kTailMs after the
// last note is let go.
function runMidi(notes) {
  const events = [[0, [0xff, 0x51, 0x03, 0x0f, 0x42, 0x40]], [0, [0xc0, kSteelGuitar]]];
  notes.forEach((note, i) => {
    const on = kFirstNoteMs + i * kStepMs;
    events.push([on, [0x90, note, 100]], [on + kHoldMs, [0x80, note, 0]]);
  });
  const endMs = kFirstNoteMs + (notes.length - 1) * kStepMs + kHoldMs + kTailMs;
  events.push([endMs, [0xff, 0x2f, 0x00]]);
  events.sort((a, b) => a[0] - b[0]);
  const track = [];
  let at = 0;
  for (const [time, bytes] of events) {
    track.push(...vlq(time - at), ...bytes);
    at = time;
  }
  const header = [0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xe8];
  const length = track.length;
  const chunk = [0x4d, 0x54, 0x72, 0x6b, (length >>> 24) & 0xff, (length >>> 16) & 0xff, (length >>> 8) & 0xff,
                 length & 0xff];
  return {bytes: Buffer.from([...header, ...chunk, ...track]), endMs};
}

// The run as a 44100 Hz 16-bit mono WAV exactly as long as its MIDI file;
// gives the file's length and peak.
function renderRun(notes, folder) {
  const {bytes, endMs} = runMidi(notes);
  const midi = path.join(folder, 'listen-run.mid');
  const stereo = path.join(folder, 'listen-run-fluidsynth.wav');
  const wav = path.join(folder, 'listen-run.wav');
  fs.writeFileSync(midi, bytes);
  const soundFont = kSoundFonts.find((f) => fs.existsSync(f));
  check(soundFont, 'none of the soundfonts ' + kSoundFonts.join(', ') + ' is installed');
  execFileSync('fluidsynth', ['-ni', '-q', '-F', stereo, '-r', '44100', '-g', '0.8', soundFont, midi],
               {stdio: ['ignore', 'ignore', 'pipe']});
  // FluidSynth renders the release past the end of the file: cut there.
  execFileSync('sox', [stereo, '-r', '44100', '-b', '16', '-c', '1', wav, 'trim', '0', (endMs / 1000).toFixed(3)]);
  fs.rmSync(stereo);
  const frames = Number(execFileSync('soxi', ['-s', wav], {encoding: 'utf8'}));
  check(frames === Math.round(endMs * 44.1), 'the run is ' + frames + ' frames long, not ' + endMs + ' ms');
  const stats = spawnSync('sox', [wav, '-n', 'stats'], {encoding: 'utf8'}).stderr;
  const peak = /Pk lev dB\s+(-?[\d.]+)/.exec(stats);
  return {wav, midi, soundFont, lengthMs: endMs, peakDb: peak ? Number(peak[1]) : null};
}

async function launch(profileRoot, extraArgs) {
  const profile = fs.mkdtempSync(path.join(profileRoot, 'web-listen-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: 'new',
    userDataDir: profile,
    args: ['--enable-unsafe-swiftshader', '--no-sandbox', '--autoplay-policy=no-user-gesture-required', ...extraArgs],
  });
  return {browser, profile};
}

async function close({browser, profile}) {
  await browser.close();
  fs.rmSync(profile, {recursive: true, force: true});
}

// A page on the practice screen of the lesson, with its console in `log`.
async function practicePage(browser, log) {
  const page = await browser.newPage();
  page.on('console', (m) => log.push(m.type() + ': ' + m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
  await page.setViewport({width: 1024, height: 768, deviceScaleFactor: 1, hasTouch: true});
  await page.goto(url);
  await page.waitForFunction(() => window.nimbrel && window.nimbrel.run, {timeout: kStartMs});
  const opened = await page.evaluate((id) => window.nimbrel.run(
      'wait 1500\nexpect-scene mainmenu\nopen-lesson ' + id + '\nwait 1500\nexpect-scene jamsession\n'), kLessonId);
  check(opened.status === 0, 'the lesson did not open: ' + opened.output);
  // The page's background loads done: the capture, on the page's thread,
  // then shares it with the app's frames alone.
  await page.waitForFunction(() => Module.engineWebFiles && Module.engineWebFiles.done, {timeout: kStartMs,
                                                                                         polling: 250});
  return page;
}

async function touch(page, name) {
  const p = await pointOf(page, name);
  check(p, 'no ' + name + ' on the screen');
  await page.touchscreen.tap(p.x, p.y);
}

const isMidiList = (list) => Array.isArray(list) && list.every((n) => Number.isInteger(n) && n >= 0 && n < 128);

// The notes the lesson expects, read from a browser whose microphone is
// Chromium's own beeping fake: before listening, or once it listens.
async function expectedNotes(profileRoot, log) {
  const launched = await launch(profileRoot, ['--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream']);
  try {
    const page = await practicePage(launched.browser, log);
    if (!(await pointOf(page, 'butListen'))) {
      throw new Skipped('the practice screen has no butListen: the app has no listen mode to test');
    }
    let listening = (await stateOf(page)).listening;
    check(listening && typeof listening === 'object', 'the state dump has no "listening" section');
    if (!isMidiList(listening.expected) || listening.expected.length === 0) {
      await touch(page, 'butListen');
      await pause(1500);
      listening = (await stateOf(page)).listening || {};
    }
    check(isMidiList(listening.expected) && listening.expected.length > 0,
          'the listening section names no expected notes: ' + JSON.stringify(listening));
    return listening.expected;
  } finally {
    await close(launched);
  }
}

const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

async function listen(profileRoot, expected, run, log, shots) {
  // No %noloop: the file plays again and again, as Chromium's fake capture
  // does by default.
  const launched = await launch(profileRoot, ['--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream',
                                              '--use-file-for-fake-audio-capture=' + run.wav]);
  const seen = {polls: []};
  try {
    const page = await practicePage(launched.browser, log);
    const before = (await stateOf(page)).listening;
    check(before && before.active === false, 'listening before the touch: ' + JSON.stringify(before));
    await touch(page, 'butListen');
    const tapped = Date.now();
    let state = null;
    let inputListening = false;
    let progressShot = false;
    // The whole run is heard on the file's first pass: by a second after
    // its last note, well before the next pass begins.
    const deadline = tapped + kCaptureStartMs + kFirstNoteMs + (expected.length - 1) * kStepMs + 1000;
    for (;;) {
      await pause(kPollMs);
      state = await stateOf(page);
      const l = state.listening || {};
      const heard = Array.isArray(l.heard) ? l.heard : [];
      inputListening = inputListening || !!(state.audio && state.audio.input && state.audio.input.listening);
      const poll = {ms: Date.now() - tapped, active: l.active, heard: heard.length,
                    wrong: Array.isArray(l.wrong) ? l.wrong.length : null,
                    levelDb: state.audio && state.audio.input ? Math.round(state.audio.input.levelDb) : null};
      const last = seen.polls[seen.polls.length - 1];
      if (!last || last.active !== poll.active || last.heard !== poll.heard || last.wrong !== poll.wrong) {
        seen.polls.push(poll);
      }
      check(same(heard, expected.slice(0, heard.length)),
            'heard ' + JSON.stringify(heard) + ', which is not how ' + JSON.stringify(expected) + ' begins');
      if (!progressShot && heard.length >= Math.ceil(expected.length / 2)) {
        const file = path.join(out, 'listen-in-progress.png');
        await page.screenshot({path: file});
        shots.push(file);
        progressShot = true;
      }
      if (l.result || heard.length === expected.length) break;
      check(Date.now() < deadline, 'after the run\'s first pass the app heard ' + JSON.stringify(heard) + ' of ' +
                                       JSON.stringify(expected) + ' (wrong: ' + JSON.stringify(l.wrong) + ')');
    }
    // The result is drawn a moment after it is reached.
    await pause(600);
    const done = (await stateOf(page)).listening;
    seen.doneAfterMs = Date.now() - tapped;
    seen.done = done;
    const file = path.join(out, 'listen-result.png');
    await page.screenshot({path: file});
    shots.push(file);
    check(inputListening, 'the dump never said audio.input.listening while the run played');
    check(same(done.heard, expected), 'heard ' + JSON.stringify(done.heard) + ', not ' + JSON.stringify(expected));
    check(done.result && typeof done.result === 'object', 'all the notes heard, but no result: ' +
                                                               JSON.stringify(done));
    // The run is the expected notes and nothing else: none is wrong.
    check(done.result.right === expected.length && done.result.wrong === 0 && same(done.wrong, []),
          'a clean run scored ' + JSON.stringify(done.result) + ', wrong: ' + JSON.stringify(done.wrong));
    // The file plays once more: what was heard and the result stand.
    await pause(run.lengthMs + kPollMs);
    const again = (await stateOf(page)).listening;
    seen.afterAnotherPass = again;
    check(same(again.heard, done.heard) && same(again.result, done.result),
          'the file playing again changed the run: ' + JSON.stringify(done) + ' became ' + JSON.stringify(again));
    return seen;
  } finally {
    await close(launched);
  }
}

(async () => {
  fs.mkdirSync(out, {recursive: true});
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'web-listen-'));
  const log = [];
  const shots = [];
  const result = {listen: {ok: false, screenshots: shots}};
  let status = 1;
  try {
    const expected = await expectedNotes(work, log);
    result.listen.expected = expected;
    const run = renderRun(expected, out);
    result.listen.run = run;
    Object.assign(result.listen, await listen(work, expected, run, log, shots));
    result.listen.ok = true;
    status = 0;
  } catch (e) {
    if (e instanceof Skipped) {
      result.listen.skipped = e.message;
      console.error('listen.js: skipped: ' + e.message);
      status = 77;
    } else {
      result.listen.failed = e instanceof StepFailed ? e.message : String(e && e.stack || e);
    }
  } finally {
    fs.writeFileSync(path.join(out, 'listen-console.txt'), log.join('\n') + '\n');
    fs.rmSync(work, {recursive: true, force: true});
  }
  console.log(JSON.stringify(result));
  process.exit(status);
})();
