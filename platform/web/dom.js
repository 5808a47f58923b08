// SPDX-License-Identifier: MIT
// The forms runtime's native controls on plain DOM elements (platform/web/peers.cpp calls these
// through EM_JS; the gestures go back through Module._zem_web_gesture). Every control is placed
// absolutely in CSS pixels, which are the logical pixels (1/96 inch) of the layout:
//   - window: a <div> of the client size; its caption is the document's title;
//   - frame: a <div> with a titled border; label: a <div>;
//   - check box: a real <input type=checkbox> in a <label>;
//   - option button (graphical): a real <button> with aria-pressed; the arrow keys move
//     between the buttons of one container and choose the one they reach, and Tab reaches the
//     pressed one only (a roving tab index), as on the other systems;
//   - scroll bar: our own drawing (arrows, track, thumb) on a focusable role=scrollbar <div>,
//     since a range input has no arrows and no track steps; arrows and track repeat while held;
//   - picture box: a border around a <canvas> whose backing store has the device's pixels, the
//     bitmap scaled by whole device pixels without smoothing, so it stays crisp.
// Picture boxes hold a bitmap handle; the pixels are read from the module's memory at paint.
'use strict';

const ZemDom = (() => {
  const Kind = { Window: 0, Frame: 1, Label: 2, CheckBox: 3, OptionButton: 4, ScrollBar: 5, PictureBox: 6 };
  const Gesture = { Click: 0, LineLeft: 1, LineRight: 2, PageLeft: 3, PageRight: 4, First: 5,
                    Last: 6, ThumbMoved: 7, ThumbReleased: 8, PointerMoved: 9 };
  const ARROW = 17;           // a scroll bar's arrow buttons are squares of its height
  const MIN_THUMB = 8;
  const REPEAT_DELAY = 350, REPEAT_EVERY = 50;  // ms, while an arrow or the track is held
  const BACKGROUND = [0xF0, 0xF0, 0xF0];        // a picture box's background, R, G, B

  const peers = [null];  // id -> record; 0 is no peer
  let module = null;     // the emscripten module, once it runs
  let zOrder = 1;

  function report(p, type, extra) {
    if (!p.alive || !module) return;
    const e = extra || {};
    module._zem_web_gesture(p.native, type, e.position || 0, e.x || 0, e.y || 0,
                            e.w || 0, e.h || 0, e.held || 0);
  }

  function held(event) {
    return (event.buttons & 1 ? 1 : 0) | (event.buttons & 2 ? 2 : 0) | (event.buttons & 4 ? 4 : 0) |
           (event.shiftKey ? 8 : 0) | (event.ctrlKey ? 16 : 0) | (event.altKey ? 32 : 0);
  }

  // --- scroll bars -------------------------------------------------------------------------
  function scrollLayout(p) {
    const width = p.el.clientWidth || p.rect.width;
    const track = Math.max(0, width - 2 * ARROW);
    const span = p.max - p.min;
    let thumb = span + p.page > 0 ? Math.round(track * p.page / (span + p.page)) : track;
    thumb = Math.min(track, Math.max(MIN_THUMB, thumb));
    const left = ARROW + (span > 0 ? Math.round((p.pos - p.min) * (track - thumb) / span) : 0);
    return { track, thumb, left };
  }

  function drawScroll(p) {
    const l = scrollLayout(p);
    p.thumb.style.left = l.left + 'px';
    p.thumb.style.width = l.thumb + 'px';
    p.el.setAttribute('aria-valuemin', p.min);
    p.el.setAttribute('aria-valuemax', p.max);
    p.el.setAttribute('aria-valuenow', p.pos);
  }

  function makeScroll(p) {
    const el = p.el;
    el.className = 'zem-scroll';
    el.setAttribute('role', 'scrollbar');
    el.setAttribute('aria-orientation', 'horizontal');
    el.tabIndex = 0;
    const part = (cls, text) => {
      const d = document.createElement('div');
      d.className = cls;
      if (text) d.textContent = text;
      el.appendChild(d);
      return d;
    };
    part('zem-scroll-left', '\u25C2');
    part('zem-scroll-right', '\u25B8');
    p.thumb = part('zem-scroll-thumb');
    Object.assign(p, { min: 0, max: 0, page: 1, pos: 0 });
    let repeat = null, drag = null;
    const stop = () => { clearTimeout(repeat); clearInterval(repeat); repeat = null; };
    const hold = (step) => {  // once now, then repeated while held (the track stops at the thumb)
      const again = () => {
        if (step === Gesture.PageLeft || step === Gesture.PageRight) {
          const l = scrollLayout(p), x = p.lastX;
          if (step === Gesture.PageLeft ? x >= l.left : x < l.left + l.thumb) return stop();
        }
        report(p, step);
      };
      report(p, step);
      repeat = setTimeout(() => { repeat = setInterval(again, REPEAT_EVERY); }, REPEAT_DELAY);
    };
    el.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      el.focus();
      el.setPointerCapture(event.pointerId);
      const x = event.clientX - el.getBoundingClientRect().left;
      p.lastX = x;
      const l = scrollLayout(p), width = el.clientWidth;
      if (x < ARROW) hold(Gesture.LineLeft);
      else if (x >= width - ARROW) hold(Gesture.LineRight);
      else if (x < l.left) hold(Gesture.PageLeft);
      else if (x >= l.left + l.thumb) hold(Gesture.PageRight);
      else drag = { grab: x - l.left, last: p.pos };
    });
    el.addEventListener('pointermove', (event) => {
      const x = event.clientX - el.getBoundingClientRect().left;
      p.lastX = x;
      if (!drag) return;
      const l = scrollLayout(p), room = l.track - l.thumb, span = p.max - p.min;
      const at = room > 0 ? (x - drag.grab - ARROW) / room : 0;
      const position = Math.min(p.max, Math.max(p.min, p.min + Math.round(at * span)));
      if (position !== drag.last) {
        drag.last = position;
        report(p, Gesture.ThumbMoved, { position });
      }
    });
    const release = () => {
      stop();
      if (drag) {
        const position = drag.last;
        drag = null;
        report(p, Gesture.ThumbReleased, { position });
      }
    };
    el.addEventListener('pointerup', release);
    el.addEventListener('pointercancel', release);
    el.addEventListener('keydown', (event) => {
      const step = { ArrowLeft: Gesture.LineLeft, ArrowUp: Gesture.LineLeft,
                     ArrowRight: Gesture.LineRight, ArrowDown: Gesture.LineRight,
                     PageUp: Gesture.PageLeft, PageDown: Gesture.PageRight,
                     Home: Gesture.First, End: Gesture.Last }[event.key];
      if (step === undefined) return;
      event.preventDefault();
      report(p, step);
    });
  }

  // --- option buttons ----------------------------------------------------------------------
  // The option buttons of p's container in the window's tab order (creation order before it
  // is set), which the arrow keys follow.
  function optionGroup(p) {
    return peers.filter((q) => q && q.alive && q.kind === Kind.OptionButton && q.container === p.container)
      .sort((a, b) => (a.order || 0) - (b.order || 0));
  }

  function makeOption(p) {
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'zem-option';
    b.setAttribute('aria-pressed', 'false');
    b.tabIndex = -1;
    p.el.appendChild(b);
    p.focusable = b;
    p.label = b;
    b.addEventListener('click', () => report(p, Gesture.Click));
    b.addEventListener('keydown', (event) => {
      const by = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 }[event.key];
      if (!by) return;
      event.preventDefault();
      const group = optionGroup(p), i = group.indexOf(p);
      const next = group[(i + by + group.length) % group.length];
      next.focusable.focus();
      report(next, Gesture.Click);
    });
  }

  // --- check boxes -------------------------------------------------------------------------
  function makeCheck(p) {
    const label = document.createElement('label');
    label.className = 'zem-check';
    const input = document.createElement('input');
    input.type = 'checkbox';
    const text = document.createElement('span');
    label.append(input, text);
    p.el.appendChild(label);
    p.focusable = input;
    p.label = text;
    input.addEventListener('click', () => {
      // The browser has already ticked or cleared the box; the forms runtime decides.
      input.checked = !input.checked;
      report(p, Gesture.Click);
    });
  }

  // --- picture boxes -----------------------------------------------------------------------
  function makePicture(p) {
    p.el.className = 'zem-picture';
    const c = document.createElement('canvas');
    p.el.appendChild(c);
    p.canvas = c;
    p.bitmap = 0;
    const move = (event) => {
      const r = c.getBoundingClientRect();
      report(p, Gesture.PointerMoved, { x: event.clientX - r.left, y: event.clientY - r.top,
                                        w: r.width, h: r.height, held: held(event) });
    };
    c.addEventListener('pointermove', move);
    c.addEventListener('pointerdown', (event) => c.setPointerCapture(event.pointerId));
  }

  function paint(p) {
    const c = p.canvas, ratio = Math.max(1, Math.round(window.devicePixelRatio || 1));
    const w = Math.max(0, p.rect.width - 4), h = Math.max(0, p.rect.height - 4);
    c.style.width = w + 'px';
    c.style.height = h + 'px';
    if (c.width !== w * ratio || c.height !== h * ratio) { c.width = w * ratio; c.height = h * ratio; }
    const ctx = c.getContext('2d');
    ctx.fillStyle = `rgb(${BACKGROUND.join(',')})`;
    ctx.fillRect(0, 0, c.width, c.height);
    const pixels = p.bitmap && module ? module.zemBitmapPixels(p.bitmap) : null;
    if (!pixels) return;
    const image = new ImageData(pixels.width, pixels.height);
    const d = image.data, heap = module.HEAPU8;
    for (let y = 0; y < pixels.height; ++y) {
      let from = pixels.data + y * pixels.stride, to = 4 * y * pixels.width;
      for (let x = 0; x < pixels.width; ++x, from += 4, to += 4) {
        d[to] = heap[from + 2]; d[to + 1] = heap[from + 1]; d[to + 2] = heap[from]; d[to + 3] = 255;
      }
    }
    module.zemBitmapRelease(pixels);
    if (ratio === 1) {
      ctx.putImageData(image, 0, 0);
    } else {
      const at1 = document.createElement('canvas');
      at1.width = pixels.width; at1.height = pixels.height;
      at1.getContext('2d').putImageData(image, 0, 0);
      ctx.imageSmoothingEnabled = false;
      ctx.drawImage(at1, 0, 0, pixels.width * ratio, pixels.height * ratio);
    }
  }

  // What other toolkits do when a control comes to view (an expose): the picture boxes inside
  // the element paint their bitmaps as they are now.
  function repaintWithin(el) {
    for (const p of peers)
      if (p && p.kind === Kind.PictureBox && el.contains(p.el)) paint(p);
  }

  // A change of the device pixel ratio (the page zoomed, or moved to another screen) repaints
  // every picture box at the new ratio: the media query of the ratio in force stops matching,
  // or (where that is not told) the window is resized.
  let ratio = window.devicePixelRatio;
  function ratioChanged() {
    if (window.devicePixelRatio === ratio) return;
    ratio = window.devicePixelRatio;
    repaintWithin(document.body);
    watchRatio();
  }
  function watchRatio() {
    if (typeof matchMedia === 'function')
      matchMedia(`(resolution: ${ratio}dppx)`).addEventListener('change', ratioChanged, { once: true });
  }
  watchRatio();
  window.addEventListener('resize', ratioChanged);

  // --- the peers ---------------------------------------------------------------------------
  function create(kind, container, native) {
    const p = { kind, container, native, alive: true, rect: { left: 0, top: 0, width: 0, height: 0 } };
    p.el = document.createElement('div');
    p.el.style.position = kind === Kind.Window ? 'relative' : 'absolute';
    switch (kind) {
      case Kind.Window:
        p.el.className = 'zem-window';
        p.el.style.display = 'none';
        break;
      case Kind.Frame:
        p.el.className = 'zem-frame';
        p.label = document.createElement('span');
        p.label.className = 'zem-frame-title';
        p.el.appendChild(p.label);
        break;
      case Kind.Label:
        p.el.className = 'zem-label';
        p.label = p.el;
        break;
      case Kind.CheckBox: makeCheck(p); break;
      case Kind.OptionButton: makeOption(p); break;
      case Kind.ScrollBar: makeScroll(p); break;
      case Kind.PictureBox: makePicture(p); break;
    }
    const parent = container ? peers[container].el : document.getElementById('zem-root') || document.body;
    parent.appendChild(p.el);
    peers.push(p);
    return peers.length - 1;
  }

  const api = {
    Kind, Gesture,
    pictures: {},  // name -> ImageData, decoded by the browser before the program starts
    attach(m) {
      module = m;
      // A bitmap's pixels while dom.js paints: {data, width, height, stride} (Pixels of
      // toolkit.h, five 32-bit words in the module's memory), then their release.
      m.zemBitmapPixels = (handle) => {
        const at = m._zem_web_lock_pixels(handle);
        if (!at) return null;
        const w = m.HEAP32.subarray(at >> 2, (at >> 2) + 4);
        return { at, data: w[0] >>> 0, width: w[1], height: w[2], stride: w[3] };
      };
      m.zemBitmapRelease = (pixels) => m._zem_web_unlock_pixels(pixels.at);
    },
    create,
    destroy(id) {
      const p = peers[id];
      if (!p) return;
      p.alive = false;
      p.el.remove();
      peers[id] = null;
    },
    setName(id, name) {
      const p = peers[id];
      p.el.dataset.name = name;
      (p.focusable || p.el).id = name;
    },
    setGeometry(id, left, top, width, height) {
      const p = peers[id];
      p.rect = { left, top, width, height };
      Object.assign(p.el.style, { left: left + 'px', top: top + 'px', width: width + 'px',
                                  height: height + 'px' });
      if (p.kind === Kind.ScrollBar) drawScroll(p);
      if (p.kind === Kind.PictureBox) paint(p);
    },
    setVisible(id, visible) {
      const p = peers[id];
      if (p.kind !== Kind.Window) p.el.style.display = visible ? '' : 'none';
    },
    setCovered(id, covered) {
      const p = peers[id];
      p.el.inert = covered;
      p.el.setAttribute('aria-hidden', covered ? 'true' : 'false');
    },
    stack(id, inFront) {
      peers[id].el.style.zIndex = inFront ? ++zOrder : 0;
      if (inFront) repaintWithin(peers[id].el);
    },
    setText(id, text) {
      const p = peers[id];
      if (p.kind === Kind.Window) document.title = text;
      else if (p.label) p.label.textContent = text;
      if (p.kind === Kind.ScrollBar) p.el.setAttribute('aria-label', text);
    },
    naturalWidth(id) {
      const p = peers[id], saved = p.el.style.width;
      p.el.style.width = 'max-content';
      const width = Math.ceil(p.el.getBoundingClientRect().width);
      p.el.style.width = saved;
      return width;
    },
    setChecked(id, checked) {
      const p = peers[id];
      if (p.kind === Kind.CheckBox) p.focusable.checked = checked;
      if (p.kind === Kind.OptionButton) {
        p.focusable.setAttribute('aria-pressed', checked ? 'true' : 'false');
        p.pressed = checked;
        for (const q of optionGroup(p)) q.focusable.tabIndex = q.pressed ? q.order || 0 : -1;
      }
    },
    setScrollRange(id, min, max, page) {
      Object.assign(peers[id], { min, max, page });
      drawScroll(peers[id]);
    },
    setScrollPosition(id, pos) {
      peers[id].pos = pos;
      drawScroll(peers[id]);
    },
    setCanvas(id, bitmap) {
      peers[id].bitmap = bitmap;
      paint(peers[id]);
    },
    background() { return 0xFF000000 | BACKGROUND[2] << 16 | BACKGROUND[1] << 8 | BACKGROUND[0]; },
    repaint(id) { if (peers[id].kind === Kind.PictureBox) paint(peers[id]); },
    setIcon(id, name) {
      let link = document.querySelector('link[rel=icon]');
      if (!link) { link = document.createElement('link'); link.rel = 'icon'; document.head.appendChild(link); }
      link.href = name;
    },
    setClientSize(id, width, height) {
      Object.assign(peers[id].el.style, { width: width + 'px', height: height + 'px' });
    },
    setTabOrder(ids) {
      ids.forEach((id, i) => {
        const p = peers[id];
        if (!p) return;
        p.order = i + 1;
        const f = p.focusable || (p.kind === Kind.ScrollBar ? p.el : null);
        if (!f) return;
        f.tabIndex = p.kind === Kind.OptionButton && !p.pressed ? -1 : p.order;
      });
    },
    show(id) {
      peers[id].el.style.display = '';
      repaintWithin(peers[id].el);
    },
    // The missing-library report and every other error that ends the program: a message in
    // the page, in place of the window.
    showError(message) {
      const box = document.getElementById('zem-error') || document.body.appendChild(document.createElement('div'));
      box.id = 'zem-error';
      box.setAttribute('role', 'alert');
      box.textContent = message;
      box.hidden = false;
      for (const w of document.querySelectorAll('.zem-window')) w.style.display = 'none';
      console.error(message);
    },
    peer(id) { return peers[id]; },
  };
  return api;
})();
globalThis.ZemDom = ZemDom;
