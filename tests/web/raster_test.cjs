// SPDX-License-Identifier: GPL-3.0-or-later
// The engine built as WebAssembly draws what fractal-render draws, pixel for
// pixel: every preset, and random drawings through random views and turns.
// Usage: node --no-experimental-fetch tests/web/raster_test.cjs WEB_FOLDER FRACTAL_RENDER
'use strict';
const { execFileSync } = require('child_process');
const path = require('path');
const pngPixels = require('./png_pixels.cjs');

const [webFolder, renderer] = process.argv.slice(2);
const FractalEngine = require(path.resolve(webFolder, 'engine.js'));

// A small generator of our own, so that every run draws the same cases.
let seed = 12345;
function random(n) {
  seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
  return (seed >>> 8) % n;
}

const kFieldOptions = ['--word', '--iterations', '--step', '--alpha', '--x', '--y', '--z', '--beta'];

FractalEngine().then((engine) => {
  const cases = [];
  for (let p = 0; p < 8; ++p) {
    const fields = engine.UTF8ToString(engine._fr_preset(p)).split('\n').slice(0, 8);
    cases.push({ name: `preset ${p}`, fields, view: [1, 0, 0], turn: [0, 0] });
    cases.push({ name: `preset ${p} turned and zoomed`, fields,
                 view: [0.25 + random(700) / 100, random(600) - 300, random(600) - 300],
                 turn: [random(3600) / 10 - 180, random(1800) / 10 - 90] });
  }
  const sixty = 'F'.repeat(60);
  cases.push({ name: '60 F at 9', fields: [sixty, '9', '120', '151', '-100', '530', '450', '45'],
               view: [1, 0, 0], turn: [0, 0] });
  cases.push({ name: '60 F at 9, turned', fields: [sixty, '9', '120', '151', '-100', '530', '450', '45'],
               view: [4, -900, -700], turn: [33.5, -12] });
  const commands = 'FFF+-*/';
  for (let n = 0; n < 24; ++n) {
    let word = '';
    const length = 2 + random(8);
    for (let i = 0; i < length; ++i) word += commands[random(commands.length)];
    const fs = [...word].filter((c) => c === 'F').length;
    let deepest = 1;
    while (fs > 1 && fs ** (deepest + 1) <= 200000) ++deepest;
    cases.push({ name: `random ${n}`,
                 fields: [word, String(1 + random(deepest)), String(1 + random(60)), String(random(720) - 360),
                          String(random(1200) - 300), String(random(1200) - 300), String(random(1200) - 300),
                          String(random(720) - 360)],
                 view: random(2) ? [1, 0, 0] : [2 ** (random(16) - 8), random(1000) - 500, random(1000) - 500],
                 turn: random(4) ? [random(7200) / 10 - 360, random(3600) / 10 - 180] : [0, 0] });
  }

  const width = 636, height = 503;
  let failures = 0;
  for (const c of cases) {
    const texts = c.fields.join('\n');
    const bytes = engine.lengthBytesUTF8 ? engine.lengthBytesUTF8(texts) + 1 : Buffer.byteLength(texts) + 1;
    const at = engine._malloc(bytes);
    engine.HEAPU8.set(Buffer.from(texts + '\0', 'utf8'), at);
    const outcome = engine._fr_draw(at, '.'.charCodeAt(0), c.view[0], c.view[1], c.view[2], c.turn[0], c.turn[1],
                                    width, height, 1);
    engine._free(at);
    const args = c.fields.map((text, i) => `${kFieldOptions[i]}=${text}`);
    if (c.view[0] !== 1 || c.view[1] !== 0 || c.view[2] !== 0) args.push(`--view=${c.view.join(',')}`);
    if (c.turn[0] !== 0 || c.turn[1] !== 0) args.push(`--turn=${c.turn.join(',')}`);
    let png;
    try {
      png = execFileSync(renderer, [...args, '-q', '-f', 'png', '-o', '-'], { env: { ...process.env, LC_ALL: 'C' },
                                                                            stdio: ['ignore', 'pipe', 'ignore'] });
    } catch (e) {
      png = e.stdout;  // a refused intake writes nothing; a fault writes what was drawn
    }
    if (outcome === 1) {
      if (png.length !== 0) { console.log(`FAIL ${c.name}: refused here, drawn by fractal-render`); ++failures; }
      continue;
    }
    const native = pngPixels(png).rgb;
    const ours = engine.HEAPU32.subarray(engine._fr_pixels() >>> 2, (engine._fr_pixels() >>> 2) + width * height);
    let differ = 0;
    for (let i = 0; i < width * height; ++i) {
      const p = ours[i];
      if (((p >>> 16) & 255) !== native[3 * i] || ((p >>> 8) & 255) !== native[3 * i + 1] || (p & 255) !== native[3 * i + 2])
        ++differ;
    }
    if (differ !== 0) {
      console.log(`FAIL ${c.name}: ${differ} pixels differ (${args.join(' ')})`);
      ++failures;
    }
  }
  console.log(`${cases.length - failures} of ${cases.length} drawings pixel for pixel as fractal-render's`);
  process.exit(failures === 0 ? 0 : 1);
});
