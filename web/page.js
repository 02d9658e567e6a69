// SPDX-License-Identifier: GPL-3.0-or-later
// The page: the fields, the presets, the drawing area with its view and
// turn, the address that keeps them, and a worker that walks.
'use strict';

const kFields = ['Edit1', 'Edit2', 'Edit3', 'Edit4', 'Edit5', 'Edit6', 'Edit7', 'Edit8'];
// Names in the address and options of fractal-render, in the fields' order,
// from the engine.
let kNames = null;
const kNotch = Math.SQRT2, kKeyTurn = 15;
// The sight is the window's, on its area of 636 x 503; the page draws it in
// the screen's own pixels over the width its layout gives, `density` of them
// to one of the window's, or as the window's own picture.
const kWidth = 636, kHeight = 503;
let density = 1;
// Numbers typed are read with the page's language's decimal separator, a
// comma in Slovak and a point in English; a drawing keeps the one its texts
// were read with, and its address says it, so that it draws the same in
// either language. The presets' texts are Slovak.
function typedDecimal() { return language === 'en' ? '.' : ','; }
let drawnDecimal = ',';

const kTexts = {
  sk: {
    word: 'Slovo', iterations: 'Počet iterácií :', step: 'Dlžka F :', alpha: 'Uhol  alfa :', beta: 'Uhol beta :',
    draw: 'Kresli ', stop: 'Zastaviť', save: 'Uložiť:', savePath: 'SVG (cesta)', savePlot: 'SVG (obraz)',
    tooLarge: 'Taký papier nepoznám.', paper: 'Papier:', noPaper: 'bez papiera',
    exportTooLarge: (name, size, most) => `Súbor ${name} by mal asi ${size}; stránka uloží najviac ${most}. ` +
      'Uložte ho programom fractal-render.', oneToOne: 'Skutočná veľkosť (1:1)', fit: 'Celá kresba',
    next: 'nasledujúca predloha', previous: 'predchádzajúca predloha', area: 'Kresba L-systému',
    zoomIn: 'Priblížiť', zoomOut: 'Vzdialiť', turnLeft: 'Otočiť doľava', turnRight: 'Otočiť doprava',
    tiltUp: 'Nakloniť hore', tiltDown: 'Nakloniť dole', dismiss: 'Zavrieť',
    windowSized: 'Obrázok okna (636 × 503)', pageSized: 'Na celú šírku',
    exportingFile: (name, done) => `Ukladá sa ${name}: ${done}`,
    axonometric: 'Späť na axonometrický pohľad', unbounded: 'celú kresbu sa nepodarilo rýchlo ohraničiť', command: 'Príkaz fractal-render:', language: 'English',
    caption: 'Izometria', turned: 'otočená', moved: '1:1, posunutá', preview: 'náhľad', unfinished: 'nedokončená',
    rate: (lines, left) => `${lines} čiar/s, zostáva ${left}`, seconds: 's',
    legend: ['    L-System :', '', '     F  -  posunutie a ', 'vzkreslenie', '     +  -  otočenie o uhol ',
             'alfa doprava', '     -  -  otočenie o uhol ', 'alfa doľava', '     /  -  otočenie o uhol ',
             'beta hore', '     *  -  otočenie o uhol ', 'beta dole'],
    locale: 'sk',
  },
  en: {
    word: 'Word', iterations: 'Iterations :', step: 'Length of F :', alpha: 'Angle alpha :', beta: 'Angle beta :',
    draw: 'Draw', stop: 'Stop', save: 'Save:', savePath: 'SVG (path)', savePlot: 'SVG (picture)',
    tooLarge: 'Unknown paper.', paper: 'Paper:', noPaper: 'no paper',
    exportTooLarge: (name, size, most) => `${name} would take about ${size}; the page saves at most ${most}. ` +
      'Save it with fractal-render.', oneToOne: 'Actual size (1:1)', fit: 'Whole drawing',
    next: 'next preset', previous: 'previous preset', area: 'L-system drawing',
    zoomIn: 'Zoom in', zoomOut: 'Zoom out', turnLeft: 'Turn left', turnRight: 'Turn right',
    tiltUp: 'Tilt up', tiltDown: 'Tilt down', dismiss: 'Close',
    windowSized: 'The window\'s picture (636 × 503)', pageSized: 'Full width',
    exportingFile: (name, done) => `Saving ${name}: ${done}`,
    axonometric: 'Back to the axonometric view', unbounded: 'the whole drawing could not be bounded quickly', command: 'fractal-render command:', language: 'Slovensky',
    caption: 'Isometric', turned: 'turned', moved: '1:1, moved', preview: 'preview', unfinished: 'unfinished',
    rate: (lines, left) => `${lines} lines/s, ${left} left`, seconds: 's',
    legend: ['    L-System :', '', '     F  -  move and draw', '     +  -  turn by alpha right',
             '     -  -  turn by alpha left', '     /  -  turn by beta up', '     *  -  turn by beta down'],
    locale: 'en',
  },
};

