// SPDX-License-Identifier: MIT
// The browser benchmark: the library's three effects (the module zem-bench-web, timing.cpp)
// against what a web developer would use instead, in the same page, on the same pictures, at
// the demo's size and at 1920 × 1080:
//   - brightness +64: the canvas 2D context's filter brightness() drawing the photo (a
//     multiplying filter, not the same sum, timed for its cost), and a JavaScript loop adding
//     64 to every channel of an ImageData (the same result);
//   - the sprite blended at alpha 128 without its key colour: drawImage of the sprite as a
//     picture with transparency (made once, untimed) with globalAlpha;
//   - the rotation source turned by 30° about the canvas centre: drawImage under a rotation,
//     image smoothing off (our nearest rotation) and on (our smooth one).
// Each canvas call is followed by a read of one pixel, which makes Chromium draw what it
// recorded; without it only the recording would be timed. Every row repeats its call in
// blocks of about 20 ms, 15 blocks, the rows taking turns, and keeps the median time of one
// call. When done, window.benchResults holds the rows and the title is "done".
'use strict';

var Module = {
  noInitialRun: true,
  onRuntimeInitialized: function () { setTimeout(runAll, 0); },
};

const SIZES = [
  { name: 'demo', w: 320, h: 240, sw: 174, sh: 120, rw: 160, rh: 120 },
  { name: '1080p', w: 1920, h: 1080, sw: 1044, sh: 720, rw: 960, rh: 720 },
];
const LEVEL = 64, ALPHA = 128, DEGREES = 30;

// A copy of a picture of the module as a canvas, bytes B, G, R, X turned to R, G, B, A;
// with `key`, the key colour's pixels become transparent.
function pictureCanvas(which, w, h, key) {
  const heap = Module.HEAPU8, at = Module._bench_pixels(which);
  const image = new ImageData(w, h), d = image.data;
  for (let i = 0; i < 4 * w * h; i += 4) {
    const b = heap[at + i], g = heap[at + i + 1], r = heap[at + i + 2];
    d[i] = r; d[i + 1] = g; d[i + 2] = b;
    d[i + 3] = key && r === 255 && g === 0 && b === 255 ? 0 : 255;
  }
  const c = document.createElement('canvas');
  c.width = w; c.height = h;
  c.getContext('2d').putImageData(image, 0, 0);
  return c;
}

// The rows of one size: name -> function doing `count` calls.
function makeRows(s) {
  Module._bench_setup(s.w, s.h, s.sw, s.sh, s.rw, s.rh);
  const photo = pictureCanvas(0, s.w, s.h, false);
  const sprite = pictureCanvas(2, s.sw, s.sh, true);
  const source = pictureCanvas(3, s.rw, s.rh, false);
  const canvas = document.createElement('canvas');
  canvas.width = s.w; canvas.height = s.h;
  const ctx = canvas.getContext('2d');
  ctx.drawImage(photo, 0, 0);
  const flush = () => ctx.getImageData(0, 0, 1, 1);
  const photoData = photo.getContext('2d').getImageData(0, 0, s.w, s.h);
  const out = new ImageData(s.w, s.h);
  // What the demo page adds to each library call: the canvas's pixels shown in a <canvas>.
  const shown = new ImageData(s.w, s.h);
  const display = () => {
    shown.data.set(Module.HEAPU8.subarray(Module._bench_pixels(1),
                                          Module._bench_pixels(1) + 4 * s.w * s.h));
    ctx.putImageData(shown, 0, 0);
    flush();
  };
  const ours = (effect) => (n) => Module._bench_run(effect, n);
  const oursShown = (effect) => (n) => { for (let i = 0; i < n; ++i) { Module._bench_run(effect, 1); display(); } };
  const rotated = (smooth) => (n) => {
    ctx.imageSmoothingEnabled = smooth;
    for (let i = 0; i < n; ++i) {
      ctx.setTransform(1, 0, 0, 1, s.w / 2, s.h / 2);
      ctx.rotate(-DEGREES * Math.PI / 180);  // ours turns counter-clockwise on screen
      ctx.drawImage(source, -s.rw / 2, -s.rh / 2);
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      flush();
    }
  };
  return [
    ['brightness', 'ours', ours(0)],
    ['brightness', 'ours, shown', oursShown(0)],
    ['brightness', 'filter brightness()', (n) => {
      ctx.filter = 'brightness(1.25)';
      for (let i = 0; i < n; ++i) { ctx.drawImage(photo, 0, 0); flush(); }
      ctx.filter = 'none';
    }],
    ['brightness', 'JavaScript loop over ImageData', (n) => {
      const src = photoData.data, dst = out.data, bytes = src.length;
      for (let i = 0; i < n; ++i)
        for (let j = 0; j < bytes; j += 4) {
          dst[j] = src[j] + LEVEL; dst[j + 1] = src[j + 1] + LEVEL;  // Uint8ClampedArray clamps
          dst[j + 2] = src[j + 2] + LEVEL; dst[j + 3] = 255;
        }
    }],
    ['blend', 'ours', ours(1)],
    ['blend', 'ours, shown', oursShown(1)],
    ['blend', 'drawImage, globalAlpha, keyed sprite', (n) => {
      ctx.globalAlpha = ALPHA / 255;
      const x = s.w / 2 - Math.floor(s.sw / 2), y = s.h / 2 - Math.floor(s.sh / 2);
      for (let i = 0; i < n; ++i) { ctx.drawImage(sprite, x, y); flush(); }
      ctx.globalAlpha = 1;
    }],
    ['rotate', 'ours', ours(2)],
    ['rotate', 'ours, shown', oursShown(2)],
    ['rotate', 'drawImage rotated, smoothing off', rotated(false)],
    ['rotate_smooth', 'ours', ours(3)],
    ['rotate_smooth', 'ours, shown', oursShown(3)],
    ['rotate_smooth', 'drawImage rotated, smoothing on', rotated(true)],
  ];
}

function median(values) {
  const v = values.slice().sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
}

function runAll() {
  const results = [];
  const status = document.getElementById('status');
  for (const s of SIZES) {
    const rows = makeRows(s);
    // Calls per block: about 20 ms each.
    const counts = rows.map(([, , run]) => {
      let n = 1;
      for (;;) {
        const t0 = performance.now();
        run(n);
        if (performance.now() - t0 > 20 || n > (1 << 22)) return n;
        n *= 2;
      }
    });
    const perCall = rows.map(() => []);
    for (let block = 0; block < 15; ++block)
      rows.forEach(([, , run], i) => {
        const t0 = performance.now();
        run(counts[i]);
        perCall[i].push((performance.now() - t0) * 1000 / counts[i]);
      });
    rows.forEach(([effect, way], i) =>
      results.push({ effect, size: s.name, way, us: median(perCall[i]) }));
    status.textContent = 'Measured ' + s.name + '…';
  }
  const table = document.getElementById('results');
  table.innerHTML = '<tr><th>effect</th><th>size</th><th>way</th><th>µs a call</th></tr>' +
    results.map((r) => `<tr><td>${r.effect}</td><td>${r.size}</td><td>${r.way}</td>` +
                       `<td>${r.us.toFixed(1)}</td></tr>`).join('');
  window.benchResults = {
    kernel: Module.UTF8ToString(Module._bench_kernel()),
    userAgent: navigator.userAgent,
    rows: results,
  };
  status.textContent = 'Done; kernels: ' + window.benchResults.kernel;
  document.title = 'done';
}
