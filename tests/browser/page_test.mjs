// The report page of a demo run in a real browser: it loads with no console
// error and no request beyond its own file; its counts are the JSON Lines
// feed's; a count filters the table to exactly its reports; search, sort,
// details and the keyboard work; the French page is French; without scripts
// the summary and the first rows show. Keeps a screenshot of each page.
//
//   node page_test.mjs TOOL WORK_FOLDER SCREENSHOT_FOLDER
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { launch, openPage, runChecks, endChecks } from "./chromium.mjs";

const [tool, work, shots] = process.argv.slice(2).map((p) => resolve(p));
mkdirSync(work, { recursive: true });
mkdirSync(shots, { recursive: true });

function demo(language, elements) {
  const html = join(work, `report-${language}.html`);
  const jsonl = join(work, `report-${language}.jsonl`);
  execFileSync(tool, ["demo", "--lang", language, "--seed", "3", "--elements", String(elements),
    "--html", html, "--jsonl", jsonl], { stdio: ["ignore", "ignore", "inherit"] });
  const lines = readFileSync(jsonl, "utf8").trimEnd().split("\n").map((l) => JSON.parse(l));
  return { html, reports: lines.filter((l) => "position" in l), summary: lines.at(-1).summary };
}

const severities = ["none", "info", "warning", "error"];
const statuses = ["ZORV5V4NotStarted", "ZORV5V4Migrated", "ZORV5V4MigratedWithChanges",
  "ZORV5V4PartiallyMigrated", "ZORV5V4NotMigrated", "ZORV5V4Failed"];
const classes = ["OmbrelGeomReport", "OmbrelEdgeReport", "OmbrelBodyReport", "OmbrelLumpReport",
  "OmbrelShellReport", "OmbrelSurfaceReport", "OmbrelTopoCheckReport", "OmbrelWireReport"];

// What each count button of the page says the feed holds.
function expectedCount(filter, value, feed) {
  const match = {
    severity: (r) => r.severity === severities[value],
    status: (r) => r.status === statuses[value],
    class: (r) => r.class === classes[value],
    pathology: (r) => String(r.pathology) === value,
  }[filter];
  return feed.reports.filter(match).length;
}

// The positions of every row that the table shows, scrolled through from
// the top: the rows are drawn as they come into view.
async function shownPositions(page) {
  return page.evaluate(async () => {
    const box = document.getElementById("ombrel-scroll");
    const seen = new Set();
    const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
    for (let top = 0; ; top += box.clientHeight / 2) {
      box.scrollTop = top;
      box.dispatchEvent(new Event("scroll"));
      await frame();
      await frame();
      for (const row of box.querySelectorAll("tr.r")) seen.add(Number(row.cells[0].textContent));
      if (top + box.clientHeight >= box.scrollHeight) break;
    }
    box.scrollTop = 0;
    return [...seen].sort((a, b) => a - b);
  });
}

// The first number of the line that says how many rows are shown, written
// with the language's grouping ("3,000", "3 000").
async function shownCount(page) {
  const text = await page.$eval("#ombrel-shown", (e) => e.textContent);
  return Number(text.match(/\d[\d,.\u00a0\u202f]*/)[0].replace(/\D/g, ""));
}

const checks = [];
function check(name, body) { checks.push({ name, body }); }

