// The report page for every reader: a phone of 360 px to a screen of 1920,
// light and dark, with and without scripts, the keyboard alone, paper.
// axe-core finds no violation; no text cell is cut; a count brings its rows
// into view; the table is one Tab stop; a printed page holds every filtered
// row; the first rows are the worst; search ignores case and accents; the
// French and German pages name the kinds in their language. Keeps a
// screenshot of each width and scheme.
//
//   node readers_test.mjs TOOL WORK_FOLDER SCREENSHOT_FOLDER
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { launch, openPage, runChecks, endChecks } from "./chromium.mjs";

const [tool, work, shots] = process.argv.slice(2).map((p) => resolve(p));
mkdirSync(work, { recursive: true });
mkdirSync(shots, { recursive: true });
const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

function demo(language, elements) {
  const html = join(work, `readers-${language}.html`);
  const jsonl = join(work, `readers-${language}.jsonl`);
  execFileSync(tool, ["demo", "--lang", language, "--seed", "11", "--elements", String(elements),
    "--html", html, "--jsonl", jsonl], { stdio: ["ignore", "ignore", "inherit"] });
  const lines = readFileSync(jsonl, "utf8").trimEnd().split("\n").map((l) => JSON.parse(l));
  return { html, reports: lines.filter((l) => !l.run && !l.summary), summary: lines.at(-1).summary };
}

const english = demo("en", 2000);
const french = demo("fr", 800);
const german = demo("de", 800);
const severities = ["none", "info", "warning", "error"];

const checks = [];
function check(name, body) { checks.push({ name, body }); }

// A page of the browser at a size, in a colour scheme, with or without
// scripts; ready when its script says so.
async function view(browser, report, { width, height = 900, dark = false, scripts = true }) {
  const opened = await openPage(browser, report.html);
  const { page } = opened;
  await page.setViewport({ width, height });
  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: dark ? "dark" : "light" }]);
  await page.setJavaScriptEnabled(scripts);
  // axe-core comes in from the test, which the page's policy would refuse.
  await page.setBypassCSP(true);
  await page.goto(opened.url, { waitUntil: "load" });
  if (scripts) await page.waitForSelector("html[data-ready=true]");
  return opened;
}

async function axe(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ["violations", "incomplete"] });
    const worded = (list) => list.map((v) => `${v.id}: ${v.nodes.length} (${v.nodes[0].target})`);
    return { violations: worded(result.violations),
      contrast: result.incomplete.filter((v) => v.id === "color-contrast").flatMap((v) => v.nodes.map((n) => n.target[0])) };
  });
}

// The contrast of an element's text against the first background behind it
// that is not transparent, as WCAG computes it.
async function contrast(page, selector) {
  return page.$$eval(selector, (elements) => elements.map((e) => {
    const rgb = (c) => c.match(/[\d.]+/g).map(Number);
    const luminance = ([r, g, b]) => [r, g, b].map((v) => {
      const s = v / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    }).reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
    let back = e;
    while (back && rgb(getComputedStyle(back).backgroundColor).length === 4 &&
      rgb(getComputedStyle(back).backgroundColor)[3] === 0) back = back.parentElement;
    const bg = back ? rgb(getComputedStyle(back).backgroundColor) : [255, 255, 255];
    const [a, b] = [luminance(rgb(getComputedStyle(e).color)), luminance(bg)].sort((x, y) => y - x);
    return (a + 0.05) / (b + 0.05);
  }));
}

