// SPDX-License-Identifier: MIT
// The page around the program: the terminal widget and the plot screen in one 4:3
// monitor, and the host object the module's browser pieces call (see
// platform/console/web/host.h): the terminal's bytes, the one wait as a promise, the
// canvas, the history's storage. Every run is a fresh instance of the module; when one
// ends, its last text stays and a key starts the next.
//
// For tests, `?pauses=count` makes the plot's pauses end at once (they are counted, as
// the headless presenter counts them), and `window.talvir` tells the state of the run.
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  const adapters = ['vga', 'ega', 'cga', 'herc'];
  const adapter = adapters.includes(params.get('adapter')) ? params.get('adapter') : 'vga';
  const countPauses = params.get('pauses') === 'count';
  const historyKey = 'talvir.history';

  const monitor = document.getElementById('monitor');
  const terminalBox = document.getElementById('terminal');
  const canvas = document.getElementById('screen');
  const saveButton = document.getElementById('save');
  const adapterChoice = document.getElementById('adapter');

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    terminalBox.hidden = true;
    document.getElementById('unsupported').hidden = false;
    return;
  }

  // ---- What ends a wait (host.h) ------------------------------------------------------
  const hwTimeout = 0, hwInput = 1, hwKey = 2, hwBreak = 3, hwResize = 4;

  // ---- The run's state, also read by the tests ---------------------------------------
  const status = {
    runs: 0,            // runs started
    ended: false,       // the run has ended; a key starts the next
    exitCode: null,
    graphics: false,    // the plot screen is shown
    waiting: null,      // the wait the program is in: {timeoutMs, input, screen}
    pauses: 0,          // pauses of the plot screen that ran out
    pauseEnds: [],      // when each ended (performance.now()), unless they are counted
    shownAt: null,      // when the first prompt's wait began
    sweepStart: null,   // when the first pause of the plot screen shown began
    writing: 0,         // writes the terminal widget has not shown yet
    typedAhead: 0,      // bytes typed and not read yet
  };

  // ---- The terminal widget -------------------------------------------------------------
  const term = new Terminal({
    cols: 80, rows: 25, convertEol: true, fontFamily: 'monospace', fontSize: 16,
    theme: { background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa' },
  });
  term.open(terminalBox);

  let input = [];         // bytes typed and not read yet
  let output = [];        // bytes written and not shown yet
  let resizes = 0;
  let screenEvents = [];  // keys and taps on the plot screen not taken by a wait yet
  let waiter = null;      // the wait in progress
  const encoder = new TextEncoder();

  function flushOutput() {
    if (output.length === 0) return;
    status.writing += 1;
    term.write(new Uint8Array(output), () => { status.writing -= 1; });
    output = [];
  }

  function writeByte(byte) {
    if (byte === null) return;
    if (output.length === 0) queueMicrotask(flushOutput);
    output.push(byte);
  }

  function endWait(code) {
    const current = waiter;
    if (current === null) return;
    waiter = null;
    status.waiting = null;
    clearTimeout(current.timer);
    if (code === hwTimeout && current.screen && current.timeoutMs >= 0) {
      status.pauses += 1;
      status.pauseEnds.push(performance.now());
    }
    current.resolve(code);
  }

  function typed(text) {
    if (status.ended) {
      startRun();
      return;
    }
    input.push(...encoder.encode(text));
    status.typedAhead = input.length;
    if (waiter !== null && waiter.input) endWait(hwInput);
  }
  term.onData(typed);
  term.onResize(() => {
    resizes += 1;
    if (waiter !== null && waiter.resizesSeen >= 0) endWait(hwResize);
  });

  function screenEvent(code) {
    if (status.ended) {
      startRun();
      return;
    }
    if (!status.graphics) return;
    if (waiter !== null && waiter.screen) endWait(code);
    else screenEvents.push(code);
  }

  const modifiers = new Set(['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock',
    'NumLock', 'ScrollLock', 'Fn', 'OS']);
  canvas.addEventListener('keydown', (event) => {
    if (modifiers.has(event.key)) return;
    event.preventDefault();
    const isBreak = event.ctrlKey && (event.key === 'c' || event.key === 'C');
    screenEvent(isBreak ? hwBreak : hwKey);
  });
  canvas.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    canvas.focus();
    screenEvent(hwKey);
  });

  // ---- The plot screen -----------------------------------------------------------------
  const context = canvas.getContext('2d', { willReadFrequently: true });
  let shape = { width: 640, height: 480, aspectWidth: 4, aspectHeight: 3 };

  // The terminal stretched to fill the monitor, as text mode filled a 4:3 screen; the plot screen by the largest whole step
  // of device pixels that fits (any smaller scale when none does), centred on black.
  function layout() {
    const width = monitor.clientWidth, height = monitor.clientHeight;
    const shownTerm = terminalBox.firstElementChild;
    if (shownTerm !== null && shownTerm.offsetWidth > 0) {
      terminalBox.style.transform =
        `scale(${width / shownTerm.offsetWidth}, ${height / shownTerm.offsetHeight})`;
    }
    const ratio = window.devicePixelRatio || 1;
    const shownWidth = shape.width;
    const shownHeight = shape.width * shape.aspectHeight / shape.aspectWidth;
    const fit = Math.min(width * ratio / shownWidth, height * ratio / shownHeight);
    const step = fit >= 1 ? Math.floor(fit) : fit;
    const cssWidth = shownWidth * step / ratio, cssHeight = shownHeight * step / ratio;
    canvas.style.width = `${cssWidth}px`;
    canvas.style.height = `${cssHeight}px`;
    canvas.style.left = `${(width - cssWidth) / 2}px`;
    canvas.style.top = `${(height - cssHeight) / 2}px`;
  }
  window.addEventListener('resize', layout);

  function pngBlob() {
    return new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  }

  async function savePng() {
    const blob = await pngBlob();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'talvir.png';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }
  saveButton.addEventListener('click', savePng);

  function showScreen(shown) {
    status.graphics = shown;
    status.sweepStart = null;
    canvas.hidden = !shown;
    terminalBox.hidden = shown;
    saveButton.hidden = !shown;
    if (!shown) screenEvents = [];
    layout();
    if (shown) canvas.focus();
    else term.focus();
  }

  // ---- The host object of the module --------------------------------------------------
  const host = {
    wait(timeoutMs, watchInput, watchScreen, resizesSeen) {
      flushOutput();
      if (watchInput && input.length > 0) return hwInput;
      if (watchScreen && screenEvents.length > 0) return screenEvents.shift();
      if (resizesSeen >= 0 && resizes !== resizesSeen) return hwResize;
      if (timeoutMs === 0 || (countPauses && watchScreen && timeoutMs > 0)) {
        if (watchScreen) status.pauses += 1;
        if (watchScreen && !countPauses) status.pauseEnds.push(performance.now());
        return hwTimeout;
      }
      if (status.shownAt === null && watchInput && !watchScreen) status.shownAt = performance.now();
      if (status.sweepStart === null && watchScreen && timeoutMs > 0) status.sweepStart = performance.now();
      return new Promise((resolve) => {
        waiter = { timeoutMs, input: watchInput, screen: watchScreen, resizesSeen, resolve, timer: null };
        status.waiting = { timeoutMs, input: watchInput, screen: watchScreen };
        if (timeoutMs > 0) {
          // A timer may fire a little before the clock the module reads says the time is
          // up (the page's clock is coarsened): it is set again for what is left, so a
          // pause never ends early and the sweep's rhythm holds.
          const end = performance.now() + timeoutMs;
          const expire = () => {
            const left = end - performance.now();
            if (left > 0) waiter.timer = setTimeout(expire, left);
            else endWait(hwTimeout);
          };
          waiter.timer = setTimeout(expire, timeoutMs);
        }
      });
    },
    inputReady() { return input.length; },
    dropInput() { input = []; status.typedAhead = 0; },
    columns() { return term.cols; },
    resizes() { return resizes; },
    mode(width, height, aspectWidth, aspectHeight) {
      shape = { width, height, aspectWidth, aspectHeight };
      canvas.width = width;
      canvas.height = height;
      layout();
    },
    show: showScreen,
    put(pixels, width, height, left, top, areaWidth, areaHeight) {
      const image = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, width * height * 4),
        width, height);
      context.putImageData(image, 0, 0, left, top, areaWidth, areaHeight);
    },
    loadHistory() {
      try { return localStorage.getItem(historyKey); } catch (error) { return null; }
    },
    storeHistory(text) {
      try { localStorage.setItem(historyKey, text); } catch (error) { /* storage off or full */ }
    },
  };

  // ---- Runs ---------------------------------------------------------------------------
  let compiled = null;   // the module's WebAssembly, compiled once for every run

  async function compile() {
    if (compiled === null) {
      const response = fetch('talvir.wasm');
      compiled = WebAssembly.compileStreaming
        ? WebAssembly.compileStreaming(response)
        : response.then((r) => r.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes));
    }
    return compiled;
  }

  function ended(code) {
    flushOutput();
    waiter = null;
    status.waiting = null;
    status.ended = true;
    status.exitCode = code;
    if (status.graphics) showScreen(false);
  }

  function startRun() {
    status.runs += 1;
    status.ended = false;
    status.exitCode = null;
    input = [];
    status.typedAhead = 0;
    screenEvents = [];
    term.reset();
    term.focus();
    TalvirModule({
      arguments: [`--adapter=${adapter}`],
      talvirHost: host,
      stdin: () => {
        if (input.length === 0) return undefined;
        status.typedAhead = input.length - 1;
        return input.shift();
      },
      stdout: writeByte,
      stderr: writeByte,
      print: () => {},
      printErr: () => {},
      onExit: ended,
      instantiateWasm(imports, done) {
        compile().then((module) => WebAssembly.instantiate(module, imports))
          .then((instance) => done(instance));
        return {};
      },
    });
  }

  // The end of a run leaves the module by an exception of its own: not an error.
  window.addEventListener('unhandledrejection', (event) => {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });
  window.addEventListener('error', (event) => {
    if (event.error && event.error.name === 'ExitStatus') event.preventDefault();
  });

  adapterChoice.value = adapter;
  adapterChoice.addEventListener('change', () => {
    params.set('adapter', adapterChoice.value);
    location.search = params.toString();
  });

  // ---- For tests ----------------------------------------------------------------------
  window.talvir = {
    status,
    // The text of the terminal's screen shown now (or of 'normal' or 'alternate'), line
    // by line, trailing blanks dropped.
    screenText(which = 'active') {
      const buffer = term.buffer[which];
      const lines = [];
      for (let row = 0; row < buffer.length; ++row) lines.push(buffer.getLine(row).translateToString(true).replace(/ +$/, ''));
      while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
      return lines.join('\n');
    },
    // The plot screen's pixels as RGB bytes, hashed (SHA-256, hex).
    async canvasDigest() {
      const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
      const rgb = new Uint8Array(canvas.width * canvas.height * 3);
      for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
        rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2];
      }
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', rgb));
      return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
    },
    size() { return [canvas.width, canvas.height]; },
    // Bytes as the terminal widget sends them for typed keys.
    type(text) { typed(text); },
    // The plot screen's size on the page, in device pixels, and its rendering.
    shown() {
      const ratio = window.devicePixelRatio || 1;
      return { width: parseFloat(canvas.style.width) * ratio, height: parseFloat(canvas.style.height) * ratio,
        rendering: getComputedStyle(canvas).imageRendering };
    },
    // What "Save PNG" saves, as base64.
    async savedPng() {
      const bytes = new Uint8Array(await (await pngBlob()).arrayBuffer());
      let text = '';
      for (const byte of bytes) text += String.fromCharCode(byte);
      return btoa(text);
    },
  };

  layout();
  startRun();
})();
