// SPDX-License-Identifier: MIT
// The site as built (build/web/site) in headless Chromium, against the native program:
//   dialogue  the piped sessions' dialogue typed into the page gives the same text
//   goldens   after a whole sweep the canvas equals every golden image (and EGA's screen)
//   random    random accepted functions and zooms: the canvas equals `talvir --png`
//   states    keys and states: the key wait, Ctrl-C, recall after a reload, Save PNG, a
//             resize, a tap, a page without WebAssembly
//   sweep     a real sweep, paced, with a key pressed during it
// Every page must request nothing but the local server's files.
// Usage: node site_test.mjs GROUP [COUNT]; TALVIR_ROOT and TALVIR_PROGRAM name the
// source tree and the native program.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { atKeyWait, atPrompt, open, root, start, stop, text, until } from './browser.mjs';
import { decodePng, digest } from './png.mjs';

const program = process.env.TALVIR_PROGRAM;
const scratch = mkdtempSync(join(tmpdir(), 'talvir-web-'));

const FunctionPrompt = 'Inserire la funzione da disegnare [invio per uscire]:';
const Farewell = '\nGrazie per aver utilizzato questo programma !\nPremi un tasto qualsiasi per continuare . . .';

// ---- The native program ---------------------------------------------------------------

// The dialogue of a piped session: no window system, graphics through SDL's dummy driver.
function nativeDialogue(input) {
  const environment = { ...process.env, SDL_VIDEODRIVER: 'dummy', TALVIR_HISTORY: '0' };
  delete environment.DISPLAY;
  delete environment.WAYLAND_DISPLAY;
  const result = spawnSync(program, [], { input, env: environment, encoding: 'utf8' });
  assert.equal(result.status, 0, result.stderr);
  return result.stdout;
}

// The RGB pixels of `talvir --png`; null when the function is refused.
function nativeScreen(adapter, zoom, fn) {
  const file = join(scratch, 'native.png');
  const result = spawnSync(program, ['--png', file, `--adapter=${adapter}`, '--zoom', zoom, '--', fn]);
  if (result.status === 1) return null;
  assert.equal(result.status, 0, String(result.stderr));
  return decodePng(readFileSync(file));
}

// ---- The page -------------------------------------------------------------------------

// The program has taken everything typed and the widget shows everything written.
function settled(page) {
  return until(page, () => {
    const s = window.talvir.status;
    return s.typedAhead === 0 && s.writing === 0 && s.waiting !== null;
  }, 'the page to settle');
}

async function answer(page, line) {
  await page.evaluate((l) => window.talvir.type(`${l}\r`), line);
}

// Draws a plot through the dialogue and waits for its key wait.
async function plot(page, fn, zoom, limitMs) {
  await atPrompt(page);
  await answer(page, fn);
  await atPrompt(page);
  await answer(page, zoom);
  await atKeyWait(page, limitMs);
}

async function canvasDigest(page) { return page.evaluate(() => window.talvir.canvasDigest()); }

function onlyLocal(session, page) {
  const foreign = page.requests.filter((url) => !url.startsWith(`${session.origin}/`));
  assert.deepEqual(foreign, [], 'requests beyond the local server');
  assert.deepEqual(page.errors, [], 'errors in the page');
}

// A page in a browser context of its own (its own storage), closed after body.
async function withPage(session, query, body, viewport, contextOptions = {}) {
  const context = await session.browser.createBrowserContext(contextOptions);
  try {
    const page = await open({ ...session, browser: context }, query, viewport);
    await body(page);
    onlyLocal(session, page);
  } finally {
    await context.close();
  }
}

// ---- The groups -----------------------------------------------------------------------

// Sessions of the piped dialogue that typing can give: every answer ends with Enter
// and is a line the editor holds. The last empty answer ends the program.
const Sessions = [
  ['EmptyFirstText', ['']],
  ['RefusedTexts', ['(', '', 'x+', '', '2x', '', 'SIN(x)', '', '']],
  ['BlanksOnlyIsNotEmpty', ['   ', '', '']],
  ['RejectedZoomAnswersThenMorePasses', ['(', 'abc', '5000', '', 'x)', '7', '(', '', '']],
  ['BytesAbove127AreEchoedAsTheyCame', ['(\u00e8', '', '']],
];

