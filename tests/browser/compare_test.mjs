// The page of ombrel-report compare in a real browser, on two demo runs of
// one seed and different sizes (the first elements alike, their outcomes
// drawn afresh, elements added): it loads with no console error and no
// request; its counts are the JSON Lines output's; the entries come in the
// output's order, new errors first; a count and each filter show exactly
// their entries; markup in a feed's names stays text; the French page is
// French. And the report page of a run given --baseline: its section
// "since the last run" above the table lists the new reports, errors first,
// and its counts and the table's filter select exactly the reports that
// compare finds new or changed. Keeps screenshots.
//
//   node compare_test.mjs TOOL WORK_FOLDER SCREENSHOT_FOLDER
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { launch, openPage, runChecks, endChecks } from "./chromium.mjs";

const [tool, work, shots] = process.argv.slice(2).map((p) => resolve(p));
mkdirSync(work, { recursive: true });
mkdirSync(shots, { recursive: true });

function demo(name, elements) {
  const jsonl = join(work, `${name}.jsonl`);
  execFileSync(tool, ["demo", "--seed", "4", "--elements", String(elements), "--jsonl", jsonl],
    { stdio: ["ignore", "ignore", "inherit"] });
  return jsonl;
}

// The page and the JSON Lines of one comparison; exit 1 is the gate's.
function compare(older, newer, name, extra = []) {
  const html = join(work, `${name}.html`);
  const jsonl = join(work, `${name}-changes.jsonl`);
  const run = spawnSync(tool, ["compare", older, newer, "--html", html, "--jsonl", jsonl, ...extra],
    { stdio: ["ignore", "ignore", "inherit"] });
  assert.ok(run.status === 0 || run.status === 1, `compare exited ${run.status}`);
  const lines = readFileSync(jsonl, "utf8").trimEnd().split("\n").map((l) => JSON.parse(l));
  return { html, status: run.status, head: lines[0].comparison, entries: lines.slice(1) };
}

const older = demo("old", 2000);
const newer = demo("new", 2200);
const english = compare(older, newer, "compare-en");
const french = compare(older, newer, "compare-fr", ["--lang", "fr"]);

// A feed whose kind holds markup: a copy of the new run with one kind changed.
const marked = join(work, "marked.jsonl");
const markup = "<img src=x onerror=alert(1)>";
writeFileSync(marked, readFileSync(newer, "utf8").replace(/"element_kind":"wire"/,
  `"element_kind":${JSON.stringify(markup)}`));
const hostile = compare(older, marked, "compare-markup");

// The demo's own page, compared with the old run, and its feed.
const baselinePage = join(work, "baseline.html");
const baselineFeed = join(work, "baseline.jsonl");
execFileSync(tool, ["demo", "--seed", "4", "--elements", "2200", "--baseline", older,
  "--html", baselinePage, "--jsonl", baselineFeed], { stdio: ["ignore", "ignore", "inherit"] });
const baselineRun = readFileSync(baselineFeed, "utf8").trimEnd().split("\n").slice(1, -1)
  .map((l) => JSON.parse(l));
const againstOld = compare(older, baselineFeed, "compare-baseline");
// Each report's change as the page should tell it: 3 new, 2 updated, 1 unchanged.
const changeOf = new Map();
for (const e of againstOld.entries) {
  if (!e.new) continue;
  const position = e.new.line - 1;
  changeOf.set(position, Math.max(changeOf.get(position) ?? 1, e.class === "changed" ? 2 : 3));
}
const reportChange = (r) => changeOf.get(r.position) ?? 1;

const classes = ["new", "changed", "added", "missing", "resolved"];
const severities = ["none", "info", "warning", "error"];
const severityOf = (e) => severities.indexOf((e.new ?? e.old).severity);

const checks = [];
function check(name, body) { checks.push({ name, body }); }

