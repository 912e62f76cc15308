// A phone user's way through the free edition, every step a touch at the
// object's pixel: the guitar lessons, scrolled by a drag, "C Major", the
// notice and the house advert, the practice screen's next and previous
// buttons, the settings window with left-handed turned on and saved, then a
// reload: the page starts at the main menu, the lesson opens left-handed and
// the practice record still holds the time practised before the reload.
// Prints one JSON line of what it saw; exits 1 when a step fails.
//   node tour.js URL OUTPUT-FOLDER
// puppeteer-core comes from NODE_PATH (tests/web/screenshots.sh sets it).
'use strict';
const puppeteer = require('puppeteer-core');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [url, out] = process.argv.slice(2);
if (!url || !out) {
  console.error('usage: node tour.js URL OUTPUT-FOLDER');
  process.exit(2);
}

const kStartMs = 30000;
// The notice stays 8 s, the house advert 15 s after it is reported.
const kAdvertMs = 15000;
const kPracticeMs = 25000;
const kLesson = 'C Major';
const kDocuments = '/nimbrel';

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

class StepFailed extends Error {}

function check(condition, message) {
  if (!condition) throw new StepFailed(message);
}

const {pointOf, pointOfText, cssPoint} = require('./probes');

async function touch(page, name) {
  const p = await pointOf(page, name);
  check(p, 'no ' + name + ' on the screen');
  await page.touchscreen.tap(p.x, p.y);
  return p;
}

const sceneOf = (page) =>
    page.evaluate(() => (typeof _engine_web_scene === 'function' ? UTF8ToString(_engine_web_scene()) : ''));

async function waitForScene(page, scene, timeout) {
  try {
    await page.waitForFunction((scene) => {
      try {
        return Module.calledRun === true && UTF8ToString(_engine_web_scene()) === scene;
      } catch (e) {
        return false;
      }
    }, {timeout, polling: 100}, scene);
  } catch (e) {
    throw new StepFailed('waited ' + timeout + ' ms for ' + scene + '; the scene is "' + (await sceneOf(page)) + '"');
  }
}

async function waitForText(page, text, timeout) {
  try {
    await page.waitForFunction((text) => {
      const p = allocateUTF8(text);
      const shown = _engine_web_shows_text(p);
      _free(p);
      return shown === 1;
    }, {timeout, polling: 50}, text);
  } catch (e) {
    throw new StepFailed('waited ' + timeout + ' ms for the text "' + text + '"');
  }
}

async function dump(page) {
  const r = await page.evaluate(() => window.nimbrel.run('dump -\n'));
  check(r.status === 0, 'dump failed: ' + r.output);
  return JSON.parse(r.output);
}

function findNamed(objects, name) {
  for (const o of objects || []) {
    if (o.name === name) return o;
    const inner = findNamed(o.children, name);
    if (inner) return inner;
  }
  return null;
}

// What the practice screen shows of its lesson and hand.
async function practiceState(page) {
  const state = await dump(page);
  const title = findNamed(state.objects, 'sessionTitle');
  const neck = findNamed(state.objects, 'neck');
  const strings = findNamed(state.objects, 'fretsBackground');
  return {scene: state.scene, title: title && title.text, neckRotation: neck && neck.rotation,
          stringsX: strings && strings.x};
}

async function shot(page, shots, name) {
  const file = path.join(out, 'tour-' + name + '.png');
  await page.screenshot({path: file});
  shots.push(file);
}

// Drags the touch from one CSS pixel to another in small moves, as a finger
// does, and lets go.
async function drag(page, from, to) {
  const moves = 12;
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= moves; ++i) {
    await pause(16);
    await page.touchscreen.touchMove(from.x + (to.x - from.x) * i / moves, from.y + (to.y - from.y) * i / moves);
  }
  await page.touchscreen.touchEnd();
}

