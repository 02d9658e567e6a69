// SPDX-License-Identifier: GPL-3.0-or-later
// The page: the fields, the presets, the drawing area with its view and
// turn, the address that keeps them, and a worker that walks.
'use strict';

const kFields = ['Edit1', 'Edit2', 'Edit3', 'Edit4', 'Edit5', 'Edit6', 'Edit7', 'Edit8'];
// Names in the address and options of fractal-render, in the fields' order.
const kNames = ['word', 'iterations', 'step', 'alpha', 'x', 'y', 'z', 'beta'];
const kMinScale = 2 ** -40, kMaxScale = 2 ** 24;
const kNotch = Math.SQRT2, kDragDegrees = 0.5, kKeyTurn = 15;
// Numbers are read with a decimal comma, as the window reads them in
// Slovak, whatever language the page speaks: an address draws the same.
const kDecimal = ',';

const kTexts = {
  sk: {
    word: 'Slovo', iterations: 'Počet iterácií :', step: 'Dlžka F :', alpha: 'Uhol  alfa :', beta: 'Uhol beta :',
    draw: 'Kresli ', stop: 'Zastaviť', save: 'Uložiť:', savePath: 'SVG (cesta)', savePlot: 'SVG (obraz)',
    tooLarge: 'Obraz vo vektoroch má priveľa úsekov.', oneToOne: 'Skutočná veľkosť (1:1)', fit: 'Celá kresba',
    axonometric: 'Späť na axonometrický pohľad', unbounded: 'celú kresbu sa nepodarilo rýchlo ohraničiť', command: 'Príkaz fractal-render:', language: 'English',
    caption: 'Izometria', turned: 'otočená', moved: '1:1, posunutá', preview: 'náhľad',
    rate: (lines, left) => `${lines} čiar/s, zostáva ${left}`, seconds: 's',
    legend: ['    L-System :', '', '     F  -  posunutie a ', 'vzkreslenie', '     +  -  otočenie o uhol ',
             'alfa doprava', '     -  -  otočenie o uhol ', 'alfa doľava', '     /  -  otočenie o uhol ',
             'beta hore', '     *  -  otočenie o uhol ', 'beta dole'],
    locale: 'sk',
  },
  en: {
    word: 'Word', iterations: 'Iterations :', step: 'Length of F :', alpha: 'Angle alpha :', beta: 'Angle beta :',
    draw: 'Draw', stop: 'Stop', save: 'Save:', savePath: 'SVG (path)', savePlot: 'SVG (picture)',
    tooLarge: 'The picture in vectors has too many segments.', oneToOne: 'Actual size (1:1)', fit: 'Whole drawing',
    axonometric: 'Back to the axonometric view', unbounded: 'the whole drawing could not be bounded quickly', command: 'fractal-render command:', language: 'Slovensky',
    caption: 'Isometric', turned: 'turned', moved: '1:1, moved', preview: 'preview',
    rate: (lines, left) => `${lines} lines/s, ${left} left`, seconds: 's',
    legend: ['    L-System :', '', '     F  -  move and draw', '     +  -  turn by alpha right',
             '     -  -  turn by alpha left', '     /  -  turn by beta up', '     *  -  turn by beta down'],
    locale: 'en',
  },
};

const $ = (id) => document.getElementById(id);
const area = $('area');
const context = area.getContext('2d');
// The window's language; the switch gives English.
let language = 'sk';
let view = { scale: 1, ox: 0, oy: 0 };
let turn = { across: 0, tilt: 0 };
let drawn = null;  // the field texts of the drawing shown
let preset = 7;
let previewing = false;
const visited = { sights: [{ view, turn }], at: 0 };

// ---- The worker ----------------------------------------------------------------
let worker = null, running = null, nextId = 0, progressTimer = 0;
function startWorker() {
  worker = new Worker('worker.js');
  worker.onmessage = (event) => answer(event.data);
}
startWorker();

