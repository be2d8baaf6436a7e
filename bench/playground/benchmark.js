// The playground's benchmark (make playground-bench; not a test): for each example, a whole session
// in the page (the module loaded) against the same session on the native library in-process, in
// alternating rounds; the module's size; and how soon after the page's load its first step shows.
// Goals: at most 2x the native time, at most 1 MB of module, the first step within 300 ms.
//
// Usage: node benchmark.js PAGE_DIR SOURCE_DIR WORK_DIR NATIVE_SESSIONS
"use strict";

const childProcess = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");

// The page is served and driven as its tests drive it.
const browserSupport = require("../../tests/playground/browser.js");

const [pageFolder, sourceFolder, work, native] = process.argv.slice(2).map((p) => path.resolve(p));
const EXAMPLES = ["onboarding", "session-tip", "promotion"];
const ROUNDS = 9;
const RUNS = 40;
const WARM_UP_PASSES = 3;
// Sessions each native process runs before it times any, as the page has run its own before.
const WARM_UP_RUNS = 5;

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

function nativeSession(example) {
  const scenario = "examples/" + example + "/scenario.json";
  // A folder in memory, as the page's is.
  const run = childProcess.spawnSync(native, [scenario, scenario, String(RUNS), String(WARM_UP_RUNS)],
    { cwd: sourceFolder, encoding: "utf8", env: Object.assign({}, process.env, { TMPDIR: "/dev/shm" }) });
  if (run.status !== 0) throw new Error("the native sessions failed: " + run.stderr);
  return JSON.parse(run.stdout).msPerSession;
}

async function main() {
  const prepared = browserSupport.prepare(path.join(__dirname, "../../tests/playground"), path.join(work, "npm"));
  if (prepared.skip) throw new Error(prepared.skip);
  const browser = await browserSupport.launch(prepared);
  const rows = [];
  let failed = false;
  try {
    // The first step, shown on a first visit: a new context each time, so no kept database.
    const firstStep = [];
    for (let i = 0; i < ROUNDS; i++) {
      const context = await browserSupport.servedContext(browser, pageFolder);
      const page = await context.newPage();
      await page.goto(browserSupport.ORIGIN + "/index.html");
      await page.waitForSelector("body[data-ready]");
      firstStep.push(Number(await page.evaluate(() => document.body.dataset.firstStepMs)));
      await context.close();
    }
    const context = await browserSupport.servedContext(browser, pageFolder);
    const page = await context.newPage();
    await page.goto(browserSupport.ORIGIN + "/index.html");
    await page.waitForSelector("body[data-ready]");
    const moduleMs = Number(await page.evaluate(() => document.body.dataset.moduleMs));
    // Warmed up first, every example: the engine compiles the module in tiers, its optimized code
    // coming in the background while the first sessions run.
    for (let pass = 0; pass < WARM_UP_PASSES; pass++) {
      for (const index of EXAMPLES.keys()) {
        await page.evaluate(([i, runs]) => globalThis.playgroundBenchmark(i, runs), [index, RUNS]);
      }
    }
    // Alternated: each round runs every example natively, then in the page.
    const inPage = EXAMPLES.map(() => []);
    const natively = EXAMPLES.map(() => []);
    for (let round = 0; round < ROUNDS; round++) {
      for (const [index, example] of EXAMPLES.entries()) {
        natively[index].push(nativeSession(example));
        inPage[index].push(await page.evaluate(([i, runs]) => globalThis.playgroundBenchmark(i, runs), [index, RUNS]));
      }
    }
    for (const [index, example] of EXAMPLES.entries()) {
      const inPageMs = median(inPage[index]);
      const nativeMs = median(natively[index]);
      const ratio = inPageMs / nativeMs;
      failed = failed || ratio > 2;
      rows.push([`session: ${example}`, `${inPageMs.toFixed(2)} ms in the page, ${nativeMs.toFixed(2)} ms native`,
        `${ratio.toFixed(2)}x`, "2x", ratio > 2 ? "MISSED" : "met"]);
    }
    const wasm = fs.readFileSync(path.join(pageFolder, "playground-module.wasm"));
    const gzipped = zlib.gzipSync(wasm, { level: 9 }).length;
    failed = failed || wasm.length > 1e6;
    rows.push(["module size", `${(wasm.length / 1000).toFixed(0)} KB (${(gzipped / 1000).toFixed(0)} KB gzipped)`,
      `${(wasm.length / 1e6).toFixed(2)} MB`, "1 MB", wasm.length > 1e6 ? "MISSED" : "met"]);
    const first = median(firstStep);
    failed = failed || first > 300;
    rows.push(["first step shown", `${first.toFixed(0)} ms after the page's start (module ${moduleMs.toFixed(0)} ms)`,
      `${first.toFixed(0)} ms`, "300 ms", first > 300 ? "MISSED" : "met"]);
  } finally {
    await browser.close();
  }
  console.log("| measure | figures (medians of " + ROUNDS + ") | value | goal | |");
  console.log("| --- | --- | --- | --- | --- |");
  for (const row of rows) console.log("| " + row.join(" | ") + " |");
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
