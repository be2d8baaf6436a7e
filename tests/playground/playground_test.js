// The playground page in headless Chromium: an example stepped through the page's own controls
// prints expsim's golden transcript, and so does the scenario the page downloads when expsim runs
// it; ?scenario= replays a scenario file; lint findings appear at their line; a restart and a page
// reload keep the database; a shared address reproduces the session; the page draws something;
// and it reaches nothing beyond its own folder.
//
// Usage: node playground_test.js PAGE_DIR SOURCE_DIR WORK_DIR EXPSIM_JS
// Exits 77 with a line "Skipping playground_browser: <reason>" where Chromium or playwright-core
// cannot be had.
"use strict";

const assert = require("node:assert/strict");
const childProcess = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const { describe, it, before, after } = require("node:test");

const browserSupport = require("./browser.js");

const [pageFolder, sourceFolder, work, expsim] = process.argv.slice(2).map((p) => path.resolve(p));
const DATABASE = "/playground/database";
const EXAMPLES = ["onboarding", "session-tip", "promotion"];

const prepared = browserSupport.prepare(__dirname, path.join(work, "npm"));
if (prepared.skip) {
  console.log("Skipping playground_browser: " + prepared.skip);
  process.exit(browserSupport.SKIPPED);
}

let browser;
const contexts = [];

async function openPage(address, context) {
  if (!context) {
    context = await browserSupport.servedContext(browser, pageFolder);
    contexts.push(context);
  }
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(error.message));
  await page.goto(address.startsWith("file:") ? address : browserSupport.ORIGIN + "/" + address);
  await page.waitForSelector("body[data-ready]", { timeout: 30000 });
  return page;
}

async function transcriptOf(page) {
  return (await page.textContent("#transcript")).split(DATABASE).join("<db>");
}

function golden(example) {
  return fs.readFileSync(path.join(sourceFolder, "examples", example, "expected-transcript.txt"), "utf8");
}

function exampleSteps(example) {
  return JSON.parse(fs.readFileSync(path.join(sourceFolder, "examples", example, "scenario.json"), "utf8")).steps;
}

async function loadExample(page, example) {
  await page.selectOption("#example", { label: example });
  await page.click("#load-example");
  await page.waitForFunction((name) => document.getElementById("transcript").textContent
    .startsWith("# scenario examples/" + name + "/scenario.json\n"), example);
}

// Takes the step with the page's controls, as an author would.
async function takeStep(page, step) {
  const before = await page.locator("#step-list li").count();
  await page.fill("#step-note", step.note || "");
  switch (step.do) {
    case "response": await page.selectOption("#step-response-file", step.file); break;
    case "context": await page.fill("#step-context", step.context); break;
    case "event":
      await page.fill("#step-event-smid", step.smid);
      await page.fill("#step-event-name", step.name);
      await page.fill("#step-event-text", step.text || "");
      break;
    case "download-complete":
      await page.fill("#step-download-href", step.href);
      await page.fill("#step-download-localPath", step.localPath);
      break;
    case "list": await page.fill("#step-list-smids", step.smids.join(", ")); break;
    case "invalidate": case "invalidate-in-session": case "is-valid": case "describe":
      await page.fill("#step-smid", step.smid || "");
      break;
    case "set-invalidate-experience": await page.setChecked("#step-invalidate-value", step.value); break;
    default: break;
  }
  await page.click(`[data-step="${step.do}"]`);
  await page.waitForFunction((count) => document.querySelectorAll("#step-list li").length > count ||
    document.getElementById("step-error").textContent !== "", before);
  assert.equal(await page.textContent("#step-error"), "", "the step " + JSON.stringify(step) + " was refused");
}

async function stepExample(page, example) {
  await loadExample(page, example);
  for (const step of exampleSteps(example)) await takeStep(page, step);
}

