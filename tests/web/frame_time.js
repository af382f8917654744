// Frame time of the browser build in headless Chromium (software WebGL): the
// page in script mode is brought to a screen by the same commands as the
// native bench_route_frames, then runs single frames, each followed by a
// one-pixel readPixels so the GPU process's work is in the time (as glFinish
// is in the native figure).
//
//   node tests/web/frame_time.js [--site build/web] [--frames 300]
'use strict';
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const { Browser } = require('./cdp');

const SCREENS = {
  title: ['wait 1'],
  reception: ['wait 1', 'tap 220 201', 'wait 1', 'tap 868 278', 'wait 1.1', 'tap 480 263', 'wait 1.5'],
  dressup: ['wait 1', 'tap 220 201', 'wait 1', 'tap 480 263', 'wait 1.5'],
};
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

async function main() {
  const argv = process.argv.slice(2);
  const arg = (name, fallback) => { const i = argv.indexOf(name); return i >= 0 ? argv[i + 1] : fallback; };
  const site = path.resolve(arg('--site', 'build/web'));
  const frames = Number(arg('--frames', 300));
  const server = http.createServer((req, res) => {
    const file = path.join(site, path.basename(new URL(req.url, 'http://x').pathname));
    if (!fs.existsSync(file)) { res.writeHead(404).end(); return; }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const browser = await Browser.launch({ width: 960, height: 690 });
  try {
    for (const [name, route] of Object.entries(SCREENS)) {
      const page = await browser.newPage();
      await page.open(`http://127.0.0.1:${server.address().port}/index.html?script`, { width: 960, height: 690 });
      await page.waitFor("document.body && document.body.classList.contains('running')", 30000, 'the game');
      // The route's taps go through the page's own script player here: only the frames are timed.
      const r = await page.eval(`(() => {
        const g = Module.glintwick;
        for (const line of ${JSON.stringify(route)}) g.scriptLine(line);
        const gl = g.canvas().getContext('webgl');
        const px = new Uint8Array(4);
        const times = [];
        for (let i = 0; i < ${frames}; ++i) {
          const t0 = performance.now();
          g.scriptLine('frames 1');
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
          times.push(performance.now() - t0);
        }
        times.sort((a, b) => a - b);
        const mean = times.reduce((a, b) => a + b, 0) / times.length;
        return { mean, median: times[times.length >> 1], p95: times[Math.floor(times.length * 0.95)] };
      })()`);
      console.log(`${name}: mean ${r.mean.toFixed(2)} ms, median ${r.median.toFixed(2)} ms, 95th percentile ${r.p95.toFixed(2)} ms per frame (${frames} frames)`);
      await page.send('Page.close').catch(() => {});
    }
  } finally {
    await browser.close();
    server.closeAllConnections();
    server.close();
  }
}

main().catch((e) => { console.error(e.message); process.exit(1); });
