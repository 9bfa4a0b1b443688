// Takes the README's picture of the directory's web page: the top of the page as Chromium shows
// it in a desktop window. Usage: node page_picture.mjs PAGE.html OUT.png

import { pathToFileURL } from 'node:url';
import { findChromium, launchChromium } from './chromium.mjs';

const [page_file, out] = process.argv.slice(2);
if (!page_file || !out) {
  console.error('usage: node page_picture.mjs PAGE.html OUT.png');
  process.exit(2);
}
const executable = findChromium();
if (!executable) {
  console.error('chromium is missing: scripts/install-deps.sh test installs it');
  process.exit(1);
}
const browser = await launchChromium(executable);
try {
  const page = await browser.newPage({ viewport: { width: 820, height: 560 } });
  await page.goto(pathToFileURL(page_file).href, { waitUntil: 'load' });
  await page.screenshot({ path: out });
} finally {
  await browser.close();
}