// The distinct colours of an 8-bit RGB(A) PNG and the share of its pixels that are not white.
function pngPixels(file) {
  const data = fs.readFileSync(file);
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const chunks = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const kind = data.toString("latin1", offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, "8-bit PNG");
      channels = body[9] === 6 ? 4 : 3;
    } else if (kind === "IDAT") {
      chunks.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  let previous = Buffer.alloc(stride);
  const colours = new Set();
  let coloured = 0;
  for (let row = 0; row < height; row++) {
    const start = row * (stride + 1);
    const filter = raw[start];
    const line = Buffer.from(raw.subarray(start + 1, start + 1 + stride));
    for (let i = 0; i < stride; i++) {
      const left = i >= channels ? line[i - channels] : 0;
      const up = previous[i];
      const corner = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const estimate = left + up - corner;
        const [a, b, c] = [Math.abs(estimate - left), Math.abs(estimate - up), Math.abs(estimate - corner)];
        add = a <= b && a <= c ? left : b <= c ? up : corner;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let i = 0; i < stride; i += channels) {
      colours.add(line.readUIntBE(i, 3));
      if (line[i] !== 255 || line[i + 1] !== 255 || line[i + 2] !== 255) coloured++;
    }
    previous = line;
  }
  return { colours: colours.size, share: coloured / (width * height) };
}