function answer(d) {
  if (d.preset) return presetArrived(d.preset);
  if (d.fitted !== undefined) {
    if (!d.fitted) return say(kTexts[language].unbounded);
    return change({ scale: d.fitted[0], ox: d.fitted[1], oy: d.fitted[2] }, turn, true);
  }
  if (d.exported !== undefined) return d.bytes ? offer(d.bytes, d.name) : say(kTexts[language].tooLarge);
  if (!running || d.id !== running.id) return;
  if (d.growing) {
    show(d.growing);
    showProgress(d.lines, d.total, d.seconds);
    return;
  }
  show(d.picture);
  finish();
  if (d.outcome === 1 || d.outcome === 2) say(d.said);
  document.body.dataset.drawn = String(d.id);  // for the tests: this drawing is complete
}

let shownPixels = null;
function show(pixels) {
  shownPixels = pixels;
  const image = context.createImageData(area.width, area.height);
  const bytes = image.data;
  for (let i = 0; i < pixels.length; ++i) {
    const p = pixels[i];
    bytes[4 * i] = (p >>> 16) & 255;
    bytes[4 * i + 1] = (p >>> 8) & 255;
    bytes[4 * i + 2] = p & 255;
    bytes[4 * i + 3] = 255;
  }
  context.putImageData(image, 0, 0);
  previewing = false;
  showCaption();
}

function finish() {
  running = null;
  clearTimeout(progressTimer);
  $('progress').hidden = true;
}

// A newer drawing replaces a running one: that walk is ended with its worker.
function draw(fields) {
  if (running) {
    worker.terminate();
    startWorker();
    finish();
  }
  drawn = fields.slice();
  const id = ++nextId;
  running = { id };
  document.body.dataset.drawing = String(id);
  progressTimer = setTimeout(() => { if (running && running.id === id) $('progress').hidden = false; }, 250);
  worker.postMessage({ id, fields, decimal: kDecimal, view: [view.scale, view.ox, view.oy],
                       turn: [turn.across, turn.tilt], width: area.width, height: area.height });
  keepInAddress();
}

// Stop keeps what was drawn: the picture last sent stays.
function stop() {
  if (!running) return;
  worker.terminate();
  startWorker();
  finish();
  document.body.dataset.drawn = document.body.dataset.drawing;
}

function showProgress(lines, total, seconds) {
  const t = kTexts[language];
  const format = new Intl.NumberFormat(t.locale, { maximumFractionDigits: 1 });
  $('bar').value = total > 0 ? Math.min(1, lines / total) : 0;
  const rate = seconds > 0 ? lines / seconds : 0;
  const left = rate > 0 ? (total - lines) / rate : 0;
  $('rate').textContent = t.rate(format.format(Math.round(rate)), `${format.format(left)} ${t.seconds}`);
}

// ---- Fields and presets --------------------------------------------------------
function fields() { return kFields.map((id) => $(id).value); }
function setFields(texts) { kFields.forEach((id, i) => { $(id).value = texts[i]; }); }

function presetArrived(texts) {
  setFields(texts);
  view = { scale: 1, ox: 0, oy: 0 };
  turn = { across: 0, tilt: 0 };
  visit();
  draw(texts);
}
function loadPreset(n) {
  preset = (n + 8) % 8;  // the selector wraps, as the window's does
  worker.postMessage({ preset });
}

function say(text) {
  const box = $('message');
  box.textContent = text;
  box.hidden = false;
  setTimeout(() => { box.hidden = true; }, 2500);
}

// ---- The view and the turn -------------------------------------------------------
function withinHalfTurn(d) {
  let r = d % 360;
  if (r > 180) r -= 360;
  if (r <= -180) r += 360;
  return r === 0 ? 0 : r;
}

function change(newView, newTurn, remember) {
  newView.scale = Math.min(kMaxScale, Math.max(kMinScale, newView.scale));
  if (Math.abs(newView.scale - 1) < 1e-9) newView.scale = 1;
  if (Math.abs(newView.ox) < 1e-6) newView.ox = 0;
  if (Math.abs(newView.oy) < 1e-6) newView.oy = 0;
  const turned = { across: withinHalfTurn(newTurn.across), tilt: withinHalfTurn(newTurn.tilt) };
  const same = newView.scale === view.scale && newView.ox === view.ox && newView.oy === view.oy &&
               turned.across === turn.across && turned.tilt === turn.tilt;
  view = newView;
  turn = turned;
  if (remember) visit();
  if (same || !drawn) return showCaption();
  previewing = true;
  showCaption();
  draw(drawn);
}