const $ = (id) => document.getElementById(id);

// What the page needs and cannot have here, said in one sentence in both
// languages, rather than a page that never draws.
function need(sentence) {
  $('need').textContent = sentence;
  $('need').hidden = false;
}
const kNeeds = location.protocol === 'file:'
  ? 'Stránku treba otvoriť z webového servera (http:// alebo https://), nie zo súboru. ' +
    'The page must be opened from a web server (http:// or https://), not from a file.'
  : typeof WebAssembly !== 'object'
    ? 'Tento prehliadač nevie spúšťať WebAssembly, ktorým stránka kreslí. ' +
      'This browser cannot run WebAssembly, which the page draws with.'
    : '';
if (kNeeds) {
  need(kNeeds);
  throw new Error(kNeeds);
}
const area = $('area');
const context = area.getContext('2d');
// A visitor's choices, kept for the next visit; where storage is refused (a
// private window) a choice lasts this visit.
function recalled(key) {
  try {
    return localStorage.getItem(key);
  } catch (e) {
    return null;
  }
}
function remember(key, value) {
  try {
    localStorage.setItem(key, value);
  } catch (e) {
    // Refused: kept for this visit only.
  }
}
// The window's language, or the one chosen on an earlier visit; the switch
// gives English.
let language = recalled('language') === 'en' ? 'en' : 'sk';
// Whether the area is the window's picture, 636 x 503, rather than the
// page's width in the screen's pixels.
let windowSized = recalled('area') === 'window';
// The area's size and density for the width the layout gives it, in whole
// 64ths so that the command line's numbers stay short. True when it changed.
function fitArea() {
  const ratio = window.devicePixelRatio || 1;
  let k = 1, css = '';
  if (!windowSized) {
    const room = area.parentElement.clientWidth - 4;
    const below = Math.max(240, window.innerHeight - area.getBoundingClientRect().top - window.scrollY - 48);
    const wide = Math.max(160, Math.min(room, below * kWidth / kHeight));
    k = Math.max(1, Math.floor(wide * ratio * 64 / kWidth)) / 64;
  }
  const width = Math.round(kWidth * k), height = Math.round(kHeight * k);
  if (!windowSized) css = `${width / ratio}px`;
  if (area.style.width !== css) area.style.width = css;
  // Setting a canvas's size clears it, even to the size it has.
  if (area.width === width && area.height === height && density === k) return false;
  density = k;
  area.width = width;
  area.height = height;
  return true;
}
fitArea();
let drawn = null;  // the field texts of the drawing shown
let preset = 7;
let previewing = false;

