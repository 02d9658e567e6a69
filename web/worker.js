// SPDX-License-Identifier: GPL-3.0-or-later
// The walk, off the page's thread: one drawing a message, its growing
// picture sent back every tenth of a second, and the last one at the end.
'use strict';
importScripts('engine.js');

let engine = null;
const ready = FractalEngine().then((m) => { engine = m; });

// The field texts in the engine's memory for `use`, freed after it.
function withTexts(fields, use) {
  const texts = new TextEncoder().encode(fields.join('\n') + '\0');
  const at = engine._malloc(texts.length);
  engine.HEAPU8.set(texts, at);
  try {
    return use(at);
  } finally {
    engine._free(at);
  }
}

function picture(width, height) {
  const at = engine._fr_pixels() >>> 2;
  return engine.HEAPU32.slice(at, at + width * height);
}

// The walk's shape so far (x, y, z of each point), for the page's preview
// of a turn.
function shape() {
  const count = engine._fr_shape_count();
  const at = engine._fr_shape() >>> 2;
  return count > 0 ? engine.HEAPF32.slice(at, at + 3 * count) : null;
}

// The largest path the page makes: it is held in memory twice over, in the
// engine and in the download.
const kMostExported = 250e6;

// Shared with the page where it is isolated: the drawing that should run.
// A walk whose drawing is no longer that one stops at its next check.
let wanted = null;

self.onmessage = async (event) => {
  await ready;
  const d = event.data;
  if (d.wanted) {
    wanted = new Int32Array(d.wanted);
    return;
  }
  if (d.format !== undefined) {
    // A long export tells how far it has come, ten times a second.
    let told = performance.now();
    engine.carryOn = (lines, total, share) => {
      const now = performance.now();
      if (now - told >= 100) {
        told = now;
        self.postMessage({ exporting: d.format, name: d.name, share });
      }
      return 1;
    };
    // A path is estimated first, as fractal-render estimates it, and one
    // larger than the page can hold is refused before it is walked.
    const estimate = withTexts(d.fields, (at) => engine._fr_export_size(at, d.decimal.charCodeAt(0), d.view[0],
                                                                         d.view[1], d.view[2], d.turn[0], d.turn[1],
                                                                         d.width, d.height, d.density, d.format));
    if (estimate > kMostExported) {
      const text = (bytes) => engine.UTF8ToString(engine._fr_size_text(bytes, d.sizeDecimal.charCodeAt(0)));
      self.postMessage({ exported: d.format, name: d.name, refused: text(estimate), most: text(kMostExported) });
      return;
    }
    const size = withTexts(d.fields, (at) => withTexts([d.paper || ''], (paper) =>
      engine._fr_export(at, d.decimal.charCodeAt(0), d.view[0], d.view[1], d.view[2], d.turn[0], d.turn[1], d.width,
                        d.height, d.density, d.format, paper)));
    const start = engine._fr_exported();
    self.postMessage({ exported: d.format, name: d.name,
                       bytes: size < 0 ? null : engine.HEAPU8.slice(start, start + size) });
    return;
  }
  if (d.fit) {
    const found = withTexts(d.fields, (at) => engine._fr_fit(at, d.decimal.charCodeAt(0), d.scale, d.turn[0], d.turn[1],
                                                             d.width, d.height));
    const v = engine._fr_fitted() >>> 3;
    self.postMessage({ fitted: found ? Array.from(engine.HEAPF64.subarray(v, v + 3)) : null });
    return;
  }
  if (d.preset !== undefined) {
    self.postMessage({ preset: engine.UTF8ToString(engine._fr_preset(d.preset)).split('\n').slice(0, 8) });
    return;
  }
  const started = performance.now();
  let shown = started, shaped = started;
  engine.carryOn = (lines, total, share, left) => {
    if (wanted && Atomics.load(wanted, 0) !== d.id) return 0;
    const now = performance.now();
    if (now - shown >= 100) {
      shown = now;
      // The shape a second at most: it may hold a quarter of a million points.
      const withShape = now - shaped >= 1000;
      if (withShape) shaped = now;
      self.postMessage({ id: d.id, growing: picture(d.width, d.height), lines, total, share, left,
                         seconds: (now - started) / 1000, shape: withShape ? shape() : undefined });
    }
    return 1;
  };
  const outcome = withTexts(d.fields, (at) => engine._fr_draw(at, d.decimal.charCodeAt(0), d.view[0], d.view[1], d.view[2],
                                                               d.turn[0], d.turn[1], d.width, d.height,
                                                               d.density));
  self.postMessage({ id: d.id, done: true, outcome, said: engine.UTF8ToString(engine._fr_said()),
                     picture: picture(d.width, d.height), shape: shape(), lines: engine._fr_lines(), total: engine._fr_total(),
                     seconds: (performance.now() - started) / 1000 });
};
