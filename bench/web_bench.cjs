// SPDX-License-Identifier: GPL-3.0-or-later
// The drawings of bench/web_drawings.tsv drawn by the engine as WebAssembly
// in Debian's chromium, headless, the best of ten rounds each (a quick
// one drawn many times a round, its mean taken) after half a second of
// drawing it unmeasured (V8 runs WebAssembly in code from a quick compiler
// until its optimising one has compiled what runs often), beside the native
// times of ENGINE_BENCH --times. The two sides take turns, three times
// each, native first and last, and each side's best is taken: a machine
// whose pace drifts during the run weighs on neither side alone.
// Usage: node bench/web_bench.cjs WEB_FOLDER DRAWINGS ENGINE_BENCH
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require(path.resolve(__dirname, '../tests/web/node_modules/puppeteer-core'));

const { execFileSync } = require('child_process');
const [webFolder, drawingsFile, engineBench] = process.argv.slice(2);
const rows = fs.readFileSync(drawingsFile, 'utf8').split('\n')
  .filter((l) => l && !l.startsWith('#') && !l.startsWith('word\t')).map((l) => l.split('\t'));
const nativeTimes = () => execFileSync(engineBench, ['--times', drawingsFile], { encoding: 'utf8' }).trim().split('\n').map(Number);

const kTurns = 3;

async function main() {
  let native = nativeTimes();
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://x').pathname.slice(1) || 'blank';
    const file = path.join(webFolder, name);
    if (name === 'blank') return response.writeHead(200, { 'Content-Type': 'text/html' }).end('<!DOCTYPE html><title>bench</title>');
    if (!fs.existsSync(file)) return response.writeHead(404).end();
    response.writeHead(200, { 'Content-Type': file.endsWith('.wasm') ? 'application/wasm' : 'text/javascript' });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
                                           args: ['--no-sandbox', '--disable-gpu'] });
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/blank`);
  await page.addScriptTag({ url: 'engine.js' });
  await page.evaluate(async () => { window.engine = await FractalEngine(); });
  const browserTimes = () => page.evaluate(async (rows, warmSeconds) => {
    const engine = window.engine;
    const out = [];
    for (const d of rows) {
      const order = [0, 1, 2, 3, 5, 6, 7, 4];  // the table's columns in the fields' order
      const texts = new TextEncoder().encode(order.map((i) => d[i]).join('\n') + '\0');
      const at = engine._malloc(texts.length);
      engine.HEAPU8.set(texts, at);
      const v = d[8].split(',').map(Number), t = d[9].split(',').map(Number);
      // As engine_bench --times: a quick drawing drawn as many times as
      // fill a fiftieth of a second, its mean taken.
      const draw = (times) => {
        const start = performance.now();
        for (let i = 0; i < times; ++i) engine._fr_draw(at, 46, v[0], v[1], v[2], t[0], t[1], 636, 503, 1);
        return (performance.now() - start) / 1000 / times;
      };
      for (let warmed = 0; warmed < warmSeconds;) warmed += draw(1);
      const times = Math.min(10000, Math.max(1, Math.floor(0.02 / Math.max(draw(1), 1e-6))));
      let best = Infinity;
      for (let round = 0; round < 10; ++round) best = Math.min(best, draw(times));
      engine._free(at);
      out.push({ best, lines: engine._fr_total() });
    }
    return out;
  }, rows, 0.5);
  let times = null;
  for (let turn = 0; turn < kTurns; ++turn) {
    const now = await browserTimes();
    times = times === null ? now : times.map((t, i) => (now[i].best < t.best ? now[i] : t));
    const next = nativeTimes();
    native = native.map((t, i) => Math.min(t, next[i]));
  }
  await browser.close();
  server.close();
  console.log('drawing'.padEnd(62) + 'lines'.padStart(10) + 'native'.padStart(11) + 'wasm'.padStart(11) + '  ratio');
  const ratios = [];
  rows.forEach((d, i) => {
    const ratio = times[i].best / native[i];
    ratios.push(ratio);
    const name = `${d[0].length > 30 ? d[0].slice(0, 27) + '...' : d[0]} at ${d[1]}, step ${d[2]}, ${d[3]}/${d[4]}` +
                 (d[8] !== '1,0,0' ? ` view ${d[8]}` : '') + (d[9] !== '0,0' ? ` turn ${d[9]}` : '');
    console.log(name.padEnd(62) + times[i].lines.toExponential(2).padStart(10) +
                `${(native[i] * 1000).toFixed(2)} ms`.padStart(11) + `${(times[i].best * 1000).toFixed(2)} ms`.padStart(11) +
                `  ${ratio.toFixed(2)}x`);
  });
  ratios.sort((a, b) => a - b);
  console.log(`wasm / native: median ${ratios[ratios.length >> 1].toFixed(2)}x, highest ${ratios[ratios.length - 1].toFixed(2)}x`);
}

main().catch((e) => { console.error(e); process.exit(1); });