// The engine on this thread keeps the sight (the view and the turn) and its
// rules, as the window's does; the worker's walks.
let engine = null;
let view = { scale: 1, ox: 0, oy: 0 };
let turn = { across: 0, tilt: 0 };
function taken() {
  const at = engine._fr_sight() >>> 3;
  const s = engine.HEAPF64.subarray(at, at + 5);
  view = { scale: s[0], ox: s[1], oy: s[2] };
  turn = { across: s[3], tilt: s[4] };
}
// After any change of the sight: drawn again when it changed. Another turn
// shows at once the drawing's shape turned, as the window does, where the
// worker has sent it.
function sightChanged(changed) {
  taken();
  if (!changed || !drawn) return showCaption();
  const turned = turn.across !== shownTurn.across || turn.tilt !== shownTurn.tilt;
  if (shape && sameTexts(shape.fields, drawn) && turned) showShape();
  else if (!turned && shownFields && sameTexts(shownFields, drawn)) showMoved();
  previewing = true;
  showCaption();
  draw(drawn, drawnDecimal);
}

let shape = null;  // { fields, points }: the shape of the drawing walked last
let shownTurn = { across: 0, tilt: 0 };  // of the picture on the area
let shownView = { scale: 1, ox: 0, oy: 0 }, shownFields = null;
// The picture last drawn, kept for the preview of a zoom or a move.
const shownCanvas = document.createElement('canvas');
function sameTexts(a, b) { return a.length === b.length && a.every((t, i) => t === b[i]); }
function showShape() {
  const bytes = shape.points.length * 4;
  const at = engine._malloc(bytes);
  engine.HEAPF32.set(shape.points, at >>> 2);
  const texts = new TextEncoder().encode(drawn.join('\n') + '\0');
  const textsAt = engine._malloc(texts.length);
  engine.HEAPU8.set(texts, textsAt);
  try {
    const pixels = engine._fr_shape_draw(at, shape.points.length / 3, textsAt, drawnDecimal.charCodeAt(0), view.scale,
                                         view.ox, view.oy, turn.across, turn.tilt, area.width, area.height, density);
    if (pixels) paint(engine.HEAPU32.subarray(pixels >>> 2, (pixels >>> 2) + area.width * area.height));
  } finally {
    engine._free(textsAt);
    engine._free(at);
  }
}

// ---- The worker ----------------------------------------------------------------
let worker = null, running = null, nextId = 0, progressTimer = 0;
// Where the page is isolated (served through its service worker), it tells
// the worker in shared memory which drawing should run, and a newer one or a
// stop ends the walk at its next check; elsewhere the worker is ended.
const wanted = self.crossOriginIsolated && typeof SharedArrayBuffer === 'function'
  ? new Int32Array(new SharedArrayBuffer(4)) : null;
function startWorker() {
  worker = new Worker('worker.js');
  worker.onmessage = (event) => answer(event.data);
  if (wanted) worker.postMessage({ wanted: wanted.buffer });
}
function endWalk() {
  if (wanted) {
    Atomics.store(wanted, 0, 0);
  } else {
    worker.terminate();
    startWorker();
  }
}
startWorker();
// Saving has a worker of its own, so that drawing and the presets go on
// while a file is made; a stop ends it.
let exporter = null, exportTimer = 0;
function startExporter() {
  exporter = new Worker('worker.js');
  exporter.onmessage = (event) => answer(event.data);
}
startExporter();
function exportEnded() {
  clearTimeout(exportTimer);
  exportTimer = 0;
  $('exporting').hidden = true;
}
// An export is stopped with its worker.
function stopExport() {
  exporter.terminate();
  startExporter();
  exportEnded();
}
$('exportStop').addEventListener('click', stopExport);

