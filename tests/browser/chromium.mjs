// Headless Chromium for the page's tests and benchmark: Debian's chromium,
// a profile of its own that is thrown away, nothing that reaches a network.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";

export const chromiumPath = process.env.OMBREL_CHROMIUM || "/usr/bin/chromium";

// The browser and a function that closes it and removes its profile.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), "ombrel-chromium."));
  const args = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox refuses to run as root; anyone else keeps it.
  if (process.geteuid && process.geteuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromiumPath, headless: true, args,
    defaultViewport: { width: 1400, height: 1000 } });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// A new tab that records what the page asks of the network and what its
// console reports as an error.
export async function openPage(browser, file) {
  const page = await browser.newPage();
  const requests = [];
  const errors = [];
  page.on("request", (request) => requests.push(request.url()));
  page.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("requestfailed", (request) => errors.push(`request failed: ${request.url()}`));
  const url = `file://${file}`;
  return { page, requests, errors, url };
}

// Runs each check in turn, telling "ok" or "FAIL" with the error's stack;
// the number that failed.
export async function runChecks(checks) {
  let failed = 0;
  for (const { name, body } of checks) {
    try {
      await body();
      console.log(`ok    ${name}`);
    } catch (error) {
      ++failed;
      console.log(`FAIL  ${name}\n${error.stack}`);
    }
  }
  return failed;
}

// Tells how the checks went and ends the process with its status.
export function endChecks(failed, total, shots) {
  console.log(failed === 0 ? `all ${total} checks passed; screenshots in ${shots}`
    : `${failed} of ${total} checks failed`);
  process.exit(failed === 0 ? 0 : 1);
}
