// SPDX-License-Identifier: GPL-3.0-or-later
// The page's pictures for the README: at a desktop's width and at a phone's,
// a preset turned, from Debian's chromium, headless.
// Usage: node scripts/page_screenshots.cjs WEB_FOLDER OUT_FOLDER
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require(path.resolve(__dirname, '../tests/web/node_modules/puppeteer-core'));

const [webFolder, out] = process.argv.slice(2);
const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

async function main() {
  const server = http.createServer((request, response) => {
    const file = path.join(webFolder, new URL(request.url, 'http://x').pathname);
    if (!fs.existsSync(file) || fs.statSync(file).isDirectory()) return response.writeHead(404).end();
    response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
                                           args: ['--no-sandbox', '--disable-gpu', '--font-render-hinting=none'] });
  const hash = 'word=F--**F&iterations=9&step=150&alpha=210&x=-75&y=550&z=450&beta=67&turn=30,-15';
  for (const [name, width, height, scale] of [['page.png', 1100, 760, 1], ['page-phone.png', 390, 844, 2]]) {
    const page = await browser.newPage();
    await page.setViewport({ width, height, deviceScaleFactor: scale });
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html#${hash}`);
    await page.waitForFunction(() => document.body.dataset.drawn && document.body.dataset.drawn === document.body.dataset.drawing);
    await page.screenshot({ path: path.join(out, name) });
    await page.close();
  }
  await browser.close();
  server.close();
}
main().catch((e) => { console.error(e); process.exit(1); });