// Waits until the list has stopped gliding: the rows named stay where they are.
async function settled(page, texts) {
  const where = async () => JSON.stringify(await Promise.all(texts.map((t) => pointOfText(page, t))));
  let last = await where();
  for (let i = 0; i < 50; ++i) {
    await pause(150);
    const now = await where();
    if (now === last) return;
    last = now;
  }
  throw new StepFailed('the lessons list does not come to rest');
}

// Main menu → guitar lessons → scrolled by drags until the lesson shows →
// the lesson touched → notice and house advert → practice screen.
async function openLesson(page, shots, label) {
  const seen = {};
  await touch(page, 'pickGuitar');
  await waitForText(page, 'Guitar Scales', 10000);
  // The window's opening.
  await pause(800);
  const list = await pointOf(page, 'LST_SAMPLE');
  check(list, 'no lessons list');
  const first = await pointOfText(page, 'A # Blues');
  check(first, 'the guitar list does not begin with "A # Blues"');
  check(!(await pointOfText(page, kLesson)), '"' + kLesson + '" shows before the list is scrolled');
  seen.firstRowAt = first;
  let drags = 0;
  let lesson = null;
  while (!lesson) {
    check(drags < 10, 'after ' + drags + ' drags "' + kLesson + '" is not in view');
    await drag(page, {x: list.x, y: list.y + 60}, {x: list.x, y: list.y - 30});
    ++drags;
    await settled(page, ['A # Blues', kLesson]);
    if (drags === 1) {
      // The drag scrolled: the first row moved up or out of the list.
      const moved = await pointOfText(page, 'A # Blues');
      seen.firstRowAfterDrag = moved;
      check(!moved || moved.y < first.y - 20, 'a drag on the list did not scroll it');
      check((await sceneOf(page)) === 'mainmenu', 'a drag on the list left the menu');
    }
    lesson = await pointOfText(page, kLesson);
  }
  seen.drags = drags;
  seen.lessonAt = lesson;
  await shot(page, shots, label + '-lessons-scrolled');
  await page.touchscreen.tap(lesson.x, lesson.y);
  await waitForScene(page, 'interactiveads', 5000);
  const noticeAt = Date.now();
  await pause(500);
  await shot(page, shots, label + '-notice');
  // The notice, then the advert once the house network reports it.
  try {
    await page.waitForFunction(() => {
      const xy = _malloc(16), name = allocateUTF8('advertImage');
      const found = _engine_web_centre_of(name, xy);
      _free(name);
      _free(xy);
      return found === 1;
    }, {timeout: kAdvertMs, polling: 100});
  } catch (e) {
    throw new StepFailed('no advert ' + kAdvertMs + ' ms after the notice');
  }
  seen.advertAfterMs = Date.now() - noticeAt;
  check((await sceneOf(page)) === 'interactiveads', 'the advert shows outside the interstitial');
  await pause(500);
  await shot(page, shots, label + '-advert');
  await waitForScene(page, 'jamsession', kPracticeMs);
  seen.practiceAfterMs = Date.now() - noticeAt;
  // The slide in.
  await pause(800);
  check(!(await pointOf(page, 'advertImage')), 'the advert still covers the practice screen');
  return seen;
}

// A document as IndexedDB holds it, decoded, or null.
async function storedDocument(page, name) {
  return page.evaluate(async (file) => {
    for (const info of await indexedDB.databases()) {
      const db = await new Promise((ok, fail) => {
        const open = indexedDB.open(info.name);
        open.onsuccess = () => ok(open.result);
        open.onerror = () => fail(open.error);
      });
      let entry = null;
      if (db.objectStoreNames.contains('FILE_DATA')) {
        entry = await new Promise((ok, fail) => {
          const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(file);
          get.onsuccess = () => ok(get.result);
          get.onerror = () => fail(get.error);
        });
      }
      db.close();
      if (entry && entry.contents) return JSON.parse(new TextDecoder().decode(entry.contents));
    }
    return null;
  }, kDocuments + '/' + name);
}