function lastRows(textOf, rows) { return textOf.split('\n').slice(-rows).join('\n'); }

async function dialogue(session) {
  for (const [name, lines] of Sessions) {
    const native = nativeDialogue(lines.map((l) => `${l}\n`).join(''));
    // Before the last answer: the dialogue as far as the last prompt, on the 25 rows.
    const beforeEnd = native.slice(0, native.lastIndexOf(FunctionPrompt) + FunctionPrompt.length);
    await withPage(session, '', async (page) => {
      for (const line of lines.slice(0, -1)) {
        await settled(page);
        await page.keyboard.type(line);
        await page.keyboard.press('Enter');
      }
      await settled(page);
      assert.equal(await text(page), lastRows(beforeEnd.replace(/ +$/gm, ''), 25), name);
      await page.keyboard.press('Enter');
      await settled(page);
      assert.equal(await page.evaluate(() => window.talvir.screenText('normal')), Farewell, name);
      assert.ok(native.endsWith(Farewell), name);
      await page.keyboard.press('q');
      await until(page, () => window.talvir.status.ended, 'the end of the run');
      assert.equal(await page.evaluate(() => window.talvir.status.exitCode), 0);
    });
    console.log(`ok dialogue ${name}`);
  }
}

const Goldens = [
  // golden               adapter  zoom   function
  ['sin_x_zoom50',        'vga',   '50',  'sin(x)'],
  ['inverse_x_zoom30',    'vga',   '30',  '1/x'],
  ['exp_x_zoom1',         'vga',   '1',   'e x'],
  ['syntax_zoom7',        'vga',   '7',   'sqrt(X*x)+cotan (x)-asin(x/2)*(atan 3)'],
  ['cga_sin_x_zoom50',    'cga',   '',    'sin(x)'],
  ['hercules_x_zoom30',   'herc',  '-30', 'x*x/4-2'],
  [null,                  'ega',   '50',  'sin(x)'],
];

async function goldens(session) {
  for (const adapter of ['vga', 'ega', 'cga', 'herc']) {
    await withPage(session, `?pauses=count&adapter=${adapter}`, async (page) => {
      for (const [golden, , zoom, fn] of Goldens.filter((g) => g[1] === adapter)) {
        const expected = golden === null ? nativeScreen(adapter, zoom, fn)
          : decodePng(readFileSync(join(root, 'tests/golden', `${golden}.png`)));
        const pausesBefore = await page.evaluate(() => window.talvir.status.pauses);
        await plot(page, fn, zoom);
        assert.deepEqual(await page.evaluate(() => window.talvir.size()), [expected.width, expected.height]);
        assert.equal(await canvasDigest(page), digest(expected.rgb), golden || `${adapter} ${fn}`);
        const pauses = await page.evaluate(() => window.talvir.status.pauses);
        assert.equal(pauses - pausesBefore, expected.width - 1, 'a pause after every column but the last');
        await page.keyboard.press('Space');
        console.log(`ok golden ${golden || adapter}`);
      }
    });
  }
}

// ---- Random plot screens ----------------------------------------------------------------

function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const pick = (items) => items[Math.floor(next() * items.length)];
  const names = ['sin', 'cos', 'tan', 'asin', 'acos', 'atan', 'ln', 'e', 'cotan', 'sqrt'];
  const number = () => pick([String(Math.floor(next() * 10)), (next() * 20).toFixed(pick([1, 2, 3])),
    String(Math.floor(next() * 1000))]);
  const term = (depth) => {
    const choice = depth > 2 ? pick([0, 1]) : Math.floor(next() * 5);
    if (choice === 0) return number();
    if (choice === 1) return pick(['x', 'X']);
    if (choice === 2) return `${pick(names)}(${expression(depth + 1)})`;
    if (choice === 3) return `(${expression(depth + 1)})`;
    return `${pick(names)} ${term(depth + 1)}`;
  };
  const expression = (depth = 0) => {
    let text = term(depth);
    const more = Math.floor(next() * (depth > 1 ? 2 : 4));
    for (let i = 0; i < more; ++i) text += pick(['+', '-', '*', '/']) + term(depth);
    return text;
  };
  const zoom = () => pick(['', String(1 + Math.floor(next() * 1000)), String(1 + Math.floor(next() * 100)),
    `-${1 + Math.floor(next() * 200)}`, `$${(1 + Math.floor(next() * 0x3e7)).toString(16).toUpperCase()}`]);
  return { expression, zoom };
}

