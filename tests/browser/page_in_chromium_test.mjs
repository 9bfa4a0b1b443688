// The web page of the sample directory as Chromium shows it: the real program writes the page,
// headless Chromium renders it from disk, and the screenshot's pixels where a few characters of
// known colour stand must be drawn in that VGA colour. The page must log no error and ask for
// nothing but itself.
//
// Usage: node page_in_chromium_test.mjs DYELIST SAMPLE_WC.ASC
// Exit status: 0 passed, 1 failed, 77 skipped (no chromium on PATH, or the npm packages not
// installed).

import { spawnSync } from 'node:child_process';
import { accessSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const [dyelist, sample] = process.argv.slice(2);
if (!dyelist || !sample) {
  console.error('usage: node page_in_chromium_test.mjs DYELIST SAMPLE_WC.ASC');
  process.exit(2);
}
// A plain CMake build has not run the npm install: say so and skip, rather than fail on an import.
const modules = join(fileURLToPath(new URL('.', import.meta.url)), 'node_modules');
try {
  accessSync(join(modules, 'playwright-core', 'package.json'));
  accessSync(join(modules, 'pngjs', 'package.json'));
} catch {
  console.log(`SKIPPED: the npm packages are not installed in ${modules}` +
    ' (scripts/install-deps.sh test installs them)');
  process.exit(77);
}
const { PNG } = await import('pngjs');
const { findChromium, launchChromium } = await import('./chromium.mjs');

const executable = findChromium();
if (!executable) {
  console.log('SKIPPED: chromium is not installed (scripts/install-deps.sh test installs it)');
  process.exit(77);
}

// Texts of the sample's page, the occurrence meant, and the colour the PC shows them in.
const kTargets = [
  { what: 'the title key', text: 'Panterrestria', colour: [0xFF, 0xFF, 0x55] },
  { what: 'a name', text: 'The Amber Lantern', colour: [0xFF, 0xFF, 0xFF] },
  { what: 'a telephone number', text: '(555) 555-0101', colour: [0x55, 0xFF, 0x55] },
  { what: 'a town', text: 'Amberfold, KV', colour: [0xFF, 0x55, 0xFF] },
  { what: 'a sysop', text: 'Sysop: Orla Penwick', colour: [0xFF, 0xFF, 0x55] },
  { what: "the header's separator", text: '==========', colour: [0x00, 0xAA, 0xAA] },
  { what: "the trailer's separator", text: '\u2500'.repeat(10), colour: [0x55, 0x55, 0xFF] },
];
const kScale = 2;  // device pixels per CSS pixel: glyph stems wide enough to hold pure colour

const failures = [];
const check = (ok, message) => {
  if (!ok) failures.push(message);
};

const work = mkdtempSync(join(tmpdir(), 'dyelist-chromium-'));
let browser;
try {
  const run = spawnSync(dyelist, ['--html', 'page.html', '--source', sample], {
    cwd: work, encoding: 'utf8',
  });
  if (run.status !== 0) {
    throw new Error(`dyelist --html ended with ${run.status ?? run.signal}: ${run.stderr}`);
  }
  const url = pathToFileURL(join(work, 'page.html')).href;

  browser = await launchChromium(executable);
  const context = await browser.newContext({
    viewport: { width: 900, height: 700 }, deviceScaleFactor: kScale,
  });
  const page = await context.newPage();
  const logged = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') {
      logged.push(`${message.type()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => logged.push(`page error: ${error.message}`));
  const requests = [];
  page.on('request', (request) => {
    if (request.url() !== url) requests.push(request.url());
  });
  await page.goto(url, { waitUntil: 'load' });

  check((await page.title()) === 'Panterrestria Wildcat! Bulletin Board Directory',
    `the title is "${await page.title()}"`);

  // Where each target's first occurrence in the <pre> stands, in CSS pixels of the page.
  const boxes = await page.evaluate((texts) => {
    const pre = document.querySelector('pre');
    const walker = document.createTreeWalker(pre, NodeFilter.SHOW_TEXT);
    const found = texts.map(() => null);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      texts.forEach((text, i) => {
        const at = node.data.indexOf(text);
        if (found[i] || at < 0) return;
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + text.length);
        const r = range.getBoundingClientRect();
        found[i] = { x: r.left + window.scrollX, y: r.top + window.scrollY, w: r.width, h: r.height };
      });
    }
    return found;
  }, kTargets.map((t) => t.text));

  const shot = PNG.sync.read(await page.screenshot({ fullPage: true }));
  const pixel = (x, y) => {
    const i = (y * shot.width + x) * 4;
    return [shot.data[i], shot.data[i + 1], shot.data[i + 2]];
  };
  check(pixel(1, 1).every((c) => c === 0), `the page's corner is ${pixel(1, 1)}, not black`);

  kTargets.forEach((target, i) => {
    const box = boxes[i];
    if (!box || box.w < 1) {
      failures.push(`${target.what}: "${target.text}" is not on the page`);
      return;
    }
    // Every lit pixel of the glyphs is their colour or the colour blended with black (the
    // edges); enough of them are the colour exactly.
    let exact = 0;
    let lit = 0;
    const foreign = [];
    const [er, eg, eb] = target.colour;
    const top = Math.max(...target.colour);
    for (let y = Math.ceil(box.y * kScale); y < Math.floor((box.y + box.h) * kScale); ++y) {
      for (let x = Math.ceil(box.x * kScale); x < Math.floor((box.x + box.w) * kScale); ++x) {
        const p = pixel(x, y);
        if (Math.max(...p) < 24) continue;  // black, or too faint to tell
        ++lit;
        if (p[0] === er && p[1] === eg && p[2] === eb) ++exact;
        const t = Math.max(...p) / top;
        if (Math.abs(p[0] - er * t) > 12 || Math.abs(p[1] - eg * t) > 12 ||
            Math.abs(p[2] - eb * t) > 12) {
          foreign.push(p);
        }
      }
    }
    check(exact >= 20, `${target.what}: only ${exact} of ${lit} lit pixels are ${target.colour}`);
    check(foreign.length <= lit / 50,
      `${target.what}: ${foreign.length} of ${lit} pixels are of another colour, e.g. ${foreign[0]}`);
    console.log(`${target.what}: ${exact} of ${lit} pixels exactly ${target.colour}`);
  });

  // On a phone the page keeps its 80 columns in a readable font and scrolls sideways; on a
  // desktop it needs no scrolling.
  for (const width of [900, 400, 320]) {
    const narrow = await browser.newContext({ viewport: { width, height: 700 } });
    const phone = await narrow.newPage();
    await phone.goto(url, { waitUntil: 'load' });
    const m = await phone.evaluate(() => {
      const pre = document.querySelector('pre');
      const text = pre.firstChild.nodeType === Node.TEXT_NODE ? pre.firstChild : pre.querySelector('span').firstChild;
      const range = document.createRange();
      range.setStart(text, 0);
      range.setEnd(text, 1);
      const glyph = range.getBoundingClientRect();
      const rows = pre.textContent.replace(/\n$/, '').split('\n');
      return {
        fontSize: parseFloat(getComputedStyle(pre).fontSize),
        glyphWidth: glyph.width,
        lineHeight: glyph.height,
        rows: rows.length,
        longest: Math.max(...rows.map((row) => [...row].length)),
        scrollWidth: pre.scrollWidth,
        clientWidth: pre.clientWidth,
        scrollHeight: pre.scrollHeight,
      };
    });
    await narrow.close();
    const at = `at ${width} px`;
    check(m.fontSize >= 12, `${at} the font is ${m.fontSize} px`);
    check(m.longest >= 78, `${at} the widest row has ${m.longest} columns`);  // the box lines
    // No row is wrapped: the rows stand one line each.
    check(m.scrollHeight <= m.rows * m.lineHeight * 1.02 + 1,
      `${at} ${m.rows} rows take ${m.scrollHeight} px, more than one line of ${m.lineHeight} px each`);
    check(m.scrollWidth >= m.longest * m.glyphWidth - 1,
      `${at} the rows are ${m.scrollWidth} px wide, not ${m.longest} columns of ${m.glyphWidth} px`);
    const scrolls = m.scrollWidth > m.clientWidth;
    check(scrolls === (width < 600), `${at} the page ${scrolls ? 'scrolls' : 'does not scroll'} sideways`);
    console.log(`${at}: ${m.fontSize} px font, ${m.scrollWidth} px of rows in ${m.clientWidth} px`);
  }

  check(logged.length === 0, `the console logged: ${logged.join('; ')}`);
  check(requests.length === 0, `the page asked for: ${requests.join(', ')}`);
} catch (error) {
  failures.push(String(error?.stack ?? error));
} finally {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
}

if (failures.length > 0) {
  for (const failure of failures) console.error(`FAILED: ${failure}`);
  process.exit(1);
}
console.log('PASSED: the page shows the sample directory in its colours in Chromium');