function visit() {
  const s = visited.sights[visited.at];
  if (s.view.scale === view.scale && s.view.ox === view.ox && s.view.oy === view.oy &&
      s.turn.across === turn.across && s.turn.tilt === turn.tilt) return;
  visited.sights.splice(visited.at + 1);
  visited.sights.push({ view: { ...view }, turn: { ...turn } });
  if (visited.sights.length > 100) visited.sights.shift();
  visited.at = visited.sights.length - 1;
}

function travel(by) {
  const at = visited.at + by;
  if (at < 0 || at >= visited.sights.length) return;
  visited.at = at;
  change({ ...visited.sights[at].view }, { ...visited.sights[at].turn }, false);
}

function zoomAt(x, y, factor) {
  const scale = Math.min(kMaxScale, Math.max(kMinScale, view.scale * factor));
  const k = scale / view.scale;
  change({ scale, ox: x - k * (x - view.ox), oy: y - k * (y - view.oy) }, turn, true);
}

function figure(v, locale) {
  const digits = v >= 100 ? 0 : v >= 10 ? 1 : 2;
  return new Intl.NumberFormat(locale, { maximumFractionDigits: digits }).format(v);
}
function degrees(v, locale) {
  const text = new Intl.NumberFormat(locale, { maximumFractionDigits: 1 }).format(Math.abs(v));
  return (v < 0 && text !== '0' ? '−' : '') + text + '°';
}
function showCaption() {
  const t = kTexts[language];
  let caption = t.caption;
  if (turn.across !== 0 || turn.tilt !== 0)
    caption += ` – ${t.turned} ${degrees(turn.across, t.locale)}, ${degrees(turn.tilt, t.locale)}`;
  if (view.scale !== 1) {
    caption += ' – ' + (view.scale >= 1 ? figure(view.scale, t.locale) + '×' : '1:' + figure(1 / view.scale, t.locale));
  } else if (view.ox !== 0 || view.oy !== 0) {
    caption += ` – ${t.moved}`;
  }
  if (previewing) caption += ` (${t.preview})`;
  $('caption').textContent = caption;
}

