// Headless Chromium (Debian's chromium) driven by playwright-core, which the tests install from
// their lock file with npm ci into the build folder. Shared by the tests and the benchmark.
"use strict";

const childProcess = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");

const ORIGIN = "http://playground.test";
const SKIPPED = 77;

function chromiumPath() {
  for (const name of ["chromium", "chromium-browser"]) {
    for (const folder of (process.env.PATH || "").split(path.delimiter)) {
      const candidate = path.join(folder, name);
      if (folder && fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

// playwright-core from the lock file, installed once into work (again when the lock changes).
function installPlaywright(testFolder, work) {
  const lock = path.join(testFolder, "package-lock.json");
  const installedLock = path.join(work, "package-lock.json");
  const installed = path.join(work, "node_modules", "playwright-core");
  if (!fs.existsSync(installed) || !fs.existsSync(installedLock) ||
      fs.readFileSync(lock, "utf8") !== fs.readFileSync(installedLock, "utf8")) {
    fs.mkdirSync(work, { recursive: true });
    fs.copyFileSync(path.join(testFolder, "package.json"), path.join(work, "package.json"));
    fs.copyFileSync(lock, installedLock);
    const npm = childProcess.spawnSync("npm", ["ci", "--no-audit", "--no-fund", "--ignore-scripts"],
      { cwd: work, encoding: "utf8" });
    if (npm.status !== 0) {
      fs.rmSync(installedLock, { force: true });
      return { error: "npm ci of playwright-core failed: " + (npm.error ? npm.error.message : npm.stderr.trim().split("\n").pop()) };
    }
  }
  return { playwright: require(installed) };
}

// Says why the tests cannot run here, or gives Chromium and playwright-core.
function prepare(testFolder, work) {
  const chromium = chromiumPath();
  if (!chromium) return { skip: "Chromium is not installed (scripts/install-deps.sh installs Debian's chromium)" };
  const installed = installPlaywright(testFolder, work);
  if (installed.error) return { skip: installed.error };
  return { chromium, playwright: installed.playwright };
}

async function launch(prepared) {
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return prepared.playwright.chromium.launch({ executablePath: prepared.chromium, headless: true, args });
}

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".json": "application/json",
  ".wasm": "application/wasm", ".txt": "text/plain" };

// A browser context that serves the page's folder at ORIGIN and records every request it makes.
async function servedContext(browser, pageFolder) {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 1400 } });
  context.requests = [];
  context.on("request", (request) => context.requests.push(request.url()));
  await context.route(ORIGIN + "/**", async (route) => {
    const url = new URL(route.request().url());
    const file = path.join(pageFolder, decodeURIComponent(url.pathname));
    if (!file.startsWith(pageFolder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      return route.fulfill({ status: 404, body: "not found" });
    }
    return route.fulfill({ status: 200, path: file,
      headers: { "content-type": TYPES[path.extname(file)] || "application/octet-stream" } });
  });
  return context;
}

module.exports = { ORIGIN, SKIPPED, prepare, launch, servedContext };
