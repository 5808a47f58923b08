// SPDX-License-Identifier: MIT
// Starts the demo in the page: decodes the embedded pictures with the browser (their files
// beside this page; createImageBitmap without colour conversion, so that the pixels are the
// files' own), then loads the program's module, named by this script's data-module attribute,
// whose main() builds the window on dom.js. A module or picture that cannot be had, or a
// browser without WebAssembly SIMD, is reported in the page as the program reports a missing
// library.
'use strict';

(() => {
  const script = document.currentScript;
  const moduleFile = script.dataset.module;
  const pictures = (script.dataset.pictures ?? 'photo.jpg rotation.bmp swan.bmp').split(' ').filter(Boolean);

  async function decode(name) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(`Cannot load the picture ${name}: ${response.status} ${response.statusText}.`);
    const bitmap = await createImageBitmap(await response.blob(),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    ctx.drawImage(bitmap, 0, 0);
    ZemDom.pictures[name] = ctx.getImageData(0, 0, bitmap.width, bitmap.height);
  }

  // The smallest module with a SIMD instruction (i32x4.splat of a constant): false where the
  // browser has no WebAssembly SIMD, which the library is compiled for.
  function hasSimd() {
    try {
      return WebAssembly.validate(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0,
        1, 123, 3, 2, 1, 0, 10, 8, 1, 6, 0, 65, 0, 253, 17, 11]));
    } catch (e) {
      return false;
    }
  }

  function fail(message) {
    ZemDom.showError(message);
    window.zemExitStatus = 1;
  }

  async function start() {
    if (typeof WebAssembly !== 'object' || !hasSimd())
      return fail('Cannot load the effects library: this browser has no WebAssembly SIMD.');
    try {
      await Promise.all(pictures.map(decode));
    } catch (e) {
      return fail(e.message);
    }
    const library = moduleFile.replace(/\.js$/, '.wasm');
    const found = await fetch(library, { method: 'HEAD' }).catch(() => null);
    if (!found || !found.ok)
      return fail(`Cannot load the effects library ${library}: not found beside the page.`);
    window.Module = {
      preRun: [() => ZemDom.attach(window.Module)],
      onAbort: (what) => fail(`The program stopped: ${what}`),
      quit: (status) => { window.zemExitStatus = status; },
    };
    const tag = document.createElement('script');
    tag.src = moduleFile;
    tag.onerror = () => fail(`Cannot load the program ${moduleFile}: not found beside the page.`);
    document.body.appendChild(tag);
  }

  start();
})();
