// Reads the PNGs the two sides write (8-bit grey, RGB or RGBA, with or
// without alpha, not interlaced; what Chromium's screenshots and our own
// encoder produce) into RGBA, with node's own zlib.
'use strict';
const zlib = require('node:zlib');

const CHANNELS = { 0: 1, 2: 3, 4: 2, 6: 4 };

function readPng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let pos = 8, width = 0, height = 0, depth = 0, colour = 0, interlace = 0;
  const data = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('ascii', pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      depth = body[8]; colour = body[9]; interlace = body[12];
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    pos += 12 + length;
  }
  const channels = CHANNELS[colour];
  if (depth !== 8 || !channels || interlace) throw new Error(`unsupported PNG (depth ${depth}, colour ${colour}, interlace ${interlace})`);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * channels);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const prev = y ? pixels.subarray((y - 1) * stride, y * stride) : null;
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = prev ? prev[i] : 0;
      const c = prev && i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = v & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const s = pixels.subarray(i * channels, (i + 1) * channels);
    if (channels <= 2) { rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = s[0]; rgba[i * 4 + 3] = channels === 2 ? s[1] : 255; }
    else { rgba[i * 4] = s[0]; rgba[i * 4 + 1] = s[1]; rgba[i * 4 + 2] = s[2]; rgba[i * 4 + 3] = channels === 4 ? s[3] : 255; }
  }
  return { width, height, rgba };
}

// How far two pictures of one size are apart: the mean difference per colour
// channel (0-255) and the share of pixels whose largest channel difference
// exceeds `threshold`.
function compare(a, b, threshold = 40) {
  if (a.width !== b.width || a.height !== b.height)
    return { sizeMismatch: `${a.width}x${a.height} against ${b.width}x${b.height}` };
  let sum = 0, off = 0;
  const n = a.width * a.height;
  for (let i = 0; i < n; ++i) {
    let worst = 0;
    for (let k = 0; k < 3; ++k) {
      const d = Math.abs(a.rgba[i * 4 + k] - b.rgba[i * 4 + k]);
      sum += d;
      if (d > worst) worst = d;
    }
    if (worst > threshold) ++off;
  }
  return { meanDifference: sum / (n * 3), offShare: off / n };
}

module.exports = { readPng, compare };
