// Opens every page of a published site in headless Chromium as a visitor would:
// follows every link from the index, fails on a console error, a failed request or a
// link to a file that is not there, runs axe-core on every page (no serious or critical
// violation), searches for a player with the script on and reads a page with it off,
// and takes screenshots at 360 and 1280 pixels in the light and the dark theme.
// Usage: node visit_site.mjs SITE_DIR SCREENSHOT_DIR NODE_MODULES_DIR
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL, fileURLToPath } from 'node:url';

const [siteDir, shotDir, modulesDir] = process.argv.slice(2).map((p) => path.resolve(p));
const require = createRequire(path.join(modulesDir, 'noop.js'));
const puppeteer = require('puppeteer-core');
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const problems = [];
const problem = (text) => { problems.push(text); console.error('FAIL ' + text); };

const browser = await puppeteer.launch({
  executablePath: CHROMIUM,
  headless: true,
  // A loaded two-core machine can take minutes over a screenshot while other suites run.
  protocolTimeout: 600000,
  args: ['--no-sandbox', '--disable-gpu', '--allow-file-access-from-files'],
});

// A page that reports every console error, uncaught exception and failed request.
async function watchedPage() {
  const page = await browser.newPage();
  page.on('console', (message) => { if (message.type() === 'error') problem(`${page.url()}: console error: ${message.text()}`); });
  page.on('pageerror', (error) => problem(`${page.url()}: script error: ${error.message}`));
  page.on('requestfailed', (request) => problem(`${page.url()}: request failed: ${request.url()}`));
  return page;
}

function siteFile(url) {
  const file = fileURLToPath(url.split('#')[0].split('?')[0]);
  return file.startsWith(siteDir + path.sep) ? file : null;
}

async function seriousViolations(page) {
  await page.evaluate(axeSource);
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
}

// ---- Crawl ------------------------------------------------------------------------------

const page = await watchedPage();
const start = pathToFileURL(path.join(siteDir, 'index.html')).href;
const queue = [start];
const seen = new Set(queue);
let pages = 0;
let links = 0;
let axeChecked = 0;
while (queue.length) {
  const url = queue.shift();
  await page.goto(url, { waitUntil: 'load' });
  ++pages;
  const targets = await page.evaluate(() => [
    ...[...document.querySelectorAll('a[href], link[href]')].map((e) => e.href),
    ...[...document.querySelectorAll('script[src]')].map((e) => e.src),
    ...[...document.querySelectorAll('form[action]')].map((e) => e.action),
  ]);
  for (const target of targets) {
    ++links;
    const file = siteFile(target);
    if (!file) { problem(`${url}: link out of the site: ${target}`); continue; }
    if (!fs.existsSync(file)) { problem(`${url}: broken link: ${target}`); continue; }
    const clean = pathToFileURL(file).href;
    if (file.endsWith('.html') && !seen.has(clean)) { seen.add(clean); queue.push(clean); }
  }
  for (const violation of await seriousViolations(page)) {
    problem(`${url}: axe ${violation.impact}: ${violation.id} (${violation.nodes.length} elements): ${violation.help}`);
  }
  ++axeChecked;
}
const published = fs.readdirSync(siteDir).filter((name) => name.endsWith('.html'));
if (pages < published.length) problem(`only ${pages} of ${published.length} pages are reached from the index`);
if (pages < 40) problem(`only ${pages} pages crawled`);

// ---- The dark theme's contrast -----------------------------------------------------------

await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
for (const name of ['index.html', 'round-9.html', 'standings-9.html', 'crosstable.html', 'player-1.html']) {
  await page.goto(pathToFileURL(path.join(siteDir, name)).href, { waitUntil: 'load' });
  for (const violation of await seriousViolations(page))
    problem(`${name} (dark): axe ${violation.impact}: ${violation.id}: ${violation.help}`);
}
await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);

// ---- Search ------------------------------------------------------------------------------

const players = JSON.parse(fs.readFileSync(path.join(siteDir, 'tournament.json'), 'utf8')).players;
const wanted = players[7];
const part = wanted.name.slice(2, 6).toLowerCase();
await page.goto(start, { waitUntil: 'load' });
await page.type('#find', part);
const found = await page.$$eval('#found a', (anchors) => anchors.map((a) => a.getAttribute('href')));
if (!found.includes(wanted.page)) problem(`searching "${part}" does not find ${wanted.name}: ${found.join(', ')}`);

const noScript = await watchedPage();
await noScript.setJavaScriptEnabled(false);
await noScript.goto(pathToFileURL(path.join(siteDir, 'players.html')).href + '?q=' + encodeURIComponent(part), { waitUntil: 'load' });
const listed = await noScript.$$eval('main a', (anchors) => anchors.map((a) => a.getAttribute('href')));
if (!listed.includes(wanted.page)) problem(`without script the players list lacks ${wanted.name}`);

// ---- Screenshots -------------------------------------------------------------------------

fs.mkdirSync(shotDir, { recursive: true });
const shots = ['index.html', 'round-9.html', 'standings-9.html', 'crosstable.html', wanted.page];
for (const scheme of ['light', 'dark']) {
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
  for (const width of [360, 1280]) {
    await page.setViewport({ width, height: 900 });
    for (const name of shots) {
      await page.goto(pathToFileURL(path.join(siteDir, name)).href, { waitUntil: 'load' });
      await page.screenshot({ path: path.join(shotDir, `${path.basename(name, '.html')}-${width}-${scheme}.png`) });
    }
  }
}

await browser.close();
console.log(`${pages} pages, ${links} links followed, ${axeChecked} pages checked by axe-core, ${problems.length} problems`);
console.log(`screenshots in ${shotDir}`);
process.exit(problems.length ? 1 : 0);
