// The page side of the web platform (Module.glintwick): the canvas and its
// layout, the banner strip, the quit dialogue, opening addresses, the
// browser's back button, and Web Audio. Linked into glintwick.js (--pre-js).
Module.glintwick = (function () {
  const BANNER_HEIGHT = 50;  // CSS pixels, the strip under the canvas
  const ASPECT = 960 / 640;
  let gameIsOver = false;

  function byId(id) { return document.getElementById(id); }
  function canvas() { return byId('canvas'); }

  // The canvas keeps the design canvas's aspect ratio, as large as the window
  // allows above the banner strip, centred (letterboxed where the window's
  // shape differs); its pixels follow the device pixel ratio.
  function layout() {
    const c = canvas();
    const availW = Math.max(1, window.innerWidth);
    const availH = Math.max(1, window.innerHeight - BANNER_HEIGHT);
    let w = availW, h = Math.round(availW / ASPECT);
    if (h > availH) { h = availH; w = Math.round(availH * ASPECT); }
    const left = Math.floor((availW - w) / 2);
    const top = Math.floor((availH - h) / 2);
    c.style.width = w + 'px';
    c.style.height = h + 'px';
    c.style.left = left + 'px';
    c.style.top = top + 'px';
    const dpr = window.devicePixelRatio || 1;
    c.width = Math.round(w * dpr);
    c.height = Math.round(h * dpr);
    const b = byId('banner');
    b.style.left = left + 'px';
    b.style.top = (top + h) + 'px';
    b.style.width = w + 'px';
    b.style.height = BANNER_HEIGHT + 'px';
  }

  // Effects and music. The browser decodes MP3 and WAV itself; decoded sounds
  // are kept. Until the page may play sound (the first gesture), effects are
  // dropped and the music waits to start.
  const audio = {
    ctx: null,
    root: '/assets',
    sounds: new Map(),   // path -> Promise<AudioBuffer|null>
    effects: new Map(),  // id -> { source, stopped }
    musicTrack: null,    // { path, loop, source }
    hidden: false,
    failed: new Set(),

    init(root) {
      this.root = root;
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) { console.warn('audio: this browser has no Web Audio; the game is silent'); return; }
      this.ctx = new AC();
      this.ctx.onstatechange = () => { if (this.running()) this.startMusic(); };
    },
    running() { return !!this.ctx && this.ctx.state === 'running' && !this.hidden; },
    load(path) {
      let p = this.sounds.get(path);
      if (p) return p;
      p = new Promise((resolve) => {
        let bytes;
        try {
          bytes = FS.readFile(this.root + '/' + path);
        } catch (e) {
          this.warnOnce(path, 'not found');
          resolve(null);
          return;
        }
        const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        this.ctx.decodeAudioData(copy, resolve, () => { this.warnOnce(path, 'cannot be decoded'); resolve(null); });
      });
      this.sounds.set(path, p);
      return p;
    },
    warnOnce(path, why) {
      if (this.failed.has(path)) return;
      this.failed.add(path);
      console.warn('audio: "' + path + '" ' + why + '; it plays as silence');
    },
    source(buffer, loop) {
      const s = this.ctx.createBufferSource();
      s.buffer = buffer;
      s.loop = loop;
      s.connect(this.ctx.destination);
      s.start();
      return s;
    },
    play(id, path, loop) {
      if (!this.running()) return;
      const effect = { source: null, stopped: false };
      this.effects.set(id, effect);
      this.load(path).then((buffer) => {
        if (!buffer || effect.stopped) { this.effects.delete(id); return; }
        effect.source = this.source(buffer, loop);
        effect.source.onended = () => { if (this.effects.get(id) === effect) this.effects.delete(id); };
      });
    },
    stop(id) {
      const effect = this.effects.get(id);
      if (!effect) return;
      effect.stopped = true;
      if (effect.source) effect.source.stop();
      this.effects.delete(id);
    },
    stopAll() {
      for (const id of Array.from(this.effects.keys())) this.stop(id);
    },
    music(path, loop) {
      this.stopMusic(false);
      if (!this.ctx) return;
      this.musicTrack = { path, loop, source: null, starting: false };
      this.startMusic();
    },
    startMusic() {
      const track = this.musicTrack;
      if (!track || track.source || track.starting || !this.running()) return;
      track.starting = true;
      this.load(track.path).then((buffer) => {
        track.starting = false;
        if (!buffer || this.musicTrack !== track) return;
        track.source = this.source(buffer, track.loop);
      });
    },
    stopMusic(release) {
      const track = this.musicTrack;
      this.musicTrack = null;
      if (track && track.source) {
        track.source.stop();
        if (release) this.sounds.delete(track.path);
      }
    },
    // Hidden tab: everything pauses where it is. Shown, or a gesture: it goes on.
    setSuspended(suspended) {
      if (!this.ctx) return;
      this.hidden = suspended && document.hidden;
      if (suspended) { this.ctx.suspend(); return; }
      this.ctx.resume().then(() => this.startMusic(), () => {});
    },
  };

  function setBanner(shown) {
    byId('banner').classList.toggle('shown', shown);
  }

  function showQuitDialogue() {
    const d = byId('quit');
    if (!d.open) d.showModal();
  }

  function gameOver() {
    gameIsOver = true;
    byId('over').hidden = false;
  }

  // Secure web addresses only, in a new tab that cannot reach back to this page.
  function openUrl(address) {
    let url;
    try { url = new URL(address); } catch (e) { return; }
    if (url.protocol !== 'https:') return;
    window.open(url.href, '_blank', 'noopener,noreferrer');
  }

  function ready() {
    document.body.classList.add('running');
  }

  function setUp() {
    layout();
    window.addEventListener('resize', layout);
    // The browser's back button is the back key: the game asks whether to quit.
    history.pushState({ glintwick: true }, '');
    window.addEventListener('popstate', () => {
      if (gameIsOver) return;
      Module._glintwick_back();
      history.pushState({ glintwick: true }, '');
    });
    const d = byId('quit');
    byId('quit-yes').addEventListener('click', () => { d.close(); Module._glintwick_quit_answer(1); });
    byId('quit-no').addEventListener('click', () => { d.close(); Module._glintwick_quit_answer(0); });
    d.addEventListener('cancel', () => Module._glintwick_quit_answer(0));
  }

  // The script driver's touches: DOM touch events on the canvas, at a point
  // given in CSS pixels from the canvas's top-left corner, with the fingers
  // that are down now as the event's touch list.
  const fingers = new Map();  // id -> Touch
  const TOUCH_TYPES = ['touchstart', 'touchmove', 'touchend', 'touchcancel'];
  function dispatchTouch(phase, id, x, y) {
    const c = canvas();
    const r = c.getBoundingClientRect();
    const t = new Touch({ identifier: id, target: c, clientX: r.left + x, clientY: r.top + y });
    if (phase <= 1) fingers.set(id, t); else fingers.delete(id);
    const down = Array.from(fingers.values());
    c.dispatchEvent(new TouchEvent(TOUCH_TYPES[phase], {
      touches: down, targetTouches: down, changedTouches: [t], bubbles: true, cancelable: true,
    }));
  }

  // One line of a headless-player script (script mode: the page opened with
  // ?script). Returns { ok, output, error }.
  function scriptLine(line) {
    const ok = Module.ccall('glintwick_script_line', 'number', ['string'], [line]) === 1;
    const output = Module.ccall('glintwick_script_output', 'string', [], []);
    const error = ok ? '' : Module.ccall('glintwick_script_error', 'string', [], []);
    return { ok, output, error };
  }

  // A whole script, as the native player runs it: stops at the first bad line
  // (status 2, the message naming the line) or at `quit`.
  function runScript(text) {
    const lines = text.split('\n');
    if (lines.length && lines[lines.length - 1] === '') lines.pop();
    let output = '';
    for (let i = 0; i < lines.length; ++i) {
      const r = scriptLine(lines[i]);
      output += r.output;
      if (!r.ok) return { status: 2, output, error: 'script line ' + (i + 1) + ': ' + r.error + ': ' + lines[i] };
      if (Module.ccall('glintwick_script_quit', 'number', [], [])) break;
    }
    return { status: 0, output, error: '' };
  }

  const scriptMode = new URLSearchParams(location.search).has('script');

  return { canvas, layout, setUp, setBanner, showQuitDialogue, gameOver, openUrl, ready, audio,
           dispatchTouch, scriptLine, runScript, scriptMode };
})();
Module.preRun = (Module.preRun || []).concat([() => Module.glintwick.setUp()]);
