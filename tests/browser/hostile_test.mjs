// The report page when every label and every text is an attack: the shipped
// catalogs of each language copied with markup that would run a script,
// leave the page or load something put around each text (the values in
// braces kept, so that the texts still work). The page of a demo run in
// those catalogs must run nothing but its own script, ask nothing of any
// network, break no policy, and show the markup as text.
//
//   node hostile_test.mjs TOOL SHIPPED_CATALOG_FOLDER WORK_FOLDER SCREENSHOT_FOLDER
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { launch, openPage } from "./chromium.mjs";

const [tool, shipped, work, shots] = process.argv.slice(2).map((p) => resolve(p));
const catalogs = join(work, "hostile");

// Each piece tries another way out of the place that a text lands in: the
// end of a script element, of an attribute in either quote, an event
// handler, a link, a refresh, a base address, a style that loads.
const attack = [
  "</script><script>window.__ran=1</script>",
  "\"><img src=x onerror=window.__ran=2>",
  "'><svg onload=window.__ran=3>",
  "<a href=javascript:window.__ran=4>a</a>",
  "<meta http-equiv=refresh content=\"0;url=http://127.0.0.1:9/\">",
  "<base href=http://127.0.0.1:9/>",
  "<link rel=stylesheet href=http://127.0.0.1:9/x.css>",
  "<img src=http://127.0.0.1:9/i.png>",
  "&amp;&lt;",
].join("");
// What the reader must see where a label stood.
const visibleMark = "</script><script>window.__ran=1</script>";

// A catalog text as the format quotes it.
const quoted = (text) => JSON.stringify(text);

// Every "KEY = "TEXT";" of a catalog with the attack before and after the
// text; sentences get it outside their braces, where it is literal text.
function poison(source) {
  return source.replace(/^(\s*[A-Za-z0-9_.]+\s*=\s*)((?:"(?:[^"\\]|\\.)*"\s*)+);/gm, (all, head, texts) => {
    const text = [...texts.matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((m) => JSON.parse(`"${m[1]}"`)).join("");
    return `${head}${quoted(attack + text + attack)};`;
  });
}

for (const language of readdirSync(shipped)) {
  mkdirSync(join(catalogs, language), { recursive: true });
  for (const file of readdirSync(join(shipped, language))) {
    if (!file.endsWith(".catalog")) continue;
    writeFileSync(join(catalogs, language, file), poison(readFileSync(join(shipped, language, file), "utf8")));
  }
}

const { browser, close } = await launch();
let failed = 0;
try {
  for (const language of ["en", "fr", "de"]) {
    const html = join(work, `hostile-${language}.html`);
    execFileSync(tool, ["demo", "--lang", language, "--catalog-dir", catalogs, "--seed", "5",
      "--elements", "400", "--html", html], { stdio: ["ignore", "ignore", "inherit"] });
    const name = `the ${language} page runs only its own script and asks for nothing`;
    const { page, requests, errors, url } = await openPage(browser, html);
    try {
      await page.evaluateOnNewDocument(() => {
        window.__violations = [];
        document.addEventListener("securitypolicyviolation",
          (e) => window.__violations.push(`${e.violatedDirective} ${e.blockedURI}`));
      });
      await page.goto(url, { waitUntil: "load" });
      await page.waitForFunction(() => document.documentElement.dataset.ready === "true" ||
        window.__violations.length > 0, { timeout: 30000 });
      // Give a refresh or a late handler the time to act.
      await new Promise((done) => setTimeout(done, 300));
      assert.deepEqual(await page.evaluate(() => window.__violations), [], "the policy had to block");
      assert.equal(page.url(), url, "the page stays where it is");
      assert.equal(await page.evaluate(() => window.__ran), undefined, "an injected script ran");
      assert.deepEqual(requests.filter((r) => r !== url && !r.startsWith("data:")), []);
      assert.deepEqual(errors, []);
      assert.equal(await page.$$eval("script", (s) => s.length), 3, "scripts of the page");
      assert.equal(await page.$$eval("img, svg:not(.bar), a:not(.skip), meta[http-equiv=refresh], base, link[rel=stylesheet], iframe",
        (e) => e.length), 0, "elements of the attack");
      const text = await page.evaluate(() => document.body.innerText);
      assert.ok(text.includes(visibleMark), "the attack shows as text");
      // The script's own drawing and details take the labels as text too.
      await page.click("button[data-filter=severity][data-value='3']");
      // The count scrolls the reports into view, and the scroll redraws the
      // rows on the next frame: click a row of the settled table, not one
      // that the redraw is about to replace.
      await page.evaluate(() => new Promise((done) =>
        requestAnimationFrame(() => requestAnimationFrame(done))));
      await page.click("#ombrel-rows tr.r");
      assert.ok((await page.$eval("#ombrel-details", (d) => d.innerText)).includes(visibleMark));
      assert.equal(await page.evaluate(() => window.__ran), undefined, "an injected script ran");
      await page.screenshot({ path: join(shots, `hostile-${language}.png`) });
      console.log(`ok    ${name}`);
    } catch (error) {
      ++failed;
      console.log(`FAIL  ${name}\n${error.stack}`);
    } finally {
      await page.close();
    }
  }
} finally {
  await close();
}
process.exit(failed === 0 ? 0 : 1);