describe("the playground page", () => {
  before(async () => {
    fs.mkdirSync(work, { recursive: true });
    browser = await browserSupport.launch(prepared);
  });

  after(async () => {
    // Nothing but the page's own folder was asked for, in any test.
    const elsewhere = contexts.flatMap((context) => context.requests)
      .filter((url) => !url.startsWith(browserSupport.ORIGIN + "/") && !/^(data|blob):/.test(url));
    if (browser) await browser.close();
    assert.deepEqual(elsewhere, [], "requests beyond the page's folder");
  });

  for (const example of EXAMPLES) {
    it(`steps the ${example} example to its end with expsim's golden transcript`, async () => {
      const page = await openPage("index.html");
      await stepExample(page, example);
      assert.equal(await transcriptOf(page), golden(example));
      assert.deepEqual(page.errors, []);

      // The downloaded scenario, unpacked where the page's session says it lives, runs in expsim
      // with the same transcript.
      const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download")]);
      const folder = path.join(work, "downloaded-" + example);
      fs.rmSync(folder, { recursive: true, force: true });
      const unpacked = path.join(folder, "examples", example);
      fs.mkdirSync(unpacked, { recursive: true });
      const archive = path.join(folder, "scenario.zip");
      await download.saveAs(archive);
      const unzip = childProcess.spawnSync("python3", ["-m", "zipfile", "-e", archive, unpacked], { encoding: "utf8" });
      assert.equal(unzip.status, 0, unzip.stderr);
      const run = childProcess.spawnSync(process.execPath,
        ["--no-experimental-fetch", expsim, "run", "--no-color", "--db", path.join(folder, "db"),
          "examples/" + example + "/scenario.json"], { cwd: folder, encoding: "utf8" });
      assert.equal(run.status, 0, run.stderr);
      assert.equal(run.stdout.split(path.join(folder, "db")).join("<db>"), await transcriptOf(page));
    });
  }

  it("loads a downloaded scenario back and replays it", async () => {
    const archive = path.join(work, "downloaded-onboarding", "scenario.zip");
    const page = await openPage("index.html");
    await page.setInputFiles("#load", archive);
    await page.waitForFunction(() => document.querySelectorAll("#step-list li").length === 13);
    assert.equal(await page.textContent("#step-error"), "");
    // The same session under the downloaded file's name.
    const lines = golden("onboarding").split("\n");
    lines[0] = "# scenario scenario.json";
    assert.equal(await transcriptOf(page), lines.join("\n"));
  });

  it("replays index.html?scenario=PATH at once, as expsim run prints it", async () => {
    const page = await openPage("index.html?scenario=examples/onboarding/scenario.json");
    assert.equal(await transcriptOf(page), golden("onboarding"));
    assert.deepEqual(page.errors, []);
  });

  it("shows a lint finding for a misspelled member at its line as the author types", async () => {
    const page = await openPage("index.html");
    const response = ['{', '  "SM_ID": "tip",', '  "SM_Version": 1,', '  "SM_Type": 1,', '  "AGE": ["home"],',
      '  "PerSesionCount": 1,', '  "AG": {"hi": {"type": "toast"}},', '  "EventActionMap": {"sm_end": ["hi"]}', '}', ""];
    await page.fill("#response-text", response.join("\n"));
    const finding = page.locator('#findings li.finding[data-line="6"]');
    await finding.waitFor({ timeout: 10000 });
    assert.match(await finding.textContent(), /^6:3: warning: .*PerSesionCount.*PerSessionCount/);
    assert.equal(await page.locator("#gutter span.warning").textContent(), "6");
    // Fixed, the finding goes.
    await page.fill("#response-text", response.join("\n").replace("PerSesionCount", "PerSessionCount"));
    await page.locator("#findings li.clean").waitFor({ timeout: 10000 });
  });

  it("keeps the counters across a restart of the SDK, and the database across a reload", async () => {
    const page = await openPage("index.html");
    await loadExample(page, "onboarding");
    for (const step of [{ do: "response", file: "responses/onboarding-tour.json" }, { do: "context", context: "home" },
      { do: "context", context: "editor" }, { do: "context", context: "share-dialog" }]) {
      await takeStep(page, step);
    }
    const facts = () => page.textContent('figure.experience[data-smid="onboarding-tour"] .facts');
    assert.match(await facts(), /ExpSessionCount 1 of 1/);

    await takeStep(page, { do: "restart" });
    await takeStep(page, { do: "is-valid", smid: "onboarding-tour" });
    let lines = (await transcriptOf(page)).trimEnd().split("\n");
    assert.equal(lines.at(-1), "[ 6] result   IsExpValidInSession -> false");
    assert.ok(lines.includes("[ 5] log      Data read from DB?true"));
    assert.match(await facts(), /ExpSessionCount 1 of 1; .*loaded from the database/);
    assert.match(await page.textContent('figure.experience[data-smid="onboarding-tour"] .verdict'), /would not show/);

    // The reload constructs the SDK on the kept database again: a restart step of its own.
    const before = await transcriptOf(page);
    await page.reload();
    await page.waitForSelector("body[data-ready]", { timeout: 30000 });
    const after = await transcriptOf(page);
    assert.ok(after.startsWith(before), "the transcript before the reload is kept");
    lines = after.slice(before.length).split("\n");
    assert.equal(lines[0], "[ 7] step     restart  -- the page was reloaded");
    assert.ok(lines.includes("[ 7] log      Read1entries from database"));
    assert.match(await facts(), /ExpSessionCount 1 of 1/);

    // Cleared, the database starts empty.
    await page.click("#clear-database");
    await page.waitForFunction(() => document.querySelectorAll("#step-list li").length === 0);
    await takeStep(page, { do: "response", file: "responses/onboarding-tour.json" });
    assert.ok((await transcriptOf(page)).includes("[ 1] log      Data read from DB?false"));
    assert.match(await facts(), /ExpSessionCount 0 of 1/);
  });

  it("reproduces a session from its address in a browser that never saw it", async () => {
    const page = await openPage("index.html");
    await stepExample(page, "session-tip");
    await page.fill("#response-text", '{"SM_ID": "edited"}\n');
    await page.waitForFunction(() => /#s=/.test(location.hash));
    const address = await page.evaluate(() => new Promise((resolve) => setTimeout(() => resolve(location.href), 500)));
    const shared = await openPage(address.slice(browserSupport.ORIGIN.length + 1));
    assert.equal(await transcriptOf(shared), golden("session-tip"));
    assert.equal(await shared.inputValue("#response-text"), '{"SM_ID": "edited"}\n');
  });

  it("draws the session opened from disk, with no server", async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 1400 } });
    contexts.push(Object.assign(context, { requests: [] }));
    context.on("request", (request) => {
      if (!request.url().startsWith("file://" + pageFolder + "/")) context.requests.push(request.url());
    });
    const page = await openPage("file://" + path.join(pageFolder, "index.html"), context);
    await loadExample(page, "onboarding");
    for (const step of exampleSteps("onboarding").slice(0, 3)) await takeStep(page, step);
    assert.equal(await page.locator("figure.experience svg").count(), 1);
    const shot = path.join(work, "playground.png");
    await page.screenshot({ path: shot, fullPage: true });
    const { colours, share } = pngPixels(shot);
    // A blank page is one colour; this one has text, fields, a drawing and a highlighted state.
    assert.ok(colours > 16 && share > 0.02, `the screenshot looks blank: ${colours} colours, ${share}`);
    assert.deepEqual(page.errors, []);
  });
});