async function random(session, count) {
  const shares = [['vga', 0.7], ['ega', 0.1], ['cga', 0.1], ['herc', 0.1]];
  const seed = Number(process.env.TALVIR_WEB_SEED || 20261225);
  const made = generator(seed);
  let compared = 0;
  for (const [adapter, share] of shares) {
    const wanted = Math.round(count * share);
    await withPage(session, `?pauses=count&adapter=${adapter}`, async (page) => {
      for (let done = 0; done < wanted;) {
        const fn = made.expression(), zoom = made.zoom();
        const expected = nativeScreen(adapter, zoom, fn);
        if (expected === null) continue;   // refused: not a plot screen
        await plot(page, fn, zoom);
        assert.equal(await canvasDigest(page), digest(expected.rgb), `${adapter} zoom ${zoom}: ${fn}`);
        await page.evaluate(() => window.talvir.type(' '));
        ++done;
        ++compared;
      }
    });
  }
  console.log(`ok random ${compared} screens equal --png (seed ${seed})`);
  assert.ok(compared >= count);
}

// ---- Keys and states --------------------------------------------------------------------

// The break key's end, as in a terminal: the run-time error on standard error, then the
// farewell, on the normal screen.
const BreakEnd = `Runtime error 255\n${Farewell}`;

async function farewellAfterBreak(page, exitCode) {
  await until(page, () => !window.talvir.status.graphics && window.talvir.status.writing === 0 &&
    window.talvir.screenText('normal').endsWith('. . .'), 'the farewell');
  assert.equal(await page.evaluate(() => window.talvir.screenText('normal')), BreakEnd);
  await page.keyboard.press('x');
  await until(page, () => window.talvir.status.ended, 'the end of the run');
  assert.equal(await page.evaluate(() => window.talvir.status.exitCode), exitCode);
  assert.equal(await page.evaluate(() => window.talvir.screenText('normal')), BreakEnd, 'the farewell stays');
  await page.keyboard.press('x');
  await until(page, () => window.talvir.status.runs === 2 && window.talvir.status.waiting !== null,
    'a new run');
  await atPrompt(page);
  assert.ok((await text(page)).endsWith(FunctionPrompt));
}