const { browser, close } = await launch();
let failed = 0;
try {
  for (const width of [360, 390, 1024, 1440, 1920]) {
    for (const dark of [false, true]) {
      const scheme = dark ? "dark" : "light";
      check(`at ${width} px, ${scheme}: no violation, nothing cut, nothing wider than the screen`, async () => {
        const { page, errors } = await view(browser, english, { width, height: width < 500 ? 844 : 900, dark });
        assert.deepEqual(errors, []);
        const { violations, contrast: undecided } = await axe(page);
        assert.deepEqual(violations, []);
        // What axe cannot decide (text over a bar, a sticky head), computed.
        for (const selector of new Set(undecided)) {
          for (const ratio of await contrast(page, selector)) assert.ok(ratio >= 4.5, `${selector}: ${ratio.toFixed(2)}`);
        }
        assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth),
          "the page is wider than the screen");
        const cut = await page.$$eval("#ombrel-rows tr.r td", (cells) => cells
          .filter((c) => c.offsetParent !== null && c.clientWidth > 0 && c.scrollWidth > c.clientWidth + 1)
          .map((c) => c.textContent));
        assert.deepEqual(cut, []);
        for (const ratio of await contrast(page, ".count button, select, #f-reset, #ombrel-rows td")) {
          assert.ok(ratio >= 4.5, `contrast ${ratio.toFixed(2)}`);
        }
        await page.screenshot({ path: join(shots, `readers-${width}-${scheme}.png`) });
        await page.close();
      });
    }
  }

  check("the first rows are the worst, with scripts and without", async () => {
    const worst = Math.max(...english.reports.map((r) => severities.indexOf(r.severity)));
    for (const scripts of [true, false]) {
      const { page } = await view(browser, english, { width: 1440, scripts });
      const classes = await page.$$eval("#ombrel-rows tr.r td.sev", (cells) => cells.slice(0, 10).map((c) => c.className));
      assert.deepEqual(classes, Array(10).fill(`sev sev${worst}`), scripts ? "scripts" : "no scripts");
      await page.close();
    }
  });

  for (const [width, height] of [[390, 844], [1440, 900]]) {
    check(`at ${width}x${height} a count brings its rows into view`, async () => {
      const { page } = await view(browser, english, { width, height });
      await page.click("button[data-filter=severity][data-value='3']");
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const top = await page.$eval("#ombrel-rows tr.r", (r) => r.getBoundingClientRect().top);
      assert.ok(top >= 0 && top < height - 40, `the first row stands at ${top} px`);
      await page.close();
    });
  }

  check("the keyboard: a skip link first, one Tab stop for the table, the arrows inside", async () => {
    const { page } = await view(browser, english, { width: 1440 });
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.className), "skip");
    await page.keyboard.press("Enter");
    assert.equal(await page.evaluate(() => location.hash), "#h-reports");
    await page.focus("#ombrel-rows tr.r");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    const third = await page.evaluate(() => document.activeElement.dataset.view);
    assert.equal(third, "2");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.closest("table.reports")), null,
      "one Tab leaves the table");
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    assert.equal(await page.evaluate(() => document.activeElement.dataset.view), "2", "and comes back to its row");
    await page.close();
  });

  check("paper holds every filtered row with its whole text, the verdict legible", async () => {
    const { page } = await view(browser, english, { width: 1440 });
    await page.click("button[data-filter=severity][data-value='2']");
    const pdf = join(work, "warnings.pdf");
    await page.pdf({ path: pdf, format: "A4" });
    const text = execFileSync("pdftotext", ["-layout", pdf, "-"], { encoding: "utf8" }).replace(/\s+/g, " ");
    const warnings = english.reports.filter((r) => r.severity === "warning");
    const missing = warnings.filter((r) => !text.includes(r.text.replace(/\s+/g, " ").trim()));
    assert.deepEqual(missing.map((r) => r.position), []);
    await page.emulateMediaType("print");
    const [ratio] = await contrast(page, ".verdict strong");
    assert.ok(ratio >= 4.5, `the printed verdict at ${ratio}`);
    await page.close();
  });

  check("without scripts the counts read as text and the caption says what works", async () => {
    const { page } = await view(browser, english, { width: 1440, scripts: false });
    for (const ratio of await contrast(page, ".count button")) assert.ok(ratio >= 4.5, `contrast ${ratio}`);
    const caption = await page.$eval("#ombrel-hint", (c) => c.textContent);
    assert.ok(!/filter, search and sort;/.test(caption), caption);
    assert.match(caption, /worst/);
    await page.screenshot({ path: join(shots, "readers-no-script.png") });
    await page.close();
  });

  check("the French line of the rows shown agrees with its count and groups it", async () => {
    const { page } = await view(browser, french, { width: 1440 });
    const line = async (search) => {
      await page.$eval("#f-search", (e, w) => { e.value = w; e.dispatchEvent(new Event("input")); }, search);
      await new Promise((done) => setTimeout(done, 200));
      return page.$eval("#ombrel-shown", (e) => e.textContent);
    };
    // A text of one report alone: its whole text.
    const counts = new Map();
    for (const r of french.reports) counts.set(r.text, (counts.get(r.text) || 0) + 1);
    const unique = french.reports.find((r) => r.text.length > 20 && counts.get(r.text) === 1
      && !french.reports.some((o) => o !== r && o.text.includes(r.text)));
    assert.match(await line(unique.text), /^1 rapport affiché sur 800$/);
    assert.match(await line(""), /^800 rapports affichés sur 800$/);
    await page.close();
  });

  check("search ignores case and accents", async () => {
    const { page } = await view(browser, french, { width: 1440 });
    const found = async (word) => {
      await page.$eval("#f-search", (e, w) => { e.value = w; e.dispatchEvent(new Event("input")); }, word);
      await new Promise((done) => setTimeout(done, 200));
      return page.$eval("#ombrel-shown", (e) => e.textContent);
    };
    const accented = await found("écart");
    assert.ok(!accented.startsWith("0"), accented);
    assert.equal(await found("ECART"), accented);
    await page.close();
  });

  for (const [report, language, english_] of [[french, "fr", ["geometry", "edge", "surface check"]],
    [german, "de", ["geometry", "edge", "face"]]]) {
    check(`the ${language} page names the kinds in its language`, async () => {
      const { page } = await view(browser, report, { width: 1920 });
      const kinds = new Set(await page.$$eval("#ombrel-rows tr.r td:nth-child(3)", (c) => c.map((e) => e.textContent)));
      for (const word of english_) assert.ok(!kinds.has(word), `${word} in ${[...kinds]}`);
      await page.close();
    });
  }

  // Every label of the English catalog that the language words otherwise:
  // none may show on its page, with scripts or without. The catalogs are the
  // build's, beside the tool: the translations are made there from their PO
  // files.
  const catalogs = join(dirname(tool), "..", "share", "OmbrelReportServices", "catalog");
  const catalogTexts = (language) => Object.fromEntries([...readFileSync(
    join(catalogs, language, "OmbrelReportPage_msg.catalog"), "utf8")
    .matchAll(/^(OmbrelReportPage\.[A-Za-z0-9]+) = "((?:[^"\\]|\\.)*)";$/gm)].map((m) => [m[1], JSON.parse(`"${m[2]}"`)]));
  const englishLabels = catalogTexts("en");
  for (const [report, language] of [[french, "fr"], [german, "de"]]) {
    check(`the ${language} page shows no English label`, async () => {
      const own = catalogTexts(language);
      const foreign = Object.entries(englishLabels)
        .filter(([key, text]) => own[key] !== text && !text.includes("{") && text.length > 3)
        .map(([, text]) => text);
      for (const scripts of [true, false]) {
        const { page } = await view(browser, report, { width: 1920, scripts });
        const words = await page.evaluate(() => document.body.innerText.split("\n").map((l) => l.trim()));
        const shown = foreign.filter((label) => words.some((line) => line === label ||
          line.split(/\t/).includes(label)));
        assert.deepEqual(shown, [], scripts ? "scripts" : "no scripts");
        await page.close();
      }
    });
  }

  failed += await runChecks(checks);
} finally {
  await close();
}
endChecks(failed, checks.length, shots);