// ---- The address -------------------------------------------------------------------
function quoted(text) { return "'" + text.replace(/'/g, "'\\''") + "'"; }
function commandLine(texts) {
  let line = 'fractal-render';
  for (const i of [0, 1, 2, 3, 7, 4, 5, 6]) line += ` --${kNames[i]}=${quoted(texts[i])}`;
  if (turn.across !== 0 || turn.tilt !== 0) line += ` --turn=${turn.across},${turn.tilt}`;
  if (view.scale !== 1 || view.ox !== 0 || view.oy !== 0) line += ` --view=${view.scale},${view.ox},${view.oy}`;
  const comma = texts.slice(1).some((t) => t.includes(','));
  return (comma ? 'LC_NUMERIC=sk_SK.UTF-8 ' : '') + line + " -o 'kresba.png'";
}

function keepInAddress() {
  window.history.replaceState(null, '', '#' + currentHash());
  $('command').textContent = commandLine(drawn);
}

// Numbers as the command line takes them: a point, nothing else.
function numbers(text, count) {
  const parts = text.split(',');
  if (parts.length !== count) return null;
  const values = parts.map((s) => (/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(s) ? Number(s) : NaN));
  return values.every(Number.isFinite) ? values : null;
}

// The drawing an address names; false, said as the window says it, when
// some value is not one the window would take.
function openAddress() {
  const hash = location.hash.slice(1);
  if (!hash) return false;
  const p = new URLSearchParams(hash);
  const texts = kNames.map((name) => p.get(name));
  const limits = kFields.map((id) => $(id).maxLength);
  let bad = texts.some((t, i) => t === null || t.length > limits[i]);
  const v = p.has('view') ? numbers(p.get('view'), 3) : [1, 0, 0];
  const t = p.has('turn') ? numbers(p.get('turn'), 2) : [0, 0];
  bad = bad || !v || !t || !(v[0] > 0 && v[0] <= 2 ** 32 && Math.abs(v[1]) <= 2 ** 64 && Math.abs(v[2]) <= 2 ** 64);
  if (bad) {
    say('Some incorrect data !!!');
    document.body.dataset.refused = 'true';
    return true;
  }
  setFields(texts);
  view = { scale: v[0], ox: v[1], oy: v[2] };
  turn = { across: withinHalfTurn(t[0]), tilt: withinHalfTurn(t[1]) };
  visit();
  draw(texts);
  return true;
}

// ---- Mouse and keys ------------------------------------------------------------------
function at(event) {
  const box = area.getBoundingClientRect();
  return { x: (event.clientX - box.left - 2) * area.width / (box.width - 4),
           y: (event.clientY - box.top - 2) * area.height / (box.height - 4) };
}

area.addEventListener('wheel', (event) => {
  event.preventDefault();
  const notches = event.deltaMode === 1 ? event.deltaY / 3 : event.deltaY / 100;
  const p = at(event);
  zoomAt(p.x, p.y, kNotch ** -notches);
}, { passive: false });

let drag = null;
area.addEventListener('contextmenu', (event) => event.preventDefault());
area.addEventListener('pointerdown', (event) => {
  area.focus();
  const turning = event.button === 2 || (event.button === 0 && event.shiftKey);
  if (event.button !== 0 && event.button !== 2) return;
  drag = { from: at(event), turning, view: { ...view }, turn: { ...turn } };
  area.setPointerCapture(event.pointerId);
});
area.addEventListener('pointermove', (event) => {
  if (!drag) return;
  const p = at(event), dx = p.x - drag.from.x, dy = p.y - drag.from.y;
  if (drag.turning) {
    change({ ...view }, { across: drag.turn.across + kDragDegrees * dx, tilt: drag.turn.tilt + kDragDegrees * dy }, false);
  } else {
    change({ scale: drag.view.scale, ox: drag.view.ox + dx, oy: drag.view.oy + dy }, turn, false);
  }
});
area.addEventListener('pointerup', () => {
  if (!drag) return;
  drag = null;
  visit();
});

area.addEventListener('keydown', (event) => {
  const across = area.width / 10, down = area.height / 10;
  const keys = {
    ArrowLeft: () => (event.shiftKey ? change({ ...view }, { across: turn.across - kKeyTurn, tilt: turn.tilt }, true)
                                     : change({ ...view, ox: view.ox + across }, turn, true)),
    ArrowRight: () => (event.shiftKey ? change({ ...view }, { across: turn.across + kKeyTurn, tilt: turn.tilt }, true)
                                      : change({ ...view, ox: view.ox - across }, turn, true)),
    ArrowUp: () => (event.shiftKey ? change({ ...view }, { across: turn.across, tilt: turn.tilt - kKeyTurn }, true)
                                   : change({ ...view, oy: view.oy + down }, turn, true)),
    ArrowDown: () => (event.shiftKey ? change({ ...view }, { across: turn.across, tilt: turn.tilt + kKeyTurn }, true)
                                     : change({ ...view, oy: view.oy - down }, turn, true)),
  };
  if (event.altKey && event.key === 'ArrowLeft') travel(-1);
  else if (event.altKey && event.key === 'ArrowRight') travel(1);
  else if (event.ctrlKey && (event.key === '=' || event.key === '+')) zoomAt(area.width / 2, area.height / 2, kNotch);
  else if (event.ctrlKey && event.key === '-') zoomAt(area.width / 2, area.height / 2, 1 / kNotch);
  else if (event.ctrlKey && event.key === '0') change({ scale: 1, ox: 0, oy: 0 }, turn, true);
  else if (event.ctrlKey && event.key === 'f') fit();
  else if (keys[event.key] && !event.ctrlKey && !event.altKey) keys[event.key]();
  else return;
  event.preventDefault();
});
document.addEventListener('keydown', (event) => { if (event.key === 'Escape') stop(); });

// ---- Saving ---------------------------------------------------------------------------
// The files fractal-render writes for the drawing shown, byte for byte.
const kCrc = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();
function chunk(type, data) {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; ++i) out[4 + i] = type.charCodeAt(i);
  out.set(data, 8);
  let c = 0xffffffff;
  for (let i = 4; i < 8 + data.length; ++i) c = kCrc[(c ^ out[i]) & 255] ^ (c >>> 8);
  view.setUint32(8 + data.length, (c ^ 0xffffffff) >>> 0);
  return out;
}
// 8-bit RGB, each row unfiltered, packed as zlib packs at level 6 and cut
// into IDAT chunks of 64 KiB, as the program's own writer does.
function pngOf(pixels, width, height) {
  const rows = new Uint8Array((3 * width + 1) * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const p = pixels[y * width + x], at = y * (3 * width + 1) + 1 + 3 * x;
      rows[at] = (p >>> 16) & 255;
      rows[at + 1] = (p >>> 8) & 255;
      rows[at + 2] = p & 255;
    }
  }
  const packed = pako.deflate(rows, { level: 6 });
  const header = new Uint8Array(13);
  new DataView(header.buffer).setUint32(0, width);
  new DataView(header.buffer).setUint32(4, height);
  header.set([8, 2, 0, 0, 0], 8);
  const parts = [new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header)];
  for (let at = 0; at < packed.length; at += 65536) parts.push(chunk('IDAT', packed.subarray(at, at + 65536)));
  parts.push(chunk('IEND', new Uint8Array(0)));
  return new Blob(parts, { type: 'image/png' });
}
function offer(bytes, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(bytes instanceof Blob ? bytes : new Blob([bytes]));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}
function saveAs(format, name) {
  if (!drawn) return;
  worker.postMessage({ format, name, fields: drawn, decimal: kDecimal, view: [view.scale, view.ox, view.oy],
                       turn: [turn.across, turn.tilt] });
}
$('savePng').addEventListener('click', () => { if (shownPixels) offer(pngOf(shownPixels, area.width, area.height), 'kresba.png'); });
$('saveSvg').addEventListener('click', () => saveAs(0, 'kresba.svg'));
$('savePlot').addEventListener('click', () => saveAs(1, 'kresba.plot.svg'));
$('saveObj').addEventListener('click', () => saveAs(2, 'kresba.obj'));

