// SPDX-License-Identifier: GPL-3.0-or-later
// The pixels of a PNG from the program's own writer (8-bit RGB, every row
// unfiltered), as RGB bytes row by row.
'use strict';
const zlib = require('zlib');

module.exports = function pngPixels(png) {
  let at = 8, width = 0, height = 0;
  const packed = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    if (type === 'IHDR') width = png.readUInt32BE(at + 8), height = png.readUInt32BE(at + 12);
    if (type === 'IDAT') packed.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const rows = zlib.inflateSync(Buffer.concat(packed));
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    if (rows[y * (3 * width + 1)] !== 0) throw new Error('a filtered row');
    rows.copy(rgb, y * width * 3, y * (3 * width + 1) + 1, (y + 1) * (3 * width + 1));
  }
  return { width, height, rgb };
};