async function states(session) {
  // A key at the key wait returns to the prompt, on an emptied text screen.
  await withPage(session, '?pauses=count', async (page) => {
    await plot(page, 'sin(x)', '');
    await page.keyboard.press('Enter');
    await atPrompt(page);
    await settled(page);
    assert.equal(await text(page), FunctionPrompt);
    // A tap on the plot screen is a key too.
    await plot(page, 'x', '');
    const box = await (await page.$('#screen')).boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await atPrompt(page);
  });
  console.log('ok a key and a tap return to the prompt');

  // Ctrl-C at a prompt: the farewell stays; a key ends the run, the next starts one.
  await withPage(session, '', async (page) => {
    await atPrompt(page);
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    await farewellAfterBreak(page, 255);
  });
  console.log('ok Ctrl-C at a prompt');

  // Ctrl-C during a (real) sweep, on the plot screen.
  await withPage(session, '', async (page) => {
    await atPrompt(page);
    await answer(page, 'sin(x)');
    await atPrompt(page);
    await answer(page, '');
    await until(page, () => window.talvir.status.pauses >= 3, 'the sweep');
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    await farewellAfterBreak(page, 255);
  });
  console.log('ok Ctrl-C during the sweep');

  // Up recalls an answer after the page is reloaded.
  await withPage(session, '?pauses=count', async (page) => {
    await plot(page, 'cos(x)*3', '20');
    await page.keyboard.press('Space');
    await atPrompt(page);
    await page.reload();
    await until(page, () => window.talvir && window.talvir.status.waiting !== null, 'the first prompt');
    await page.keyboard.press('ArrowUp');
    await settled(page);
    assert.ok((await text(page)).endsWith(`${FunctionPrompt} cos(x)*3`), await text(page));
    await page.keyboard.press('Enter');
    await atPrompt(page);
    await page.keyboard.press('ArrowUp');
    await settled(page);
    assert.ok((await text(page)).endsWith('20'), 'the zoom answer recalled at its own prompt');
  });
  console.log('ok Up recalls after a reload');

  // Save PNG saves the pixels of --png; a resize rescales the screen by whole steps.
  const downloads = mkdtempSync(join(scratch, 'downloads-'));
  await withPage(session, '?pauses=count&adapter=cga', async (page) => {
    await plot(page, '1/x', '30');
    assert.equal(await page.$eval('#save', (b) => b.hidden), false);
    await page.click('#save');
    const end = Date.now() + 30000;
    while (!readdirSync(downloads).includes('talvir.png') && Date.now() < end)
      await new Promise((resolve) => setTimeout(resolve, 20));
    const saved = decodePng(readFileSync(join(downloads, 'talvir.png')));
    const expected = nativeScreen('cga', '30', '1/x');
    assert.deepEqual([saved.width, saved.height], [expected.width, expected.height]);
    assert.equal(digest(saved.rgb), digest(expected.rgb), 'Save PNG equals --png');
    await page.click('#screen');   // focus back on the plot screen, a key too
    await atPrompt(page);
    assert.equal(await page.$eval('#save', (b) => b.hidden), true);
    await plot(page, '1/x', '30');
    for (const [width, height] of [[1024, 800], [1700, 1400], [700, 600], [2600, 2100]]) {
      await page.setViewport({ width, height });
      const shown = await until(page, (w) => {
        const s = window.talvir.shown();
        return s.width > 0 && window.innerWidth === w ? s : null;
      }, 'the new layout', 30000, width);
      assert.equal(shown.rendering, 'pixelated');
      assert.ok(Number.isInteger(shown.width / 640) && shown.width / 640 >= 1, JSON.stringify(shown));
      assert.equal(shown.height, shown.width * 3 / 4);
      assert.equal(await canvasDigest(page), digest(expected.rgb), 'the pixels stay');
    }
  }, undefined, { downloadBehavior: { policy: 'allow', downloadPath: downloads } });
  console.log('ok Save PNG and the resizes');

  // Without WebAssembly the page says so in one sentence.
  const page = await session.browser.newPage();
  await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
  await page.goto(`${session.origin}/`);
  await until(page, () => !document.getElementById('unsupported').hidden, 'the sentence');
  assert.match(await page.$eval('#unsupported', (p) => p.textContent), /WebAssembly/);
  await page.close();
  console.log('ok a page without WebAssembly says so');
}

// A real sweep: 639 pauses, none ending before its place in the sweep's rhythm (each
// 100 ms after the one before it was due); a key pressed during the sweep waits for
// the key wait, which it ends at once. Only lower bounds: a busy machine makes pauses
// late, never early.
async function sweep(session) {
  await withPage(session, '', async (page) => {
    await atPrompt(page);
    await answer(page, 'sin(x)');
    await atPrompt(page);
    await answer(page, '');
    await until(page, () => window.talvir.status.pauses >= 20, 'the sweep');
    await page.keyboard.press('k');
    assert.equal(await page.evaluate(() => window.talvir.status.graphics), true, 'the sweep goes on');
    await atPrompt(page, 300000);
    const { pauseEnds: ends, sweepStart } = await page.evaluate(() => window.talvir.status);
    assert.equal(ends.length, 639);
    ends.forEach((end, i) => assert.ok(end - sweepStart >= 100 * (i + 1) - 1,
      `pause ${i + 1} ended ${(end - sweepStart).toFixed(1)} ms into the sweep`));
    console.log(`ok sweep: 639 pauses in ${(ends[638] - sweepStart).toFixed(1)} ms`);
  });
}

const groups = { dialogue, goldens, random, states, sweep };
const group = groups[process.argv[2]];
if (!group) {
  console.error(`usage: node site_test.mjs ${Object.keys(groups).join('|')} [COUNT]`);
  process.exit(2);
}
const session = await start();
try {
  await group(session, Number(process.argv[3] || 1000));
} finally {
  await stop(session);
  rmSync(scratch, { recursive: true, force: true });
}