function fit() {
  if (!drawn) return;
  worker.postMessage({ fit: true, fields: drawn, decimal: kDecimal, scale: view.scale, turn: [turn.across, turn.tilt],
                       width: area.width, height: area.height });
}
$('oneToOne').addEventListener('click', () => change({ scale: 1, ox: 0, oy: 0 }, turn, true));
$('fit').addEventListener('click', fit);
$('axonometric').addEventListener('click', () => change({ ...view }, { across: 0, tilt: 0 }, true));

// ---- Controls and language --------------------------------------------------------------
$('Button1').addEventListener('click', () => draw(fields()));
$('stop').addEventListener('click', stop);
$('up').addEventListener('click', () => loadPreset(preset + 1));
$('down').addEventListener('click', () => loadPreset(preset - 1));
$('language').addEventListener('click', () => { setLanguage(language === 'sk' ? 'en' : 'sk'); });

function setLanguage(which) {
  language = which;
  const t = kTexts[which];
  document.documentElement.lang = which;
  document.querySelectorAll('[data-text]').forEach((e) => { e.textContent = t[e.dataset.text]; });
  $('language').textContent = t.language;
  $('legend').textContent = t.legend.join('\n');
  showCaption();
}

setLanguage(language);
window.addEventListener('hashchange', () => { if (location.hash.slice(1) !== currentHash()) openAddress(); });
function currentHash() {
  if (!drawn) return '';
  const p = new URLSearchParams();
  kFields.forEach((id, i) => p.set(kNames[i], drawn[i]));
  if (turn.across !== 0 || turn.tilt !== 0) p.set('turn', `${turn.across},${turn.tilt}`);
  if (view.scale !== 1 || view.ox !== 0 || view.oy !== 0) p.set('view', `${view.scale},${view.ox},${view.oy}`);
  return p.toString();
}
// For the tests: what the area shows the curve through.
window.pageState = () => ({ view: { ...view }, turn: { ...turn }, drawn });
if (!openAddress()) loadPreset(7);
