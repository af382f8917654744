// The browser build played in headless Chromium, beside the native headless
// player: each script in tests/web/ runs in both; the browser's output must
// equal the native player's line for line, and every `shot` the browser
// shows must match the native offscreen shot of the same frame within a
// small tolerance (two different GL implementations draw it).
//
//   node tests/web/browser_test.js --site build/web --player build/dev/app/glintwick \
//        --assets assets [--out build/web-test] [SCRIPT...]
//
// In the browser the touch commands are real input: Chromium's DevTools
// protocol dispatches touch events at the canvas, which the page hears like a
// finger (`tap` is down, one frame, up and `drag` is down, N moves a frame
// apart, up, as in the native player). Every other command goes to the page's
// own script player. The page is served from a local server on 127.0.0.1.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const { execFile } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { Browser, findChromium } = require('./cdp');
const { readPng, compare } = require('./png');

const DESIGN = { width: 960, height: 640 };
const VIEWPORT = { width: 960, height: 690 };  // the canvas at 1:1, the banner strip under it
// Two GL implementations (Mesa on the desktop, SwiftShader in Chromium) may
// round edges and blends differently; the frames must still be the same picture.
const MAX_MEAN_DIFFERENCE = 2.0;  // per channel, of 255
const MAX_OFF_SHARE = 0.01;        // pixels that differ by more than 40 in a channel

function options() {
  const o = { site: 'build/web', player: 'build/dev/app/glintwick', assets: 'assets', out: 'build/web-test', scripts: [] };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (['--site', '--player', '--assets', '--out'].includes(a)) o[a.slice(2)] = argv[++i];
    else o.scripts.push(a);
  }
  if (!o.scripts.length)
    o.scripts = fs.readdirSync(__dirname).filter((f) => f.endsWith('.txt')).sort().map((f) => path.join(__dirname, f));
  for (const k of ['site', 'player', 'assets', 'out']) o[k] = path.resolve(o[k]);
  return o;
}

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png' };

// A static server for the site folder, on 127.0.0.1 and a free port.
function serve(root) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const file = path.join(root, path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, ''));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function runNative(o, script, dir) {
  fs.mkdirSync(dir, { recursive: true });
  return new Promise((resolve, reject) => {
    execFile(o.player, ['--headless', '--script', script, '--assets', o.assets], { cwd: dir, maxBuffer: 64 << 20 },
      (err, stdout, stderr) => (err ? reject(new Error(`native player: ${err.message}\n${stderr}`)) : resolve(stdout)));
  });
}

function words(line) {
  return line.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
}

// Plays a script in the page: touches through the DevTools protocol, the rest
// through the page's script player. Returns the output and the shots taken.
async function runInBrowser(browser, url, script, dir) {
  fs.mkdirSync(dir, { recursive: true });
  const page = await browser.newPage();
  await page.open(url, VIEWPORT);
  await page.waitFor("document.body && document.body.classList.contains('running')", 30000, 'the game to start');
  const rect = await page.eval("(() => { const r = Module.glintwick.canvas().getBoundingClientRect(); return { x: r.left, y: r.top, width: r.width, height: r.height }; })()");
  const client = (x, y) => ({ x: rect.x + x * rect.width / DESIGN.width, y: rect.y + (DESIGN.height - y) * rect.height / DESIGN.height });
  const fingers = new Map();
  let output = '';
  const shots = [];

  const line = async (text) => {
    const r = await page.eval(`Module.glintwick.scriptLine(${JSON.stringify(text)})`);
    output += r.output;
    if (!r.ok) throw new Error(`the page refused "${text}": ${r.error}`);
  };
  const touch = async (kind, x, y, id) => {
    if (kind === 'down' || kind === 'move') fingers.set(id, { ...client(x, y), id });
    else fingers.delete(id);
    const type = { down: 'touchStart', move: 'touchMove', up: 'touchEnd', cancel: 'touchCancel' }[kind];
    // The fingers still down (an ending touch has left the list already).
    await page.send('Input.dispatchTouchEvent', { type, touchPoints: Array.from(fingers.values()) });
    await page.eval('0');  // the page has handled the event before the next command
  };

  for (const text of fs.readFileSync(script, 'utf8').split('\n')) {
    const w = words(text);
    const cmd = w[0];
    const n = w.slice(1).map(Number);
    if (['down', 'move', 'up', 'cancel'].includes(cmd)) {
      await touch(cmd, n[0], n[1], n[2] || 0);
    } else if (cmd === 'tap') {
      await touch('down', n[0], n[1], n[2] || 0);
      await line('frames 1');
      await touch('up', n[0], n[1], n[2] || 0);
    } else if (cmd === 'drag') {
      await touch('down', n[0], n[1], 0);
      for (let i = 1; i <= n[4]; ++i) {
        await line('frames 1');
        const t = i / n[4];
        await touch('move', n[0] + (n[2] - n[0]) * t, n[1] + (n[3] - n[1]) * t, 0);
      }
      await touch('up', n[2], n[3], 0);
    } else {
      await line(text);
      if (cmd === 'shot') {
        const png = await page.screenshot(rect);
        fs.writeFileSync(path.join(dir, w[1]), png);
        shots.push(w[1]);
      }
      if (cmd === 'quit') break;
    }
  }
  await line('');  // what the last touches printed
  const errors = page.errors.slice();
  await page.send('Page.close').catch(() => {});
  return { output, shots, errors };
}

