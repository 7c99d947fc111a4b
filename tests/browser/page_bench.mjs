// The report page's speed and memory in headless Chromium, with pages of
// 10,000 and 1,000,000 reports from demo runs made in the same run: the
// time from the start of loading until the script has drawn the first rows
// (the least of three loads, each in a new tab), the memory of the
// browser's processes with the larger page open, and each sort and filter
// of the larger page against Python doing the same over the same column in
// the same run (sorted, a list filter). Prints the goals with PASS or MISS;
// exits 1 when one is missed.
//
//   node page_bench.mjs TOOL WORK_FOLDER
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, statSync } from "node:fs";
import { join, resolve } from "node:path";
import { launch, openPage } from "./chromium.mjs";

const [tool, work] = process.argv.slice(2).map((p) => resolve(p));
mkdirSync(work, { recursive: true });
const sizes = [10000, 1000000];
const loads = 3;

function page(elements) {
  const file = join(work, `report-${elements}.html`);
  execFileSync(tool, ["demo", "--elements", String(elements), "--html", file, "--jsonl",
    join(work, `report-${elements}.jsonl`)], { stdio: ["ignore", "ignore", "inherit"] });
  return file;
}

// What the page does to its rows, timed inside it: each a click or a
// change whose handler sorts or filters and draws before it returns.
const operations = [
  ["sort by text", "text", () => {
    const start = performance.now();
    document.querySelector("th[data-column=text] button").click();
    return performance.now() - start;
  }],
  ["sort by severity", "severity", () => {
    const start = performance.now();
    document.querySelector("th[data-column=severity] button").click();
    return performance.now() - start;
  }],
  ["filter on errors", "filter", () => {
    const select = document.getElementById("f-severity");
    const start = performance.now();
    select.value = "3";
    select.dispatchEvent(new Event("change"));
    return performance.now() - start;
  }],
];

// Python over the same column of the feed: the least of three runs each.
function pythonTimes(jsonl) {
  const script = `
import json, sys, time
rows = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")]
rows = [r for r in rows if "position" in r]
texts = [r["text"] for r in rows]
order = {"none": 0, "info": 1, "warning": 2, "error": 3}
severities = [order[r["severity"]] for r in rows]
def least(f):
    best = 1e9
    for _ in range(3):
        t = time.perf_counter(); f(); best = min(best, time.perf_counter() - t)
    return best * 1000
print(json.dumps({"text": least(lambda: sorted(range(len(texts)), key=texts.__getitem__)),
                  "severity": least(lambda: sorted(range(len(severities)), key=severities.__getitem__, reverse=True)),
                  "filter": least(lambda: [i for i, s in enumerate(severities) if s == 3])}))
`;
  return JSON.parse(execFileSync("python3", ["-c", script, jsonl], { encoding: "utf8" }));
}

// The resident memory of a process and of every process below it, in bytes.
function treeBytes(root) {
  const parents = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch { /* gone meanwhile */ }
  }
  const tree = new Set([root]);
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, parent] of parents) {
      if (tree.has(parent) && !tree.has(pid)) { tree.add(pid); grown = true; }
    }
  }
  let bytes = 0;
  for (const pid of tree) {
    try {
      const line = readFileSync(`/proc/${pid}/status`, "utf8").match(/^VmRSS:\s+(\d+) kB/m);
      if (line) bytes += Number(line[1]) * 1024;
    } catch { /* gone meanwhile */ }
  }
  return bytes;
}

const files = sizes.map(page);
const { browser, close } = await launch();
const firstRows = {};
const pageTimes = {};
let memory = NaN;
try {
  for (const [i, size] of sizes.entries()) {
    let least = Infinity;
    for (let load = 0; load < loads; ++load) {
      const { page: tab, errors, url } = await openPage(browser, files[i]);
      const start = Date.now();
      await tab.goto(url, { waitUntil: "domcontentloaded", timeout: 120000 });
      await tab.waitForSelector("html[data-ready=true] #ombrel-rows tr.r", { timeout: 120000 });
      least = Math.min(least, Date.now() - start);
      if (errors.length) throw new Error(errors.join("\n"));
      if (size === sizes.at(-1) && load === loads - 1) {
        memory = treeBytes(browser.process().pid);
        for (const [name, key, operation] of operations) {
          // The first run pays for what the page makes once (a column's
          // ranks); the goal is on it, the least of the others is told.
          const runs = [];
          for (let run = 0; run < 3; ++run) {
            runs.push(await tab.evaluate(operation));
            if (key === "filter") await tab.click("#f-reset");
          }
          pageTimes[key] = { name, ms: runs[0], again: Math.min(...runs.slice(1)) };
        }
      }
      await tab.close();
    }
    firstRows[size] = least;
    const megabytes = (statSync(files[i]).size / 1048576).toFixed(1);
    console.log(`page of ${size} reports (${megabytes} MiB): first rows after ${least} ms`);
  }
} finally {
  await close();
}

const growth = firstRows[sizes[1]] / firstRows[sizes[0]];
const python = pythonTimes(join(work, `report-${sizes[1]}.jsonl`));
const goals = [
  ["time until the first rows show, 1,000,000 reports / 10,000", growth, 12, "x"],
  ["memory of the browser with the page of 1,000,000 reports", memory / 1e9, 1.5, "GB"],
];
for (const [key, { name, ms, again }] of Object.entries(pageTimes)) {
  console.log(`${name}: ${ms.toFixed(0)} ms in the page the first time, ${again.toFixed(0)} ms again, ` +
    `${python[key].toFixed(0)} ms in Python`);
  goals.push([`${name} of 1,000,000 reports / Python's over the same column`, ms / python[key], 1, "x"]);
}
let missed = 0;
console.log("| goal | measured | limit | verdict |\n|---|---|---|---|");
for (const [what, measured, limit, unit] of goals) {
  const pass = measured <= limit;
  if (!pass) ++missed;
  console.log(`| ${what} | ${measured.toFixed(2)} ${unit} | <= ${limit} ${unit} | ${pass ? "PASS" : "MISS"} |`);
}
process.exit(missed === 0 ? 0 : 1);
