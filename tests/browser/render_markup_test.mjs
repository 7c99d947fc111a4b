// The page that render writes from a feed: whatever markup a feed's texts,
// element kinds and model name hold stays text on the page. No script of
// the feed runs, no element of the feed is made, each text reads as it was.
//
//   node render_markup_test.mjs TOOL WORK_FOLDER
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { launch, openPage } from "./chromium.mjs";

const [tool, work] = process.argv.slice(2).map((p) => resolve(p));
mkdirSync(work, { recursive: true });

const marks = [
  "<script>window.ombrelPwned = 1</script>",
  "<img src=x onerror=\"window.ombrelPwned = 2\">",
  "</script><script>window.ombrelPwned = 3</script>",
  "<b onmouseover=\"window.ombrelPwned = 4\">bold</b> &amp; \"quoted\" 'single'",
];
const run = { run: { format: 1, tool: "test", version: "2.0.0", languages: ["en"],
  time: "2027-01-05T03:00:00Z", model: "<i>model</i>", elements: marks.length } };
const reports = marks.map((mark, i) => ({
  position: i + 1, element_id: 100 + i, element_kind: mark, class: "OmbrelGeomReport",
  status: "ZORV5V4Failed", severity: "error", pathology: 0, pathology_name: "none", v4_datum: 0,
  geometry_count: 1, body_in_error: false, text: `text ${mark}`, findings: [],
}));
const feed = join(work, "markup.jsonl");
writeFileSync(feed, [run, ...reports, { summary: { reports: marks.length } }]
  .map((l) => JSON.stringify(l)).join("\n") + "\n");
const html = join(work, "markup.html");
execFileSync(tool, ["render", feed, "--lang", "en", "--html", html],
  { stdio: ["ignore", "ignore", "inherit"] });

const { browser, close } = await launch();
let failed = false;
try {
  for (const scripts of [true, false]) {
    const { page, errors, url } = await openPage(browser, html);
    await page.setJavaScriptEnabled(scripts);
    await page.goto(url, { waitUntil: "load" });
    if (scripts) await page.waitForSelector("html[data-ready=true]", { timeout: 30000 });
    const state = await page.evaluate(() => ({
      pwned: window.ombrelPwned,
      injected: document.querySelectorAll("img, b, i, script:not([data-ombrel])").length,
      text: document.body.innerText,
    }));
    const label = scripts ? "with scripts" : "without scripts";
    try {
      assert.equal(state.pwned, undefined, `${label}: a feed's script ran`);
      assert.deepEqual(errors, [], label);
      // The page's own scripts are its only elements of those kinds.
      const own = await page.evaluate(() => document.querySelectorAll("script").length);
      assert.ok(state.injected <= own, `${label}: ${state.injected} elements beyond the page's own`);
      for (const mark of marks) {
        assert.ok(state.text.includes(`text ${mark}`), `${label}: the text ${mark} reads as written`);
      }
      console.log(`ok    markup in a feed stays text ${label}`);
    } catch (error) {
      failed = true;
      console.log(`FAIL  ${error.message}`);
    }
    await page.close();
  }
} finally {
  await close();
}
process.exit(failed ? 1 : 0);