const english = demo("en", 3000);
const french = demo("fr", 600);
const { browser, close } = await launch();
let failed = 0;
try {
  const { page, requests, errors, url } = await openPage(browser, english.html);
  await page.goto(url, { waitUntil: "load" });
  await page.waitForSelector("html[data-ready=true]", { timeout: 30000 });

  check("loads with no console error and asks nothing of any network", async () => {
    assert.deepEqual(errors, []);
    assert.deepEqual(requests.filter((r) => r !== url && !r.startsWith("data:")), []);
  });

  check("shows the verdict and the counts of the JSON Lines feed", async () => {
    const verdict = await page.$eval("#ombrel-verdict", (e) => e.dataset.verdict);
    assert.equal(verdict, english.summary.verdict);
    const buttons = await page.$$eval("button[data-filter]", (all) =>
      all.map((b) => ({ filter: b.dataset.filter, value: b.dataset.value, count: Number(b.textContent.replace(/\D/g, "")) })));
    assert.ok(buttons.length >= 15, `${buttons.length} count buttons`);
    for (const b of buttons) {
      // The findings' counts have a check of their own.
      if (b.value === "other" || b.filter === "finding") continue;
      assert.equal(b.count, expectedCount(b.filter, b.value, english), `${b.filter} ${b.value}`);
    }
    const s = english.summary;
    const severity = Object.fromEntries(buttons.filter((b) => b.filter === "severity")
      .map((b) => [severities[b.value], b.count]));
    assert.deepEqual(severity, s.per_severity);
    const pathology = Object.fromEntries(buttons.filter((b) => b.filter === "pathology")
      .map((b) => [b.value, b.count]));
    assert.deepEqual(pathology, s.per_pathology);
    assert.equal(await shownCount(page), english.reports.length);
  });

  check("clicking a count shows exactly its reports, and again shows all", async () => {
    for (const [filter, value] of [["severity", "3"], ["pathology", "2"], ["class", "1"], ["status", "3"]]) {
      await page.click(`button[data-filter="${filter}"][data-value="${value}"]`);
      const want = english.reports.filter((r) => expectedCount(filter, value, { reports: [r] }) === 1)
        .map((r) => r.position);
      assert.ok(want.length > 0, `${filter} ${value} has reports`);
      assert.equal(await shownCount(page), want.length, `${filter} ${value}`);
      assert.deepEqual(await shownPositions(page), want, `${filter} ${value}`);
      assert.equal(await page.$eval(`button[data-filter="${filter}"][data-value="${value}"]`,
        (b) => b.getAttribute("aria-pressed")), "true");
      await page.click(`button[data-filter="${filter}"][data-value="${value}"]`);
      assert.equal(await shownCount(page), english.reports.length, `${filter} ${value} released`);
    }
  });

  check("what to fix first: the feed's per_finding, worst first, each a filter; the ratio sorts", async () => {
    const ranking = await page.$$eval("table.ranking tbody tr", (rows) => rows.map((r) => ({
      name: r.querySelector("code").textContent, text: r.querySelector(".finding-text").textContent,
      count: Number(r.querySelector("button").textContent.replace(/\D/g, "")), id: r.querySelector("button").dataset.value })));
    const perFinding = english.summary.per_finding;
    assert.deepEqual(Object.fromEntries(ranking.map((r) => [r.name, r.count])),
      Object.fromEntries(Object.entries(perFinding).map(([name, f]) => [name, f.reports])));
    const weight = (name) => severities.indexOf(perFinding[name].severity);
    for (let i = 1; i < ranking.length; ++i) {
      const [a, b] = [ranking[i - 1], ranking[i]];
      assert.ok(weight(a.name) > weight(b.name) || (weight(a.name) === weight(b.name) && a.count >= b.count),
        `${a.name} before ${b.name}`);
    }
    assert.ok(ranking.every((r) => r.text !== ""), "each finding with its text");
    const top = ranking[0];
    await page.click(`button[data-filter="finding"][data-value="${top.id}"]`);
    const want = english.reports.filter((r) => r.findings.some((f) => f.id === top.name)).map((r) => r.position);
    assert.deepEqual(await shownPositions(page), want, top.name);
    await page.click(`button[data-filter="finding"][data-value="${top.id}"]`);
    const ratioHead = await page.$$eval("table.reports th", (h) => h.findIndex((t) => t.dataset.column === "ratio"));
    await page.click(`table.reports th:nth-child(${ratioHead + 1}) button`);
    await page.click(`table.reports th:nth-child(${ratioHead + 1}) button`);
    const ratios = await page.$$eval("#ombrel-rows tr.r", (rows, c) => rows.slice(0, 20)
      .map((r) => r.cells[c].textContent), ratioHead);
    const values = ratios.filter((t) => t !== "").map((t) => Number(t.replace(/[^\d.]/g, "")));
    assert.ok(values.length > 0, "ratios shown");
    for (let i = 1; i < values.length; ++i) assert.ok(values[i - 1] >= values[i], ratios.join(" | "));
    await page.click("table.reports th:nth-child(1) button");
  });

  check("the search finds the texts that hold the words, whatever their case", async () => {
    const word = "Gap Between";
    await page.type("#f-search", word);
    await page.waitForFunction((n) => !document.getElementById("ombrel-shown").textContent.startsWith(n),
      {}, english.reports.length.toLocaleString("en"));
    const want = english.reports.filter((r) => r.text.toLowerCase().includes(word.toLowerCase()))
      .map((r) => r.position);
    assert.ok(want.length > 0);
    assert.deepEqual(await shownPositions(page), want);
    await page.click("#f-reset");
    await page.waitForFunction((n) => document.getElementById("ombrel-shown").textContent.startsWith(n),
      {}, english.reports.length.toLocaleString("en"));
  });

  check("a column sorts up, then down, and says so", async () => {
    const firstCells = () => page.$$eval("#ombrel-rows tr.r", (rows) =>
      rows.slice(0, 20).map((r) => r.cells[r.cells.length - 1].textContent));
    const header = "table.reports th:last-child";
    await page.click(`${header} button`);
    const texts = english.reports.map((r) => r.text).sort();
    assert.deepEqual(await firstCells(), texts.slice(0, 20));
    assert.equal(await page.$eval(header, (h) => h.getAttribute("aria-sort")), "ascending");
    await page.click(`${header} button`);
    assert.deepEqual(await firstCells(), texts.reverse().slice(0, 20));
    assert.equal(await page.$eval(header, (h) => h.getAttribute("aria-sort")), "descending");
    await page.click("table.reports th:nth-child(1) button");
    assert.equal(await page.$eval("#ombrel-rows tr.r td", (c) => c.textContent), "1");
  });

  check("a row shows its details by click or by keyboard", async () => {
    const report = english.reports.find((r) => r.text !== "");
    await page.evaluate((p) => {
      const box = document.getElementById("ombrel-scroll");
      box.scrollTop = (p - 1) * document.querySelector("#ombrel-rows tr.r").getBoundingClientRect().height;
      box.dispatchEvent(new Event("scroll"));
    }, report.position);
    await page.waitForFunction((p) => [...document.querySelectorAll("#ombrel-rows tr.r")]
      .some((r) => r.cells[0].textContent === String(p)), {}, report.position);
    await page.evaluate((p) => [...document.querySelectorAll("#ombrel-rows tr.r")]
      .find((r) => r.cells[0].textContent === String(p)).click(), report.position);
    const details = await page.$$eval("#ombrel-details dd", (dd) => dd.map((d) => d.textContent));
    assert.equal(details[0], String(report.position));
    assert.equal(details[1], String(report.element_id));
    assert.equal(details.at(-1), report.text);

    await page.evaluate(() => {
      const box = document.getElementById("ombrel-scroll");
      box.scrollTop = 0;
      box.dispatchEvent(new Event("scroll"));
    });
    await page.waitForFunction(() => document.querySelector("#ombrel-rows tr.r").cells[0].textContent === "1");
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    await page.focus("#ombrel-rows tr.r");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    assert.equal(await page.$eval("#ombrel-details dd", (d) => d.textContent), "3");
    assert.equal(await page.evaluate(() => document.activeElement.cells[0].textContent), "3");
  });

  check("the tables, the controls and the language are announced", async () => {
    assert.equal(await page.$eval("html", (h) => h.lang), "en");
    const unlabelled = await page.$$eval("select, input", (all) =>
      all.filter((e) => !e.labels || e.labels.length === 0).map((e) => e.id));
    assert.deepEqual(unlabelled, []);
    assert.equal(await page.$$eval("table.reports th[scope=col]", (h) => h.length), 15);
    assert.ok(await page.$$eval("table.count caption", (c) => c.length) >= 5);
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: join(shots, "report-page-en.png") });
  });

  check("the French page speaks French", async () => {
    const fr = await openPage(browser, french.html);
    await fr.page.goto(fr.url, { waitUntil: "load" });
    await fr.page.waitForSelector("html[data-ready=true]");
    assert.deepEqual(fr.errors, []);
    assert.equal(await fr.page.$eval("html", (h) => h.lang), "fr");
    assert.equal(await fr.page.$eval("h1", (h) => h.textContent), "Rapport de migration");
    const visible = await fr.page.evaluate(() => document.body.innerText);
    // Counts grouped as French groups them, rates with its decimal mark.
    assert.match(visible, /600\u00a0rapports|600 rapports/);
    assert.match(await fr.page.$eval("table.count td.n:not(:has(button))", (e) => e.parentElement.textContent), /\d,\d\s%/);
    for (const label of ["Verdict\u00A0:", "Par gravité", "Taux de réussite", "Rapports", "Chercher dans les textes",
      "Gravité", "Corps en erreur", "rapports affichés sur"]) {
      assert.ok(visible.includes(label), label);
    }
    for (const english of ["Severity", "By status", "Success rates", "Search the texts", "reports shown",
      "Body in error", "Details"]) {
      assert.ok(!visible.includes(english), english);
    }
    await fr.page.screenshot({ path: join(shots, "report-page-fr.png") });
    await fr.page.close();
  });

  check("without scripts the summary and the first rows show", async () => {
    const plain = await openPage(browser, english.html);
    await plain.page.setJavaScriptEnabled(false);
    await plain.page.goto(plain.url, { waitUntil: "load" });
    assert.equal(await plain.page.$$eval("#ombrel-rows tr", (r) => r.length), 100);
    assert.equal(await plain.page.$eval("#ombrel-filters", (f) => f.hidden), true);
    const text = await plain.page.evaluate(() => document.body.innerText);
    assert.ok(text.includes("The first 100 of 3,000 reports are shown"), text);
    assert.ok(text.includes(`Verdict: ${english.summary.verdict}`));
    await plain.page.close();
  });

  failed += await runChecks(checks);
} finally {
  await close();
}
endChecks(failed, checks.length, shots);