function answer(d) {
  if (d.preset) return presetArrived(d.preset);
  if (d.fitted !== undefined) {
    if (!d.fitted) return say(kTexts[language].unbounded);
    return sightChanged(engine._fr_sight_change(d.fitted[0], d.fitted[1], d.fitted[2], turn.across, turn.tilt, 1));
  }
  if (d.exporting !== undefined) {
    $('exportBar').value = d.share;
    $('exportText').textContent = kTexts[language].exportingFile(d.name, new Intl.NumberFormat(kTexts[language].locale,
      { style: 'percent', maximumFractionDigits: 1 }).format(d.share));
    return;
  }
  if (d.exported !== undefined) {
    exportEnded();
    if (d.refused) return say(kTexts[language].exportTooLarge(d.name, d.refused, d.most));
    return d.bytes ? offer(d.bytes, d.name) : say(kTexts[language].tooLarge);
  }
  if (!running || d.id !== running.id) return;
  if (d.shape) shape = { fields: running.fields, points: d.shape };
  if (d.growing) {
    show(d.growing);
    showProgress(d.lines, d.share, d.left, d.seconds);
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
  shownTurn = running ? running.turn : turn;
  shownView = running ? running.view : { ...view };
  shownFields = running ? running.fields : drawn;
  shownDensity = density;
  paint(pixels);
  shownCanvas.width = area.width;
  shownCanvas.height = area.height;
  shownCanvas.getContext('2d').drawImage(area, 0, 0);
  previewing = false;
  showCaption();
}

// A zoom or a move shows at once the picture drawn before, scaled and moved
// as the view changed (a pixel of the view is scale * x + offset, times the
// density on the area), until the walk has drawn the new one.
let shownDensity = 1;
function showMoved() {
  if (shownDensity !== density) return;
  const k = view.scale / shownView.scale;
  context.save();
  context.fillStyle = '#ffffe1';
  context.fillRect(0, 0, area.width, area.height);
  context.imageSmoothingEnabled = false;
  context.setTransform(k, 0, 0, k, density * (view.ox - k * shownView.ox), density * (view.oy - k * shownView.oy));
  context.drawImage(shownCanvas, 0, 0);
  context.restore();
}
function paint(pixels) {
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
}

function finish() {
  running = null;
  clearTimeout(progressTimer);
  $('progress').hidden = true;
}

// A newer drawing replaces a running one, whose walk is ended.
function draw(fields, decimal) {
  if (running) {
    endWalk();
    finish();
  }
  drawn = fields.slice();
  drawnDecimal = decimal;
  unfinished = false;
  const id = ++nextId;
  if (wanted) Atomics.store(wanted, 0, id);
  running = { id, fields: drawn, turn: { ...turn }, view: { ...view } };
  document.body.dataset.drawing = String(id);
  progressTimer = setTimeout(() => { if (running && running.id === id) $('progress').hidden = false; }, 250);
  worker.postMessage({ id, fields, decimal, view: [view.scale, view.ox, view.oy],
                       turn: [turn.across, turn.tilt], width: area.width, height: area.height, density });
  keepInAddress();
}

// Stop keeps what was drawn: the picture last sent stays.
let unfinished = false;  // the picture shown is what a stopped drawing drew
function stop() {
  if (!running) return;
  unfinished = true;
  endWalk();
  finish();
  showCaption();
  document.body.dataset.drawn = document.body.dataset.drawing;
}

// The share of the work done and the time left are the engine's, as the
// window shows them; no time left (-1) until the engine's estimate is steady.
function showProgress(lines, share, left, seconds) {
  const t = kTexts[language];
  const format = new Intl.NumberFormat(t.locale, { maximumFractionDigits: 1 });
  $('bar').value = Math.min(1, Math.max(0, share));
  const rate = seconds > 0 ? lines / seconds : 0;
  $('rate').textContent = t.rate(format.format(Math.round(rate)), left >= 0 ? `${format.format(left)} ${t.seconds}` : '…');
}

// ---- Fields and presets --------------------------------------------------------
function fields() { return kFields.map((id) => $(id).value); }
function setFields(texts) { kFields.forEach((id, i) => { $(id).value = texts[i]; }); }

function presetArrived(texts) {
  setFields(texts);
  engine._fr_sight_reset();
  taken();
  draw(texts, ',');
}
function loadPreset(n) {
  preset = (n + 8) % 8;  // the selector wraps, as the window's does
  worker.postMessage({ preset });
}

// A newer message is shown its whole time: the timer of an earlier one is
// dropped.
let sayTimer = 0;
function say(text, untilDismissed = false) {
  const box = $('message');
  $('said').textContent = text;
  $('dismiss').hidden = !untilDismissed;
  box.hidden = false;
  clearTimeout(sayTimer);
  if (!untilDismissed) sayTimer = setTimeout(() => { box.hidden = true; }, 2500);
}
$('dismiss').addEventListener('click', () => { $('message').hidden = true; });

// ---- The view and the turn -------------------------------------------------------
function zoomAt(x, y, factor) { sightChanged(engine._fr_sight_zoom_at(x, y, factor)); }

// The locale's separators, as its own numbers show them.
function separators(locale) {
  const parts = new Intl.NumberFormat(locale).formatToParts(12345.5);
  const part = (type) => (parts.find((p) => p.type === type) || { value: '' }).value;
  return { decimal: part('decimal') || '.', group: part('group') };
}
function showCaption() {
  if (!engine) return;
  const t = kTexts[language];
  const numbers = separators(t.locale);
  $('caption').textContent = engine.ccall('fr_caption', 'string', ['string', 'string', 'string', 'number'],
                                          [[t.caption, t.turned, t.moved, t.preview].join('\n'),
                                           numbers.decimal, numbers.group, previewing ? 1 : 0]) +
                              (unfinished ? ` (${t.unfinished})` : '');
  // A screen reader hears what the picture is: the caption and the drawing's
  // fields, as the labels name them.
  const labels = [t.word, t.iterations, t.step, t.alpha, t.beta, 'X :', 'Y :', 'Z :'].map((l) => l.replace(/\s*:?\s*$/, ''));
  const order = [0, 1, 2, 3, 7, 4, 5, 6];  // the labels' order among the fields
  const told = drawn ? order.map((f, i) => `${labels[i]} ${drawn[f]}`).join(', ') : '';
  area.setAttribute('aria-label', `${t.area}: ${$('caption').textContent}${told ? '; ' + told : ''}`);
}

// ---- The address -------------------------------------------------------------------
function commandLine(texts) {
  return engine.ccall('fr_command', 'string', ['string', 'number', 'number', 'number', 'number'],
                      [texts.join('\n'), drawnDecimal.charCodeAt(0), area.width, area.height, density]);
}

// Each drawing the visitor makes is a step in the browser's history, so
// that Back returns to the view before; a drawing opened from the address
// (a link, Back, Forward) stands in its own step. Steps within a second of
// one another, as a wheel's notches come, are one.
let addressOpened = false, lastStep = -Infinity, firstDrawing = true;
function keepInAddress() {
  const hash = '#' + currentHash();
  const now = performance.now();
  if (firstDrawing || addressOpened || location.hash === hash || now - lastStep < 1000) {
    window.history.replaceState(null, '', hash);
  } else {
    window.history.pushState(null, '', hash);
  }
  if (!addressOpened && !firstDrawing) lastStep = now;
  addressOpened = false;
  firstDrawing = false;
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
  bad = bad || !v || !t || !engine._fr_sight_open(v[0], v[1], v[2], t[0], t[1]);
  if (bad) {
    // Said until the visitor has read it; a page that shows nothing yet
    // shows the default drawing rather than empty fields.
    say('Some incorrect data !!!', true);
    document.body.dataset.refused = 'true';
    if (!drawn) loadPreset(7);
    else addressOpened = false;
    return true;
  }
  // A shared address speaks the language it was shared in.
  if (p.has('lang') && p.get('lang') !== language) setLanguage(p.get('lang') === 'en' ? 'en' : 'sk');
  setFields(texts);
  taken();
  draw(texts, p.get('decimal') === '.' ? '.' : ',');
  return true;
}

// ---- Mouse and keys ------------------------------------------------------------------
// Where an event is, in the window's pixels.
function at(event) {
  const box = area.getBoundingClientRect();
  return { x: (event.clientX - box.left - 2) * area.width / density / (box.width - 4),
           y: (event.clientY - box.top - 2) * area.height / density / (box.height - 4) };
}

area.addEventListener('wheel', (event) => {
  event.preventDefault();
  if (!engine) return;
  const notches = event.deltaMode === 1 ? event.deltaY / 3 : event.deltaY / 100;
  const p = at(event);
  zoomAt(p.x, p.y, kNotch ** -notches);
}, { passive: false });

let drag = null;
area.addEventListener('contextmenu', (event) => event.preventDefault());

// Two fingers: a pinch zooms about their midpoint a notch at a time, a twist
// turns across, and both moved up or down together tilt. A double tap zooms
// in where it is. One finger pans, as the left button does.
const touches = new Map();
let gesture = null, lastTap = null;
function fingers() {
  const [a, b] = [...touches.values()];
  return { mid: { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 }, length: Math.hypot(b.x - a.x, b.y - a.y),
           angle: Math.atan2(b.y - a.y, b.x - a.x) * 180 / Math.PI };
}
function touchDown(event) {
  const p = at(event);
  touches.set(event.pointerId, p);
  area.setPointerCapture(event.pointerId);
  if (touches.size === 2) {
    if (drag) {
      dragged(true);
      drag = null;
    }
    const f = fingers();
    gesture = { start: f, notches: 0, turned: 0, tilted: 0 };
    return;
  }
  if (touches.size > 2) return;
  const now = performance.now();
  if (lastTap && now - lastTap.time < 300 && Math.hypot(p.x - lastTap.x, p.y - lastTap.y) < 30) {
    lastTap = null;
    zoomAt(p.x, p.y, kNotch);
    return;
  }
  lastTap = { x: p.x, y: p.y, time: now };
  drag = { from: p, turning: false, dx: 0, dy: 0 };
}
function touchMove(event) {
  if (!touches.has(event.pointerId)) return;
  touches.set(event.pointerId, at(event));
  if (!gesture || touches.size !== 2) return;
  touchMoved = true;
  nextFrame();
}
function touchGesture() {
  if (!gesture || touches.size !== 2) return;
  const f = fingers(), s = gesture.start;
  const notches = Math.round(Math.log(f.length / s.length) / Math.log(kNotch));
  if (notches !== gesture.notches) {
    zoomAt(f.mid.x, f.mid.y, kNotch ** (notches - gesture.notches));
    gesture.notches = notches;
  }
  let twist = f.angle - s.angle;
  twist -= 360 * Math.round(twist / 360);
  const turned = Math.round(twist), tilted = Math.round((f.mid.y - s.mid.y) * 0.5);
  if (turned !== gesture.turned || tilted !== gesture.tilted) {
    sightChanged(engine._fr_sight_turn_by(turned - gesture.turned, tilted - gesture.tilted));
    gesture.turned = turned;
    gesture.tilted = tilted;
  }
}
function touchUp(event) {
  touches.delete(event.pointerId);
  if (touches.size < 2) gesture = null;
}

area.addEventListener('pointerdown', (event) => {
  area.focus();
  if (!engine) return;
  if (event.pointerType === 'touch') return touchDown(event);
  const turning = event.button === 2 || (event.button === 0 && event.shiftKey);
  if (event.button !== 0 && event.button !== 2) return;
  drag = { from: at(event), turning, dx: 0, dy: 0 };
  area.setPointerCapture(event.pointerId);
});
// Moves come faster than frames: each frame takes the latest, once.
let frame = 0, touchMoved = false;
function inFrame() {
  frame = 0;
  if (touchMoved) {
    touchMoved = false;
    touchGesture();
  }
  if (drag && !gesture && drag.moved) {
    drag.moved = false;
    dragged(false);
  }
}
function nextFrame() { if (!frame) frame = requestAnimationFrame(inFrame); }
area.addEventListener('pointermove', (event) => {
  if (event.pointerType === 'touch') touchMove(event);
  if (!drag || gesture) return;
  const p = at(event);
  drag.dx = p.x - drag.from.x;
  drag.dy = p.y - drag.from.y;
  drag.moved = true;
  nextFrame();
});
// Only where a drag ends is visited.
function dragged(done) {
  const move = drag.turning ? engine._fr_sight_turn_drag : engine._fr_sight_drag;
  sightChanged(move(drag.dx, drag.dy, done ? 1 : 0));
}
function pointerUp(event) {
  if (event.pointerType === 'touch') {
    if (touchMoved) touchGesture();
    touchMoved = false;
    touchUp(event);
  }
  if (!drag) return;
  if (drag.dx !== 0 || drag.dy !== 0) lastTap = null;  // a drag is no tap
  dragged(true);
  drag = null;
}
area.addEventListener('pointerup', pointerUp);
area.addEventListener('pointercancel', pointerUp);

area.addEventListener('keydown', (event) => {
  if (!engine) return;
  const across = kWidth / 10, down = kHeight / 10;
  const step = (x, y) => sightChanged(event.shiftKey ? engine._fr_sight_turn_by(kKeyTurn * x, kKeyTurn * y)
                                                     : engine._fr_sight_pan(-across * x, -down * y));
  const keys = {
    ArrowLeft: () => step(-1, 0), ArrowRight: () => step(1, 0), ArrowUp: () => step(0, -1), ArrowDown: () => step(0, 1),
  };
  if (event.altKey && event.key === 'ArrowLeft') sightChanged(engine._fr_sight_back());
  else if (event.altKey && event.key === 'ArrowRight') sightChanged(engine._fr_sight_forward());
  else if (event.ctrlKey && (event.key === '=' || event.key === '+')) zoomAt(kWidth / 2, kHeight / 2, kNotch);
  else if (event.ctrlKey && event.key === '-') zoomAt(kWidth / 2, kHeight / 2, 1 / kNotch);
  else if (event.ctrlKey && event.key === '0') sightChanged(engine._fr_sight_one_to_one());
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
  // One file at a time: a newer one replaces one being made.
  if (!$('exporting').hidden || exportTimer) stopExport();
  else exportEnded();
  $('exportBar').value = 0;
  $('exportText').textContent = kTexts[language].exportingFile(name, '…');
  exportTimer = setTimeout(() => {
    exportTimer = 0;
    $('exporting').hidden = false;
  }, 250);
  // The paper goes into the picture in vectors only, as --paper does.
  exporter.postMessage({ format, name, fields: drawn, decimal: drawnDecimal, view: [view.scale, view.ox, view.oy],
                         turn: [turn.across, turn.tilt], width: area.width, height: area.height, density,
                         paper: format === 1 ? $('paper').value : '',
                         sizeDecimal: kTexts[language].locale === 'sk' ? ',' : '.' });
}
$('savePng').addEventListener('click', () => { if (shownPixels) offer(pngOf(shownPixels, area.width, area.height), 'kresba.png'); });
$('saveSvg').addEventListener('click', () => saveAs(0, 'kresba.svg'));
$('savePlot').addEventListener('click', () => saveAs(1, 'kresba.plot.svg'));
$('saveObj').addEventListener('click', () => saveAs(2, 'kresba.obj'));

function fit() {
  if (!drawn) return;
  worker.postMessage({ fit: true, fields: drawn, decimal: drawnDecimal, scale: view.scale, turn: [turn.across, turn.tilt],
                       width: kWidth, height: kHeight });
}
$('oneToOne').addEventListener('click', () => sightChanged(engine._fr_sight_one_to_one()));
$('fit').addEventListener('click', fit);
$('axonometric').addEventListener('click', () => sightChanged(engine._fr_sight_axonometric()));
// The keys' steps as buttons, for a phone: a notch about the centre, and the
// turn of Shift with an arrow.
$('zoomIn').addEventListener('click', () => zoomAt(kWidth / 2, kHeight / 2, kNotch));
$('zoomOut').addEventListener('click', () => zoomAt(kWidth / 2, kHeight / 2, 1 / kNotch));
// The window's own picture, or the page's width in the screen's pixels.
function areaChanged() {
  if (fitArea() && drawn) draw(drawn, drawnDecimal);
}
$('areaSize').addEventListener('click', () => {
  windowSized = !windowSized;
  remember('area', windowSized ? 'window' : 'page');
  showAreaSize();
  areaChanged();
});
function showAreaSize() { $('areaSize').textContent = kTexts[language][windowSized ? 'pageSized' : 'windowSized']; }
let resizeTimer = 0;
function resized() {
  clearTimeout(resizeTimer);
  resizeTimer = setTimeout(areaChanged, 200);
}
window.addEventListener('resize', resized);
// A window moved to a screen of another density (or zoomed) gets no resize.
function watchDensity() {
  matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener('change', () => {
    resized();
    watchDensity();
  }, { once: true });
}
watchDensity();
$('turnLeft').addEventListener('click', () => sightChanged(engine._fr_sight_turn_by(-kKeyTurn, 0)));
$('turnRight').addEventListener('click', () => sightChanged(engine._fr_sight_turn_by(kKeyTurn, 0)));
$('tiltUp').addEventListener('click', () => sightChanged(engine._fr_sight_turn_by(0, -kKeyTurn)));
$('tiltDown').addEventListener('click', () => sightChanged(engine._fr_sight_turn_by(0, kKeyTurn)));

// ---- Controls and language --------------------------------------------------------------
$('Button1').addEventListener('click', () => draw(fields(), typedDecimal()));
// Enter in a field draws, as the draw button does.
kFields.forEach((id) => $(id).addEventListener('keydown', (e) => {
  if (e.key === 'Enter') {
    e.preventDefault();
    draw(fields(), typedDecimal());
  }
}));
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
  $('up').setAttribute('aria-label', t.next);
  $('down').setAttribute('aria-label', t.previous);
  for (const id of ['zoomIn', 'zoomOut', 'turnLeft', 'turnRight', 'tiltUp', 'tiltDown', 'dismiss']) {
    $(id).setAttribute('aria-label', t[id]);
    $(id).title = t[id];
  }
  $('legend').textContent = t.legend.join('\n');
  showAreaSize();
  remember('language', which);
  if (drawn) window.history.replaceState(null, '', '#' + currentHash());
  showCaption();
}

function addressChanged() {
  if (!engine || location.hash.slice(1) === currentHash()) return;
  addressOpened = true;
  if (!openAddress()) addressOpened = false;
}
window.addEventListener('hashchange', addressChanged);
window.addEventListener('popstate', addressChanged);
function currentHash() {
  if (!drawn) return '';
  const p = new URLSearchParams();
  kFields.forEach((id, i) => p.set(kNames[i], drawn[i]));
  if (turn.across !== 0 || turn.tilt !== 0) p.set('turn', `${turn.across},${turn.tilt}`);
  if (view.scale !== 1 || view.ox !== 0 || view.oy !== 0) p.set('view', `${view.scale},${view.ox},${view.oy}`);
  if (drawnDecimal === '.') p.set('decimal', '.');
  if (language === 'en') p.set('lang', 'en');
  return p.toString();
}
// For the tests: what the area shows the curve through.
window.pageState = () => ({ view: { ...view }, turn: { ...turn }, drawn, density, width: area.width,
                            height: area.height, shared: wanted !== null });
// Once visited, the page works offline (sw.js).
if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
FractalEngine().catch(() => {
  need('Stroj stránky sa nepodarilo načítať: obnovte ju, prosím. The page\'s engine did not load: please reload it.');
}).then((m) => {
  if (!m) return;
  engine = m;
  kNames = engine.UTF8ToString(engine._fr_field_names()).split('\n').slice(0, 8);
  setLanguage(language);
  if (!openAddress()) loadPreset(7);
});
