// Opens the web build's site in headless Chromium at a phone's and a
// tablet's size, waits for the main menu, photographs it, taps into the
// guitar lessons window through the touch screen and photographs that.
// Prints one JSON line of what it measured; exits 1 when a step fails.
//   node screenshots.js URL OUTPUT-FOLDER
// puppeteer-core comes from NODE_PATH (tests/web/screenshots.sh sets it).
'use strict';
const puppeteer = require('puppeteer-core');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {pointOf} = require('./probes');

const [url, out] = process.argv.slice(2);
if (!url || !out) {
  console.error('usage: node screenshots.js URL OUTPUT-FOLDER');
  process.exit(2);
}

const sizes = [
  {name: 'phone', width: 844, height: 390, deviceScaleFactor: 3},
  {name: 'tablet', width: 1024, height: 768, deviceScaleFactor: 2},
];
const kTimeoutMs = 30000;

// In the page: whether the app shows its main menu. The exported functions
// throw until the module has run.
function menuShown() {
  try {
    return Module.calledRun === true && UTF8ToString(_engine_web_scene()) === 'mainmenu';
  } catch (e) {
    return false;
  }
}

async function sceneOf(page) {
  return page.evaluate(() => (typeof _engine_web_scene === 'function' ? UTF8ToString(_engine_web_scene()) : ''));
}

async function showsText(page, text) {
  return page.evaluate((text) => {
    const p = allocateUTF8(text);
    const shown = _engine_web_shows_text(p);
    _free(p);
    return shown === 1;
  }, text);
}

async function run(browser, size) {
  // A first visit: its own profile, no worker, nothing cached.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.type() + ': ' + m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
  await page.setViewport({width: size.width, height: size.height, deviceScaleFactor: size.deviceScaleFactor,
                          isMobile: true, hasTouch: true, isLandscape: true});
  const started = Date.now();
  await page.goto(url, {waitUntil: 'load'});
  try {
    await page.waitForFunction(
        menuShown,
        {timeout: kTimeoutMs, polling: 50});
  } catch (e) {
    fs.writeFileSync(path.join(out, size.name + '-console.txt'), log.join('\n') + '\n');
    throw e;
  }
  const menuAfterMs = Date.now() - started;
  // What had come over the network when the first frame was shown: the
  // page, its code and the data file, not the files that follow it.
  await page.waitForFunction(() => Module.engineWebFiles && Module.engineWebFiles.firstFrame, {timeout: kTimeoutMs});
  const firstLoad = await page.evaluate(() => Module.engineWebFiles.firstFrame);
  // The menu's opening animation.
  await new Promise((r) => setTimeout(r, 1500));
  const canvas = await page.evaluate(() => {
    const c = Module.canvas, box = c.getBoundingClientRect();
    return {buffer: [c.width, c.height], css: [box.width, box.height], at: [box.left, box.top],
            ratio: window.devicePixelRatio};
  });
  const menuShot = path.join(out, size.name + '-menu.png');
  await page.screenshot({path: menuShot});

  const guitar = await pointOf(page, 'pickGuitar');
  if (!guitar) throw new Error(size.name + ': no pickGuitar on the menu');
  await page.touchscreen.tap(guitar.x, guitar.y);
  await page.waitForFunction(
      () => {
        const p = allocateUTF8('Guitar Scales');
        const shown = _engine_web_shows_text(p);
        _free(p);
        return shown === 1;
      },
      {timeout: 10000, polling: 50});
  await new Promise((r) => setTimeout(r, 800));
  const lessonsShot = path.join(out, size.name + '-guitar-lessons.png');
  await page.screenshot({path: lessonsShot});
  const lessonsShown = await showsText(page, 'Guitar Scales');
  const menuScene = await sceneOf(page);

  // The practice screen on the guitar's C Major, then its settings window.
  const practice = await page.evaluate(() => window.nimbrel.run(
      'tap WIN_LESSONS.close\nwait 400\nopen-lesson 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7\nwait 1500\n' +
      'expect-scene jamsession\n'));
  const practiceShot = path.join(out, size.name + '-practice.png');
  await page.screenshot({path: practiceShot});
  const settings = await page.evaluate(() => window.nimbrel.run('tap butSet\nwait 900\nexpect-text Settings\n'));
  const settingsShot = path.join(out, size.name + '-settings.png');
  await page.screenshot({path: settingsShot});
  if (practice.status !== 0 || settings.status !== 0) {
    throw new Error(size.name + ': ' + practice.output + settings.output);
  }
  const result = {size: size.name, viewport: [size.width, size.height], ratio: size.deviceScaleFactor, menuAfterMs,
                  firstLoad, canvas, tappedAt: guitar, lessonsShown, scene: menuScene,
                  screenshots: [menuShot, lessonsShot, practiceShot, settingsShot]};
  fs.writeFileSync(path.join(out, size.name + '-console.txt'), log.join('\n') + '\n');
  await context.close();
  return result;
}

