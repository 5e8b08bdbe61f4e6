// SPDX-License-Identifier: MIT
// Reading a PNG's pixels as RGB bytes (8-bit RGB or RGBA, not interlaced: what the
// program and the browser write), and their SHA-256, to compare screens.
import { createHash } from 'node:crypto';
import { inflateSync } from 'node:zlib';

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes a row's filter in place, given the row before (zeros for the first).
function unfilter(type, row, before, step) {
  for (let i = 0; i < row.length; ++i) {
    const left = i >= step ? row[i - step] : 0, up = before[i], corner = i >= step ? before[i - step] : 0;
    const add = [0, left, up, (left + up) >> 1, paeth(left, up, corner)][type];
    row[i] = (row[i] + add) & 0xff;
  }
}

export function decodePng(bytes) {
  let at = 8, width = 0, height = 0, colourType = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4); colourType = body[9];
      if (body[8] !== 8 || body[12] !== 0 || (colourType !== 2 && colourType !== 6))
        throw new Error('only 8-bit RGB or RGBA PNGs, not interlaced');
    }
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const step = colourType === 6 ? 4 : 3, stride = width * step;
  const raw = inflateSync(Buffer.concat(data));
  const rgb = Buffer.alloc(width * height * 3);
  let before = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const row = Uint8Array.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    unfilter(raw[y * (stride + 1)], row, before, step);
    for (let x = 0; x < width; ++x) rgb.set(row.subarray(x * step, x * step + 3), (y * width + x) * 3);
    before = row;
  }
  return { width, height, rgb };
}

export function digest(rgb) { return createHash('sha256').update(rgb).digest('hex'); }
