// The report page's speed and memory in headless Chromium, with pages of
// 100,000 and 1,000,000 reports from demo runs made in the same run: the
// time from the start of loading until the script has drawn the first rows
// (the least of three loads, each in a new tab), and the memory of the
// browser's processes with the larger page open. Prints the goals with PASS
// or MISS; exits 1 when one is missed.
//
//   node page_bench.mjs TOOL WORK_FOLDER
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, statSync } from "node:fs";
import { join, resolve } from "node:path";
import { launch, openPage } from "./chromium.mjs";

const [tool, work] = process.argv.slice(2).map((p) => resolve(p));
mkdirSync(work, { recursive: true });
const sizes = [100000, 1000000];
const loads = 3;

function page(elements) {
  const file = join(work, `report-${elements}.html`);
  execFileSync(tool, ["demo", "--elements", String(elements), "--html", file],
    { stdio: ["ignore", "ignore", "inherit"] });
  return file;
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
      if (size === sizes.at(-1) && load === loads - 1) memory = treeBytes(browser.process().pid);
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
const goals = [
  ["time until the first rows show, 1,000,000 reports / 100,000", growth, 12, "x"],
  ["memory of the browser with the page of 1,000,000 reports", memory / 1e9, 2, "GB"],
];
let missed = 0;
console.log("| goal | measured | limit | verdict |\n|---|---|---|---|");
for (const [what, measured, limit, unit] of goals) {
  const pass = measured <= limit;
  if (!pass) ++missed;
  console.log(`| ${what} | ${measured.toFixed(2)} ${unit} | <= ${limit} ${unit} | ${pass ? "PASS" : "MISS"} |`);
}
process.exit(missed === 0 ? 0 : 1);