const { browser, close } = await launch();
let failed = 0;
try {
  const { page, requests, errors, url } = await openPage(browser, english.html);
  await page.goto(url, { waitUntil: "load" });
  await page.waitForSelector("html[data-ready=true]", { timeout: 30000 });
  const rows = () => page.$$eval("#ombrel-rows tr", (all) => all.filter((r) => !r.hidden)
    .map((r) => ({ cls: r.dataset.class, severity: Number(r.dataset.severity),
      kind: r.cells[2].textContent, element: Number(r.cells[3].textContent) })));
  const entryRows = (entries) => entries.map((e) => ({ cls: e.class, severity: severityOf(e),
    kind: e.element_kind, element: e.element_id }));

  check("loads with no console error and asks nothing of any network", async () => {
    assert.deepEqual(errors, []);
    assert.deepEqual(requests.filter((r) => r !== url && !r.startsWith("data:")), []);
  });

  check("shows the gate's verdict and the counts of the JSON Lines output", async () => {
    assert.equal(await page.$eval("#ombrel-verdict", (e) => e.dataset.verdict),
      english.head.failed ? "failed" : "passed");
    assert.equal(english.status, english.head.failed ? 1 : 0);
    const buttons = await page.$$eval("button[data-filter=class]", (all) =>
      all.map((b) => [b.dataset.value, Number(b.textContent)]));
    const { persisting, ...listed } = english.head.per_class;
    assert.deepEqual(Object.fromEntries(buttons), listed);
    assert.ok(persisting > 0);
    for (const name of ["new", "changed", "added", "resolved"]) assert.ok(listed[name] > 0, name);
  });

  check("lists every entry in the output's order, new errors first", async () => {
    const shown = await rows();
    assert.deepEqual(shown, entryRows(english.entries));
    assert.equal(shown[0].cls, "new");
    assert.equal(shown[0].severity, 3);
    // Classes in their order, and within one the most severe first.
    for (let i = 1; i < shown.length; ++i) {
      const a = shown[i - 1], b = shown[i];
      const order = classes.indexOf(a.cls) - classes.indexOf(b.cls);
      assert.ok(order < 0 || (order === 0 && a.severity >= b.severity), `row ${i}`);
    }
  });

  check("a count shows exactly its entries, and again shows all", async () => {
    for (const cls of ["added", "new", "resolved"]) {
      await page.click(`button[data-filter=class][data-value=${cls}]`);
      assert.deepEqual(await rows(), entryRows(english.entries.filter((e) => e.class === cls)), cls);
      assert.equal(await page.$eval(`button[data-value=${cls}]`, (b) => b.getAttribute("aria-pressed")),
        "true");
      await page.click(`button[data-filter=class][data-value=${cls}]`);
      assert.equal((await rows()).length, english.entries.length, `${cls} released`);
    }
  });

  check("the severity filter and the search select their entries", async () => {
    await page.select("#f-severity", "3");
    assert.deepEqual(await rows(), entryRows(english.entries.filter((e) => severityOf(e) === 3)));
    await page.select("#f-class", "new");
    assert.deepEqual(await rows(),
      entryRows(english.entries.filter((e) => severityOf(e) === 3 && e.class === "new")));
    await page.click("#ombrel-filters button[type=reset]");
    await page.waitForFunction((n) => document.querySelectorAll("#ombrel-rows tr:not([hidden])").length === n,
      {}, english.entries.length);
    const kind = english.entries.find((e) => e.element_kind === "surface");
    assert.ok(kind);
    await page.type("#f-search", "SURFACE");
    await page.waitForFunction((n) => document.querySelectorAll("#ombrel-rows tr:not([hidden])").length !== n,
      {}, english.entries.length);
    const found = await rows();
    assert.ok(found.length > 0 && found.every((r) => r.kind === "surface"));
    await page.click("#ombrel-filters button[type=reset]");
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: join(shots, "compare-page-en.png") });
  });

  check("markup in a feed's names stays text", async () => {
    const other = await openPage(browser, hostile.html);
    await other.page.goto(other.url, { waitUntil: "load" });
    await other.page.waitForSelector("html[data-ready=true]");
    assert.deepEqual(other.errors, []);
    assert.equal(await other.page.$$eval("img", (all) => all.length), 0);
    const kinds = await other.page.$$eval("#ombrel-rows tr", (all) => all.map((r) => r.cells[2].textContent));
    assert.ok(kinds.includes(markup));
    await other.page.close();
  });

  check("the page of a run with a baseline opens with what is new, errors first", async () => {
    const run = await openPage(browser, baselinePage);
    await run.page.goto(run.url, { waitUntil: "load" });
    await run.page.waitForSelector("html[data-ready=true]", { timeout: 30000 });
    assert.deepEqual(run.errors, []);
    // Above the ranking of what to fix first, and so above the table.
    assert.ok(await run.page.evaluate(() => {
      const following = 4;  // Node.DOCUMENT_POSITION_FOLLOWING
      const since = document.getElementById("ombrel-since");
      return (since.compareDocumentPosition(document.querySelector("table.ranking")) & following) !== 0 &&
        (since.compareDocumentPosition(document.querySelector("table.reports")) & following) !== 0;
    }));
    const listed = await run.page.$$eval("#ombrel-new tbody tr", (all) =>
      all.map((r) => ({ position: Number(r.dataset.position), severity: Number(r.dataset.severity) })));
    const newOnes = baselineRun.filter((r) => reportChange(r) === 3);
    assert.ok(listed.length > 0 && newOnes.some((r) => r.severity === "error"));
    assert.equal(listed[0].severity, 3);
    for (let i = 1; i < listed.length; ++i) assert.ok(listed[i - 1].severity >= listed[i].severity, `row ${i}`);
    for (const l of listed) assert.equal(reportChange(baselineRun[l.position - 1]), 3, `${l.position}`);
    // Numbers as the page writes them, with the language's group separators.
    const number = (text) => Number(text.match(/\d[\d.,\u00a0\u202f]*/)[0].replace(/\D/g, ""));
    const shownCount = async () => number(await run.page.$eval("#ombrel-shown", (e) => e.textContent));
    for (const change of [3, 2, 1]) {
      const want = baselineRun.filter((r) => reportChange(r) === change).length;
      assert.equal(number(await run.page.$eval(`button[data-filter=change][data-value="${change}"]`,
        (b) => b.textContent)), want, `count of change ${change}`);
      await run.page.click(`button[data-filter=change][data-value="${change}"]`);
      assert.equal(await shownCount(), want, `table of change ${change}`);
      await run.page.click(`button[data-filter=change][data-value="${change}"]`);
    }
    // The change and the severity filters together: the new errors.
    await run.page.select("#f-change", "3");
    await run.page.select("#f-severity", "3");
    assert.equal(await shownCount(),
      baselineRun.filter((r) => reportChange(r) === 3 && r.severity === "error").length);
    await run.page.click("#f-reset");
    await run.page.waitForFunction(() => !document.querySelector("button[data-filter=change][aria-pressed=true]"));
    assert.equal(await shownCount(), baselineRun.length);
    await run.page.evaluate(() => document.getElementById("ombrel-since").scrollIntoView());
    await run.page.screenshot({ path: join(shots, "report-page-baseline.png") });
    await run.page.close();
  });

  check("the French page speaks French", async () => {
    const fr = await openPage(browser, french.html);
    await fr.page.goto(fr.url, { waitUntil: "load" });
    await fr.page.waitForSelector("html[data-ready=true]");
    assert.deepEqual(fr.errors, []);
    assert.equal(await fr.page.$eval("html", (h) => h.lang), "fr");
    assert.equal(await fr.page.$eval("h1", (h) => h.textContent), "Depuis la dernière exécution");
    const visible = await fr.page.evaluate(() => document.body.innerText);
    for (const label of ["Constats par classe", "nouveau", "résolu", "Gravité", "changements affichés sur"]) {
      assert.ok(visible.includes(label), label);
    }
    for (const word of ["Findings per class", "resolved", "Severity", "changes shown"]) {
      assert.ok(!visible.includes(word), word);
    }
    await fr.page.close();
  });

  failed += await runChecks(checks);
} finally {
  await close();
}
endChecks(failed, checks.length, shots);
