// SPDX-License-Identifier: MIT
// The browser build measured in headless Chromium, side by side with the native program:
//   - everything the page loads, gzipped, against 250 KB;
//   - navigation to the first prompt (median of fresh loads), against 300 ms;
//   - a real sweep: its 639 pauses against 63.9 s (within 0.1%), while the native
//     program sweeps the same plot in a window under Xvfb beside it;
//   - idle CPU of the whole browser at a prompt and at the key wait, against a static
//     page with a focused text field;
//   - memory of the page's process (the renderer) and of the whole browser, beside the
//     native program's peak.
// Usage: node bench/web_measure.mjs; TALVIR_ROOT and TALVIR_PROGRAM as for the tests.
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { atKeyWait, atPrompt, open, site, start, stop } from '../web/tests/browser.mjs';

const program = process.env.TALVIR_PROGRAM;
const ticks = 100;   // clock ticks a second (USER_HZ)

// ---- Processes ------------------------------------------------------------------------

function children() {
  const parents = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!parents.has(ppid)) parents.set(ppid, []);
      parents.get(ppid).push(Number(name));
    } catch { /* gone meanwhile */ }
  }
  return parents;
}

function tree(pid) {
  const parents = children();
  const all = [];
  const walk = (p) => { all.push(p); for (const c of parents.get(p) || []) walk(c); };
  walk(pid);
  return all;
}

function cpuTicks(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return Number(fields[11]) + Number(fields[12]);
  } catch { return 0; }
}

// Resident memory in KB: `VmRSS` (shared pages counted whole) or `Pss` (shared pages
// split among their sharers, so a sum over processes counts each page once).
function memoryKb(pid, field) {
  const file = field === 'Pss' ? 'smaps_rollup' : 'status';
  try {
    const line = readFileSync(`/proc/${pid}/${file}`, 'utf8').split('\n').find((l) => l.startsWith(`${field}:`));
    return line ? Number(line.split(/\s+/)[1]) : 0;
  } catch { return 0; }
}

function isRenderer(pid) {
  try { return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer'); } catch { return false; }
}

// The CPU share of one core that the browser's processes take over seconds, after a few
// seconds to settle (the work of a load or of a state just entered is no idling).
async function idleShare(browser, seconds) {
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const pids = tree(browser.process().pid);
  const before = pids.reduce((sum, p) => sum + cpuTicks(p), 0);
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = tree(browser.process().pid).reduce((sum, p) => sum + cpuTicks(p), 0);
  return (after - before) / ticks / seconds * 100;
}

// ---- The figures ----------------------------------------------------------------------

function sizes() {
  const files = ['index.html', 'style.css', 'xterm.css', 'xterm.js', 'talvir.js', 'talvir.wasm', 'page.js'];
  let raw = 0, packed = 0;
  for (const file of files) {
    const bytes = readFileSync(join(site, file));
    const gz = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gz;
    console.log(`  ${file.padEnd(12)} ${String(bytes.length).padStart(8)} B  ${String(gz).padStart(7)} B gzipped`);
  }
  console.log(`  all the page loads: ${(raw / 1024).toFixed(1)} KB, ${(packed / 1024).toFixed(1)} KB gzipped (goal <= 250 KB)`);
}

async function firstPrompt(session, loads) {
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const context = await session.browser.createBrowserContext();
    const page = await open({ ...session, browser: context });
    await atPrompt(page);
    times.push(await page.evaluate(() => window.talvir.status.shownAt));
    await context.close();
  }
  times.sort((a, b) => a - b);
  console.log(`  navigation to the first prompt: median ${times[loads >> 1].toFixed(1)} ms, ` +
    `range ${times[0].toFixed(1)}-${times[loads - 1].toFixed(1)} ms over ${loads} fresh loads (goal <= 300 ms)`);
}

// The native program's whole plot in a window on its own Xvfb, its peak memory (KB).
function nativeSweep() {
  return new Promise((resolve) => {
    const child = spawn('xvfb-run', ['-a', '/usr/bin/time', '-f', 'peak %M', program],
      { env: { ...process.env, TALVIR_HISTORY: '0' }, stdio: ['pipe', 'ignore', 'pipe'] });
    let errors = '';
    child.stderr.on('data', (d) => { errors += d; });
    child.stdin.end('sin(x)\n\n');
    const started = Date.now();
    child.on('exit', () => {
      const peak = /peak (\d+)/.exec(errors);
      resolve({ peakKb: peak ? Number(peak[1]) : NaN, seconds: (Date.now() - started) / 1000 });
    });
  });
}

async function sweepAndIdle(session) {
  const context = await session.browser.createBrowserContext();
  const page = await open({ ...session, browser: context });
  await atPrompt(page);
  console.log(`  idle at a prompt: ${(await idleShare(session.browser, 10)).toFixed(2)}% of a core (whole browser, 10 s)`);
  const native = nativeSweep();
  await page.evaluate(() => window.talvir.type('sin(x)\r\r'));
  await atKeyWait(page, 300000);
  const status = await page.evaluate(() => window.talvir.status);
  const ends = status.pauseEnds;
  const total = ends[ends.length - 1] - status.sweepStart;
  const gaps = ends.slice(1).map((t, i) => t - ends[i]);
  console.log(`  a real sweep: ${ends.length} pauses in ${(total / 1000).toFixed(3)} s ` +
    `(${((total / 63900 - 1) * 100).toFixed(3)}% from 63.9 s; goal within 0.1%), ` +
    `gaps ${Math.min(...gaps).toFixed(1)}-${Math.max(...gaps).toFixed(1)} ms`);
  console.log(`  idle at the key wait: ${(await idleShare(session.browser, 10)).toFixed(2)}% of a core`);
  const pids = tree(session.browser.process().pid);
  const renderers = pids.filter(isRenderer);
  const renderer = Math.max(...renderers.map((p) => memoryKb(p, 'VmRSS')));
  const rendererPss = Math.max(...renderers.map((p) => memoryKb(p, 'Pss')));
  const whole = pids.reduce((sum, p) => sum + memoryKb(p, 'Pss'), 0);
  const nativeResult = await native;
  console.log(`  memory at the key wait: the page's renderer ${(renderer / 1024).toFixed(1)} MiB RSS ` +
    `(${(rendererPss / 1024).toFixed(1)} MiB PSS), the whole browser ${(whole / 1024).toFixed(1)} MiB PSS; ` +
    'the native program in its window ' +
    `${(nativeResult.peakKb / 1024).toFixed(1)} MiB peak (its plot took ${nativeResult.seconds.toFixed(1)} s)`);
  await context.close();
}

async function staticPage(session) {
  const page = await session.browser.newPage();
  await page.setContent('<!doctype html><input autofocus>');
  await page.focus('input');
  console.log(`  a static page with a focused text field: ${(await idleShare(session.browser, 10)).toFixed(2)}% of a core`);
  await page.close();
}

console.log('== TALVIR in headless Chromium');
sizes();
{
  const session = await start();
  await firstPrompt(session, 11);
  await stop(session);
}
{
  const session = await start();
  await sweepAndIdle(session);
  await stop(session);
}
{
  const session = await start();
  await staticPage(session);
  await stop(session);
}

