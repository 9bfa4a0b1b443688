// Opens a page in headless Chromium and reports how long it took to load and to show its top,
// for measuring large pages (scripts/measure-html.sh). Usage:
//   node time_page_load.mjs PAGE.html OUT.png [TIMEOUT_SECONDS]
// Prints "loaded SECONDS shown SECONDS" or "failed SECONDS: REASON".

import { pathToFileURL } from 'node:url';
import { findChromium, launchChromium } from './chromium.mjs';

const [page_file, out, timeout = '300'] = process.argv.slice(2);
const executable = findChromium();
if (!page_file || !out || !executable) {
  console.error('usage: node time_page_load.mjs PAGE.html OUT.png [TIMEOUT_SECONDS] (needs chromium)');
  process.exit(2);
}
const browser = await launchChromium(executable);
const start = performance.now();
const seconds = () => ((performance.now() - start) / 1000).toFixed(1);
let status = 0;
try {
  const page = await browser.newPage({ viewport: { width: 820, height: 560 } });
  let crashed = false;
  page.on('crash', () => { crashed = true; });
  await page.goto(pathToFileURL(page_file).href, { waitUntil: 'load', timeout: Number(timeout) * 1000 });
  const loaded = seconds();
  await page.screenshot({ path: out, timeout: Number(timeout) * 1000 });
  console.log(crashed ? `failed ${seconds()}: the page crashed` : `loaded ${loaded} shown ${seconds()}`);
} catch (error) {
  console.log(`failed ${seconds()}: ${String(error.message ?? error).split('\n')[0]}`);
  status = 1;
} finally {
  await browser.close().catch(() => {});
}
process.exit(status);
