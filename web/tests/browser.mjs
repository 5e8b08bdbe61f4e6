// SPDX-License-Identifier: MIT
// What the tests of the site share: the site served from its folder on 127.0.0.1,
// headless Chromium driven by puppeteer-core, every request the page makes recorded,
// and waits that poll the page's state from here (with generous limits, never a fixed
// sleep).
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { serve } from '../serve.mjs';

export const root = process.env.TALVIR_ROOT;
export const site = join(root, 'build/web/site');
const require = createRequire(join(root, 'build/web/npm/package.json'));
const puppeteer = require('puppeteer-core');

export async function start() {
  const server = await serve(site);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-extensions',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-default-apps', '--metrics-recording-only', '--no-default-browser-check'],
  });
  return { server, origin, browser };
}

export async function stop({ server, browser }) {
  await browser.close();
  server.close();
}

// A page of the site with its requests recorded and its errors kept.
export async function open(session, query = '', viewport = { width: 1024, height: 800 }) {
  const page = await session.browser.newPage();
  await page.setViewport(viewport);
  page.requests = [];
  page.errors = [];
  page.on('request', (request) => page.requests.push(request.url()));
  page.on('pageerror', (error) => page.errors.push(String(error)));
  await page.goto(`${session.origin}/${query}`);
  await until(page, () => window.talvir && window.talvir.status.waiting !== null, 'the first prompt');
  return page;
}

// Polls fn in the page until it gives a true value; fails after limitMs.
export async function until(page, fn, what, limitMs = 30000, ...args) {
  const end = Date.now() + limitMs;
  for (;;) {
    const value = await page.evaluate(fn, ...args);
    if (value) return value;
    if (Date.now() > end) throw new Error(`waited ${limitMs} ms in vain for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

// The program waits at a prompt (terminal input only, no limit).
export function atPrompt(page, limitMs = 30000) {
  return until(page, () => {
    const w = window.talvir.status.waiting;
    return w !== null && w.input && !w.screen && w.timeoutMs < 0;
  }, 'a prompt', limitMs);
}

// The program waits for the key after a whole plot.
export function atKeyWait(page, limitMs = 30000) {
  return until(page, () => {
    const w = window.talvir.status.waiting;
    return w !== null && w.screen && w.timeoutMs < 0;
  }, 'the key wait', limitMs);
}

export function text(page) { return page.evaluate(() => window.talvir.screenText()); }