const o = options();
let server, browser, url;

if (!findChromium()) {
  test('browser build', { skip: 'Chromium is not installed (scripts/install-deps installs it)' }, () => {});
} else {
  before(async () => {
    for (const f of ['index.html', 'glintwick.js', 'glintwick.wasm', 'glintwick.data'])
      assert.ok(fs.existsSync(path.join(o.site, f)), `${f} missing in ${o.site}: build with scripts/web --build-only`);
    server = await serve(o.site);
    url = `http://127.0.0.1:${server.address().port}/index.html?script`;
    browser = await Browser.launch(VIEWPORT);
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) { server.closeAllConnections(); server.close(); }
  });

  test('the page as a player meets it: banner, back key, quit dialogue, store address, a click', async () => {
    const page = await browser.newPage();
    await page.open(url.replace('?script', ''), VIEWPORT);
    await page.waitFor("document.body && document.body.classList.contains('running')", 30000, 'the game to start');
    await page.waitFor("document.getElementById('banner').classList.contains('shown')", 5000, 'the banner strip');
    const rect = await page.eval("(() => { const r = Module.glintwick.canvas().getBoundingClientRect(); return { x: r.left, y: r.top, width: r.width, height: r.height }; })()");
    // The canvas keeps the design's 3:2 shape, the banner strip under it.
    assert.deepStrictEqual(rect, { x: 0, y: 0, width: 960, height: 640 });

    // Escape is the back key: the game asks the host for its quit dialogue.
    for (const type of ['keyDown', 'keyUp'])
      await page.send('Input.dispatchKeyEvent', { type, key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
    await page.waitFor("document.getElementById('quit').open", 5000, 'the quit dialogue');
    await page.eval("document.getElementById('quit-no').click()");
    await page.waitFor("!document.getElementById('quit').open", 5000, 'the dialogue to close');
    assert.strictEqual(await page.eval("document.getElementById('over').hidden"), true, '"No" ended the game');

    const click = async (x, y) => {
      for (const type of ['mousePressed', 'mouseReleased'])
        await page.send('Input.dispatchMouseEvent', { type, x, y: 640 - y, button: 'left', clickCount: 1 });
    };
    // The rate button: the store's secure address, in a new tab.
    await browser.send('Target.setDiscoverTargets', { discover: true });
    const opened = new Promise((resolve) => browser.on((m) => {
      const info = m.params && m.params.targetInfo;
      if (info && info.url.startsWith('https://') && info.url.includes('/store/apps/details')) resolve(info);
    }));
    await click(224, 50);
    const tab = await Promise.race([opened, new Promise((r) => setTimeout(() => r(null), 5000))]);
    assert.ok(tab, 'no tab opened for the rate button');
    assert.ok(tab.url.includes('id=com.quillmoor.glintwick'), tab.url);
    // The new tab hid the game's; closing it shows the game again, which goes on.
    await browser.send('Target.closeTarget', { targetId: tab.targetId });
    await page.send('Page.bringToFront');
    await page.waitFor("document.visibilityState === 'visible'", 5000, 'the game tab to be shown again');

    // A mouse click on the play button is a finger's tap.
    await click(220, 201);
    const until = Date.now() + 5000;
    while (!page.console.some((l) => l.includes('scene SelectionScene')) && Date.now() < until)
      await new Promise((r) => setTimeout(r, 50));
    assert.ok(page.console.some((l) => l.includes('scene SelectionScene')), `the play button did not lead on: ${page.console.join(' | ')}`);
    assert.deepStrictEqual(page.errors, []);
    await page.send('Page.close').catch(() => {});
  });

  test('a lost WebGL context comes back with every picture rebuilt', async () => {
    const dir = path.join(o.out, 'context-loss');
    fs.mkdirSync(path.join(dir, 'native'), { recursive: true });
    fs.mkdirSync(path.join(dir, 'web'), { recursive: true });
    const script = path.join(dir, 'title.txt');
    fs.writeFileSync(script, 'wait 1\nframes 1\nshot title.png\n');
    await runNative(o, script, path.join(dir, 'native'));

    const page = await browser.newPage();
    await page.open(url, VIEWPORT);
    await page.waitFor("document.body && document.body.classList.contains('running')", 30000, 'the game to start');
    const run = async (line) => {
      const r = await page.eval(`Module.glintwick.scriptLine(${JSON.stringify(line)})`);
      assert.ok(r.ok, r.error);
    };
    await run('wait 1');
    // The browser takes the context away and gives a new one back.
    await page.eval(`new Promise((resolve) => {
      const c = Module.glintwick.canvas();
      const ext = c.getContext('webgl').getExtension('WEBGL_lose_context');
      c.addEventListener('webglcontextlost', () => setTimeout(() => ext.restoreContext(), 50), { once: true });
      c.addEventListener('webglcontextrestored', () => setTimeout(resolve, 0), { once: true });
      ext.loseContext();
    })`);
    assert.ok(page.console.some((l) => l.includes('WebGL context lost')), 'the game did not hear the loss');
    assert.ok(page.console.some((l) => l.includes('WebGL context restored')), 'the game did not hear the restore');
    await run('frames 1');
    const rect = await page.eval("(() => { const r = Module.glintwick.canvas().getBoundingClientRect(); return { x: r.left, y: r.top, width: r.width, height: r.height }; })()");
    const shot = await page.screenshot(rect);
    fs.writeFileSync(path.join(dir, 'web', 'title.png'), shot);
    await page.send('Page.close').catch(() => {});
    const d = compare(readPng(shot), readPng(fs.readFileSync(path.join(dir, 'native', 'title.png'))));
    assert.ok(!d.sizeMismatch, d.sizeMismatch);
    assert.ok(d.meanDifference <= MAX_MEAN_DIFFERENCE && d.offShare <= MAX_OFF_SHARE,
      `after the restore: mean difference ${d.meanDifference.toFixed(3)}, ${(d.offShare * 100).toFixed(3)}% of pixels off`);
  });

  for (const script of o.scripts) {
    const name = path.basename(script, '.txt');
    test(`${name}: the browser plays it as the native player does`, async (t) => {
      const nativeDir = path.join(o.out, name, 'native');
      const webDir = path.join(o.out, name, 'web');
      const native = await runNative(o, script, nativeDir);
      const web = await runInBrowser(browser, url, script, webDir);
      assert.deepStrictEqual(web.errors, [], 'the page threw');
      await t.test('the same output, line for line', () => {
        assert.deepStrictEqual(web.output.split('\n'), native.split('\n'));
      });
      assert.ok(web.shots.length > 0, 'the script takes no shot');
      for (const shot of web.shots) {
        await t.test(`${shot} matches the desktop's offscreen shot`, () => {
          const d = compare(readPng(fs.readFileSync(path.join(webDir, shot))), readPng(fs.readFileSync(path.join(nativeDir, shot))));
          assert.ok(!d.sizeMismatch, `sizes differ: ${d.sizeMismatch}`);
          const figures = `mean difference ${d.meanDifference.toFixed(3)}, ${(d.offShare * 100).toFixed(3)}% of pixels off`;
          t.diagnostic(`${shot}: ${figures}`);
          assert.ok(d.meanDifference <= MAX_MEAN_DIFFERENCE && d.offShare <= MAX_OFF_SHARE, `${shot}: ${figures}`);
        });
      }
    });
  }
}