// Waits until IndexedDB holds the document and `wanted` says yes to it.
async function stored(page, name, wanted) {
  let held = null;
  for (const until = Date.now() + 5000; Date.now() < until; await pause(200)) {
    held = await storedDocument(page, name);
    if (held && wanted(held)) return held;
  }
  throw new StepFailed('IndexedDB does not hold the expected ' + name + ': ' + JSON.stringify(held));
}

function readDocument(page, name) {
  return page.evaluate((file) => {
    try {
      return JSON.parse(FS.readFile(file, {encoding: 'utf8'}));
    } catch (e) {
      return null;
    }
  }, kDocuments + '/' + name);
}

async function tour(page, shots) {
  const steps = {};
  const started = Date.now();
  await page.goto(url, {waitUntil: 'load'});
  await waitForScene(page, 'mainmenu', kStartMs);
  // The menu's opening animation.
  await pause(1500);

  steps.first = await openLesson(page, shots, 'first');
  const opened = await practiceState(page);
  check(/Position 1 of/.test(opened.title || ''), 'the lesson opened on "' + opened.title + '", not position 1');
  await shot(page, shots, 'first-practice');

  // Next, then previous: position 2, then position 1 again.
  await touch(page, 'butNext');
  await pause(400);
  const next = await practiceState(page);
  await touch(page, 'butPrev');
  await pause(400);
  const back = await practiceState(page);
  steps.positions = [opened.title, next.title, back.title];
  check(/Position 2 of/.test(next.title || ''), 'next showed "' + next.title + '"');
  check(back.title === opened.title, 'previous showed "' + back.title + '", not "' + opened.title + '"');

  // A touch on a note sounds it: the low e string's open E2 of position 1
  // (column 1 at x 155, the sixth row at y 569). The play button then plays
  // the position from its lowest note, E2, F2, G2, ..., and a second touch
  // stops it.
  const low = await cssPoint(page, 155, 569);
  await page.touchscreen.tap(low.x, low.y);
  await pause(300);
  const voicesOf = async () => ((await dump(page)).audio || {}).voices || [];
  const tapped = await voicesOf();
  check(tapped.length > 0 && tapped[tapped.length - 1].file === '40.ogg',
        'the touched note played ' + JSON.stringify(tapped.slice(-1)));
  await touch(page, 'butPlay');
  await pause(1500);
  await touch(page, 'butPlay');
  await pause(300);
  const played = (await voicesOf()).slice(tapped.length);
  await pause(1000);
  const afterStop = (await voicesOf()).slice(tapped.length);
  steps.notes = {tapped: tapped[tapped.length - 1], played: played.map((v) => v.file), afterStop: afterStop.length};
  check(played.length >= 2 && played[0].file === '40.ogg' && played[1].file === '41.ogg',
        'the play button played ' + JSON.stringify(played));
  check(played.length > 2 ? played[2].file === '43.ogg' : true, 'the third note was ' + JSON.stringify(played[2]));
  check(afterStop.length === played.length, 'notes went on after the second touch: ' + JSON.stringify(afterStop));

  // Settings: left-handed on, saved.
  await touch(page, 'butSet');
  await waitForText(page, 'Settings', 5000);
  await pause(600);
  await waitForText(page, 'Left Handed Off', 1000);
  await touch(page, 'LeftHanded');
  await waitForText(page, 'Left Handed On', 2000);
  await pause(300);
  await shot(page, shots, 'settings-left-handed');
  await touch(page, 'buttonSave');
  await pause(600);
  const saved = await practiceState(page);
  steps.saved = saved;
  check(!(await pointOf(page, 'WIN_SETTINGS')), 'Save left the settings window open');
  check(saved.neckRotation === 180 && saved.stringsX === 477,
        'after Save the neck is not left-handed: ' + JSON.stringify(saved));
  await stored(page, 'NimbrelAppSettings.json', (settings) => settings.LeftHanded === true);

  // Another app in front and back again: the app is suspended, records the
  // practice screen in its resume file, and resumes there.
  const other = await page.browser().newPage();
  await other.bringToFront();
  await page.waitForFunction(() => _engine_web_suspended() === 1, {timeout: 5000, polling: 50});
  steps.resumeRecord = await readDocument(page, 'NimbrelAppResums.json');
  await page.bringToFront();
  await other.close();
  await page.waitForFunction(() => _engine_web_suspended() === 0, {timeout: 5000, polling: 50});
  await pause(500);
  check((await sceneOf(page)) === 'jamsession', 'the app resumed on "' + (await sceneOf(page)) + '"');
  await stored(page, 'NimbrelAppResums.json', (record) => record.LastScene === 'jamsession');
  // The suspend wrote the positions practised so far into the practice record.
  steps.recordBefore = (await dump(page)).practiceRecord;
  check(steps.recordBefore && steps.recordBefore.lessons === 1 && steps.recordBefore.seconds >= 1,
        'the practice record before the reload: ' + JSON.stringify(steps.recordBefore));
  // Stored in IndexedDB a moment after the write.
  await pause(1500);

  // A fresh launch: the main menu, although the resume file names the
  // practice screen.
  await page.reload({waitUntil: 'load'});
  await waitForScene(page, 'mainmenu', kStartMs);
  await pause(1500);
  steps.reloaded = {scene: await sceneOf(page), lessonsWindow: !!(await pointOf(page, 'WIN_LESSONS')),
                    resumeFile: await readDocument(page, 'NimbrelAppResums.json'),
                    settingsFile: await readDocument(page, 'NimbrelAppSettings.json')};
  await shot(page, shots, 'reloaded-menu');
  check(steps.reloaded.scene === 'mainmenu' && !steps.reloaded.lessonsWindow,
        'the reload did not start at the bare main menu');
  check(steps.reloaded.resumeFile && steps.reloaded.resumeFile.LastScene === 'jamsession',
        'the reloaded page lost the resume file: ' + JSON.stringify(steps.reloaded.resumeFile));
  check(steps.reloaded.settingsFile && steps.reloaded.settingsFile.LeftHanded === true,
        'the reloaded page lost the saved settings: ' + JSON.stringify(steps.reloaded.settingsFile));

  steps.again = await openLesson(page, shots, 'again');
  const again = await practiceState(page);
  steps.againState = again;
  await shot(page, shots, 'again-practice');
  check(/Position 1 of/.test(again.title || ''), 'the lesson opened again on "' + again.title + '"');
  check(again.neckRotation === 180 && again.stringsX === 477,
        'after the reload the neck is not left-handed: ' + JSON.stringify(again));
  steps.recordAfter = (await dump(page)).practiceRecord;
  check(steps.recordAfter && steps.recordAfter.lessons === 1 &&
            steps.recordAfter.seconds >= steps.recordBefore.seconds - 0.001,
        'the reloaded page lost practice time: before ' + JSON.stringify(steps.recordBefore) + ', after ' +
            JSON.stringify(steps.recordAfter));
  steps.totalMs = Date.now() - started;
  return steps;
}

(async () => {
  fs.mkdirSync(out, {recursive: true});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'web-tour-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: 'new',
    userDataDir: profile,
    args: ['--enable-unsafe-swiftshader', '--no-sandbox'],
  });
  const shots = [];
  const log = [];
  const result = {tour: {ok: false, screenshots: shots}};
  try {
    const page = await browser.newPage();
    page.on('console', (m) => log.push(m.type() + ': ' + m.text()));
    page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
    await page.setViewport({width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                            isLandscape: true});
    Object.assign(result.tour, await tour(page, shots));
    result.tour.ok = true;
  } catch (e) {
    result.tour.failed = e instanceof StepFailed ? e.message : String(e && e.stack || e);
  } finally {
    fs.writeFileSync(path.join(out, 'tour-console.txt'), log.join('\n') + '\n');
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(JSON.stringify(result));
  process.exit(result.tour.ok ? 0 : 1);
})();