// The files IndexedDB holds for the page's origin, by database.
async function storedFiles(page) {
  return page.evaluate(async () => {
    const stored = {};
    for (const info of await indexedDB.databases()) {
      const db = await new Promise((ok, fail) => {
        const open = indexedDB.open(info.name);
        open.onsuccess = () => ok(open.result);
        open.onerror = () => fail(open.error);
      });
      if (db.objectStoreNames.contains('FILE_DATA')) {
        stored[info.name] = await new Promise((ok, fail) => {
          const keys = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
          keys.onsuccess = () => ok(keys.result.map(String).sort());
          keys.onerror = () => fail(keys.error);
        });
      }
      db.close();
    }
    return stored;
  });
}

const suspended = (page) => page.evaluate(() => _engine_web_suspended() === 1);

// Hides the page behind another tab and brings it back: the app is
// suspended and resumed, and the documents are in IndexedDB, also after the
// page is loaded again.
async function lifecycle(browser) {
  const page = await browser.newPage();
  await page.setViewport({width: 1024, height: 768, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(menuShown,
                             {timeout: kTimeoutMs, polling: 50});
  const before = {visibility: await page.evaluate(() => document.visibilityState), suspended: await suspended(page)};
  // The start-up's writes are stored a moment later, with the page shown.
  await new Promise((r) => setTimeout(r, 1500));
  const storedWhileShown = await storedFiles(page);
  const other = await browser.newPage();
  await other.bringToFront();
  await new Promise((r) => setTimeout(r, 500));
  const hidden = {visibility: await page.evaluate(() => document.visibilityState), suspended: await suspended(page)};
  await page.bringToFront();
  await new Promise((r) => setTimeout(r, 500));
  const shown = {visibility: await page.evaluate(() => document.visibilityState), suspended: await suspended(page)};
  await other.close();
  const stored = await storedFiles(page);
  await page.reload({waitUntil: 'load'});
  await page.waitForFunction(menuShown,
                             {timeout: kTimeoutMs, polling: 50});
  const reloaded = await page.evaluate(() => FS.readdir('/nimbrel').filter((f) => f !== '.' && f !== '..').sort());
  await page.close();
  const holdsFiles = (db) => Object.values(db).some((files) => files.length > 0);
  const ok = !before.suspended && hidden.visibility === 'hidden' && hidden.suspended && !shown.suspended &&
             holdsFiles(storedWhileShown) && holdsFiles(stored) && reloaded.length > 0;
  return {ok, before, hidden, shown, storedWhileShown, stored, reloaded};
}

async function tapNamed(page, name) {
  const p = await pointOf(page, name);
  if (!p) throw new Error('no ' + name + ' on the screen');
  await page.touchscreen.tap(p.x, p.y);
}

// Plays a training video from the videos screen: a <video> element plays it
// over the canvas; its close button ends it and the app takes the element
// away.
async function video(browser) {
  const page = await browser.newPage();
  await page.setViewport({width: 1024, height: 768, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(menuShown, {timeout: kTimeoutMs, polling: 50});
  await new Promise((r) => setTimeout(r, 1000));
  await tapNamed(page, 'butVideos');
  await page.waitForFunction(() => UTF8ToString(_engine_web_scene()) === 'videos', {timeout: 10000, polling: 50});
  await new Promise((r) => setTimeout(r, 1000));
  await tapNamed(page, 'butGettingStarted');
  await page.waitForSelector('.engine-video video', {timeout: 10000});
  await page.waitForFunction(() => document.querySelector('.engine-video video').currentTime > 1,
                             {timeout: 20000, polling: 100});
  const playing = await page.evaluate(() => {
    const v = document.querySelector('.engine-video video');
    return {currentTime: v.currentTime, duration: v.duration, paused: v.paused, size: [v.videoWidth, v.videoHeight]};
  });
  const shot = path.join(out, 'video-playing.png');
  await page.screenshot({path: shot});
  const close = await (await page.$('.engine-video button')).boundingBox();
  await page.touchscreen.tap(close.x + close.width / 2, close.y + close.height / 2);
  await page.waitForFunction(() => !document.querySelector('.engine-video'), {timeout: 5000, polling: 50});
  const scene = await sceneOf(page);
  // Played again and run to its end: the videos screen is back and the
  // console says the session ended.
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await new Promise((r) => setTimeout(r, 800));
  await tapNamed(page, 'butGettingStarted');
  await page.waitForSelector('.engine-video video', {timeout: 10000});
  await page.waitForFunction(() => document.querySelector('.engine-video video').currentTime > 0.5,
                             {timeout: 20000, polling: 100});
  await page.evaluate(() => {
    const v = document.querySelector('.engine-video video');
    v.currentTime = Math.max(0, v.duration - 0.5);
  });
  await page.waitForFunction(() => !document.querySelector('.engine-video'), {timeout: 15000, polling: 50});
  await new Promise((r) => setTimeout(r, 500));
  const endedOn = await sceneOf(page);
  const endedSaid = lines.some((l) => l.includes('video session ended'));
  await page.close();
  return {ok: !playing.paused && playing.size[0] > 0 && scene === 'videos' && endedOn === 'videos' && endedSaid,
          playing, closedOn: scene, endedOn, endedSaid, screenshot: shot};
}

// Sound: in a browser that asks for a gesture before sound, the page's audio
// context is held suspended until the page is touched; then a lesson with
// sound on plays its backing track, the driver's dump says so, and the
// context runs. puppeteer's evaluate counts as a user gesture, so until the
// touch the page is read and driven through DevTools without one.
async function sound(profileRoot) {
  const profile = fs.mkdtempSync(path.join(profileRoot, 'web-sound-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: 'new',
    userDataDir: profile,
    args: ['--enable-unsafe-swiftshader', '--autoplay-policy=document-user-activation-required', '--no-sandbox'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 844, height: 390, deviceScaleFactor: 2, hasTouch: true, isLandscape: true});
    await page.goto(url);
    const devtools = await page.createCDPSession();
    const withoutGesture = async (expression) => {
      const r = await devtools.send('Runtime.evaluate',
                                    {expression, awaitPromise: true, returnByValue: true, userGesture: false});
      if (r.exceptionDetails) throw new Error('sound: ' + r.exceptionDetails.text + ' in ' + expression);
      return r.result.value;
    };
    for (const until = Date.now() + kTimeoutMs;
         !(await withoutGesture('!!(window.nimbrel && window.nimbrel.run)')) && Date.now() < until;) {
      await new Promise((r) => setTimeout(r, 100));
    }
    const setUp = await withoutGesture('window.nimbrel.run(' + JSON.stringify(
        'wait 500\nopen-lesson 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7\nwait 1200\ntap butSet\nwait 700\n' +
        'tap AudioSet\nwait 300\ntap buttonSave\nwait 700\nexpect-scene jamsession\n') + ')');
    const contextState = '(Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none")';
    const beforeTouch = await withoutGesture(contextState);
    const activatedBeforeTouch = await withoutGesture('navigator.userActivation.hasBeenActive');
    // A touch on the fretboard, which does nothing there.
    const box = await withoutGesture(
        '(() => { const b = Module.canvas.getBoundingClientRect(); ' +
        'return {x: b.left + b.width * 0.45, y: b.top + b.height * 0.45}; })()');
    await page.touchscreen.tap(box.x, box.y);
    let afterTouch = await withoutGesture(contextState);
    for (const until = Date.now() + 5000; afterTouch !== 'running' && Date.now() < until;) {
      await new Promise((r) => setTimeout(r, 100));
      afterTouch = await withoutGesture(contextState);
    }
    const dumped = await page.evaluate(() => window.nimbrel.run('wait 500\ndump -\n'));
    const audio = JSON.parse(dumped.output || '{}').audio || {};
    const ok = setUp.status === 0 && !activatedBeforeTouch && beforeTouch === 'suspended' &&
               afterTouch === 'running' && audio.state === 'playing' && typeof audio.file === 'string';
    return {ok, setUp: setUp.status, activatedBeforeTouch, beforeTouch, afterTouch, audio};
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// The menu and a practice position at the canvas's own size, for
// screenshots.sh to compare with the native headless pictures of the same
// moments.
async function pictures(browser) {
  const page = await browser.newPage();
  await page.setViewport({width: 1024, height: 768, deviceScaleFactor: 1, hasTouch: true});
  await page.goto(url);
  await page.waitForFunction(() => window.nimbrel && window.nimbrel.run, {timeout: kTimeoutMs});
  const clip = {x: 0, y: 0, width: 1024, height: 768};
  const menu = await page.evaluate(() => window.nimbrel.run('wait 1500\nexpect-scene mainmenu\n'));
  await page.screenshot({path: path.join(out, 'web-menu.png'), clip});
  const practice = await page.evaluate(() => window.nimbrel.run(
      'open-lesson 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7\nwait 1500\nexpect-scene jamsession\n'));
  await page.screenshot({path: path.join(out, 'web-practice.png'), clip});
  await page.close();
  return {ok: menu.status === 0 && practice.status === 0};
}

// The files that follow the first frame: with the page's background loads
// held back, a practice position still draws whole, its files fetched as
// the app opens them; and a file that cannot be fetched leaves its screen
// without it rather than stopping the app.
async function laterFiles(browser) {
  // Its own profile, where no worker answers for the page.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 1024, height: 768, deviceScaleFactor: 1, hasTouch: true});
  await page.setRequestInterception(true);
  const held = [];
  page.on('request', (request) => {
    const at = new URL(request.url()).pathname;
    if (at.startsWith('/files/') && request.resourceType() === 'fetch') {
      held.push(at);  // never answered
    } else if (at === '/files/help/slide1.png') {
      request.respond({status: 404, contentType: 'text/plain', body: 'missing'});
    } else {
      request.continue();
    }
  });
  const warnings = [];
  page.on('console', (m) => warnings.push(m.text()));
  await page.goto(url);
  await page.waitForFunction(() => window.nimbrel && window.nimbrel.run, {timeout: kTimeoutMs});
  const clip = {x: 0, y: 0, width: 1024, height: 768};
  const practice = await page.evaluate(() => window.nimbrel.run(
      'wait 1500\nexpect-scene mainmenu\nopen-lesson 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7\nwait 1500\n' +
      'expect-scene jamsession\n'));
  await page.screenshot({path: path.join(out, 'web-practice-on-read.png'), clip});
  const onRead = await page.evaluate(() => Module.engineWebFiles.fetchedOnRead);
  const help = await page.evaluate(() => window.nimbrel.run(
      'tap butHome\nwait 1200\nexpect-scene mainmenu\ntap butHelp\nwait 1200\nexpect-scene help\n' +
      'tap butHome\nwait 1200\nexpect-scene mainmenu\n'));
  await context.close();
  const missingSaid = warnings.some((w) => w.includes('cannot fetch help/slide1.png'));
  return {ok: practice.status === 0 && held.length > 0 && onRead > 0 && help.status === 0 && missingSaid,
          practice: practice.status, heldBack: held.length, fetchedOnRead: onRead, help, missingSaid};
}

// A phone held upright shows the notice to turn it instead of a tiny canvas.
async function upright(browser) {
  const page = await browser.newPage();
  await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
  await page.goto(url);
  await page.waitForFunction(() => window.nimbrel && window.nimbrel.run, {timeout: 30000});
  const seen = await page.evaluate(() => ({
    notice: getComputedStyle(document.getElementById('turn')).display,
    canvas: getComputedStyle(document.getElementById('canvas')).visibility,
  }));
  const shot = path.join(out, 'phone-upright.png');
  await page.screenshot({path: shot});
  await page.close();
  return {ok: seen.notice === 'flex' && seen.canvas === 'hidden', seen, screenshot: shot};
}

// The page's script driver answers as --script does, and once the service
// worker holds the site a reload with the network off reaches the menu.
async function driverAndOffline(browser) {
  const page = await browser.newPage();
  await page.setViewport({width: 844, height: 390, deviceScaleFactor: 2, hasTouch: true, isLandscape: true});
  await page.goto(url);
  await page.waitForFunction(() => window.nimbrel && window.nimbrel.run, {timeout: 30000});
  const walk = await page.evaluate(() => window.nimbrel.run('wait 800\nexpect-scene mainmenu\ntap pickGuitar\nwait 400\n' +
                                                         'expect-text Guitar Scales\ndump -\n'));
  const state = JSON.parse(walk.output || '{}');
  const failed = await page.evaluate(() => window.nimbrel.run('expect-scene nowhere\n'));
  const bad = await page.evaluate(() => window.nimbrel.run('bogus\n'));
  // The worker is registered once the page has all its files, and caches
  // the whole site at once.
  await page.waitForFunction(() => Module.engineWebFiles.done, {timeout: 60000, polling: 250});
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    if (names.length !== 1) return false;
    const files = await (await caches.open(names[0])).keys();
    return ['.data', '.wasm', '/files/audio/backing_c_major.ogg', '/files/videos/gettingstarted.mp4'].every(
        (end) => files.some((r) => r.url.endsWith(end)));
  }, {timeout: 60000, polling: 250});
  await page.setOfflineMode(true);
  await page.reload();
  await page.waitForFunction(() => window.nimbrel && window.nimbrel.run, {timeout: 30000});
  const offline = await page.evaluate(() => window.nimbrel.run('wait 800\nexpect-scene mainmenu\n'));
  // Every later file comes from the worker's cache too.
  await page.waitForFunction(() => Module.engineWebFiles.done, {timeout: 30000, polling: 250});
  const offlineFiles = await page.evaluate(() => Module.engineWebFiles);
  await page.close();
  const ok = walk.status === 0 && state.scene === 'mainmenu' && failed.status === 1 &&
             failed.output.includes('the scene is') && bad.status === 2 && offline.status === 0 &&
             offlineFiles.failed === 0 && offlineFiles.loaded === offlineFiles.total;
  return {ok, walk: walk.status, scene: state.scene, failed, bad, offline, offlineFiles};
}

(async () => {
  fs.mkdirSync(out, {recursive: true});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'web-shots-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: 'new',
    userDataDir: profile,
    args: ['--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required', '--no-sandbox'],
  });
  let status = 0;
  const results = [];
  try {
    for (const size of sizes) results.push(await run(browser, size));
    const life = await lifecycle(browser);
    results.push({lifecycle: life});
    if (!life.ok) status = 1;
    const played = await video(browser);
    results.push({video: played});
    if (!played.ok) status = 1;
    const pictured = await pictures(browser);
    results.push({pictures: pictured});
    if (!pictured.ok) status = 1;
    const later = await laterFiles(browser);
    results.push({laterFiles: later});
    if (!later.ok) status = 1;
    const heard = await sound(os.tmpdir());
    results.push({sound: heard});
    if (!heard.ok) status = 1;
    const held = await upright(browser);
    results.push({upright: held});
    if (!held.ok) status = 1;
    const driven = await driverAndOffline(browser);
    results.push({driverAndOffline: driven});
    if (!driven.ok) status = 1;
  } catch (e) {
    console.error(String(e && e.stack || e));
    status = 1;
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(JSON.stringify(results));
  process.exit(status);
})();
