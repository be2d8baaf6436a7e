// The playground page: an expsim scenario built step by step against the real library, compiled to
// WebAssembly (playground-module.js), on a database the browser keeps (IndexedDB).
//
// A session is the scenario the steps make, from an empty database: its name and description, the
// host settings, the response files the steps used and the steps. Everything the page shows follows
// from it, so that the session can live in the address (a link reproduces it), be downloaded as
// files that `expsim run` replays with the same transcript, and be loaded back. A page reload keeps
// the database and goes on as a host that comes back: with a restart step.
"use strict";

const MOUNT = "/playground"; // kept in IndexedDB
const DATABASE = MOUNT + "/database";
const RECORD = MOUNT + "/session.json";
const SESSION = "/session"; // the scenario the module reads, in memory
const SCENARIO_FILE = SESSION + "/scenario.json";
const FEATURES = ["persistence", "content-caching", "enforce-count-limits", "service-endpoints"];
const DEFAULT_HOST = {
  guid: "expsim", appId: "ExpSim", suffix: "experiences.db", accessToken: "expsim-token",
  features: ["persistence", "content-caching", "enforce-count-limits"], completeDownloads: true,
};

const $ = (id) => document.getElementById(id);
let module = null;
let session = null; // {name, description, host, files, used, steps, current}
let transcript = "";
let settled = []; // DescribeExperience("") after the last step
let machines = []; // [{smid, svg}] after the last step
let persistent = true;
let lintTimer = 0;
let addressTimer = 0;

// ---- the module -------------------------------------------------------------------------------

function call(name, request) {
  let pointer = 0;
  if (request !== undefined) {
    const text = JSON.stringify(request);
    const size = module.lengthBytesUTF8(text) + 1;
    pointer = module._malloc(size);
    module.stringToUTF8(text, pointer, size);
  }
  try {
    const answer = request === undefined ? module["_" + name]() : module["_" + name](pointer);
    if (!answer) return { error: "the module ran out of memory" };
    const text = module.UTF8ToString(answer);
    module._playground_free(answer);
    return JSON.parse(text);
  } finally {
    if (pointer) module._free(pointer);
  }
}

function bytesOf(base64) {
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

function syncfs(populate) {
  if (!persistent) return Promise.resolve();
  return new Promise((resolve) => module.FS.syncfs(populate, (error) => {
    if (error) {
      persistent = false;
      status("The browser keeps no database for this page (IndexedDB is unavailable): it lives in memory only.");
    }
    resolve();
  }));
}

function makeTree(path) {
  let at = "";
  for (const part of path.split("/").filter(Boolean)) {
    at += "/" + part;
    if (!module.FS.analyzePath(at).exists) module.FS.mkdir(at);
  }
}

function removeTree(path) {
  const FS = module.FS;
  if (!FS.analyzePath(path).exists) return;
  for (const entry of FS.readdir(path)) {
    if (entry === "." || entry === "..") continue;
    const inner = path + "/" + entry;
    if (FS.isDir(FS.stat(inner).mode)) removeTree(inner);
    else FS.unlink(inner);
  }
  FS.rmdir(path);
}

// ---- the session as a scenario ----------------------------------------------------------------

function scenarioText(s) {
  const lines = ["{"];
  if (s.description) lines.push('  "description": ' + JSON.stringify(s.description) + ",");
  lines.push('  "host": ' + JSON.stringify(s.host) + ",");
  lines.push('  "steps": [' + (s.steps.length ? "" : "]"));
  s.steps.forEach((step, i) => lines.push("    " + JSON.stringify(step) + (i + 1 < s.steps.length ? "," : "")));
  if (s.steps.length) lines.push("  ]");
  lines.push("}");
  return lines.join("\n") + "\n";
}

// A file a scenario names stays inside the scenario's folder.
function safeName(name) {
  return typeof name === "string" && name !== "" && !name.startsWith("/") &&
    !name.split("/").some((part) => part === ".." || part === "." || part === "");
}

function writeSession() {
  removeTree(SESSION);
  makeTree(SESSION);
  for (const [name, text] of Object.entries(session.used)) {
    if (!safeName(name)) continue;
    const path = SESSION + "/" + name;
    makeTree(path.slice(0, path.lastIndexOf("/")));
    module.FS.writeFile(path, text);
  }
  module.FS.writeFile(SCENARIO_FILE, scenarioText(session));
}

function sessionKey(s) {
  return JSON.stringify([s.name, s.description, s.host, s.used, s.steps]);
}

function fromScenario(name, text, files) {
  const scenario = JSON.parse(text);
  if (!scenario || typeof scenario !== "object" || Array.isArray(scenario)) throw new Error(name + ": not a scenario");
  const steps = Array.isArray(scenario.steps) ? scenario.steps.map((step) => {
    // What the page records of a step: expsim test's expectations stay in the scenario file.
    const kept = Object.assign({}, step);
    delete kept.expect;
    return kept;
  }) : [];
  const used = {};
  for (const step of steps) {
    if (typeof step.file === "string" && files[step.file] !== undefined) used[step.file] = files[step.file];
  }
  const names = Object.keys(files);
  return {
    name, description: typeof scenario.description === "string" ? scenario.description : "",
    host: scenario.host && typeof scenario.host === "object" ? scenario.host : {},
    files: Object.assign({}, files), used, steps, current: names[0] || "",
  };
}

// The session's files and host with no step; a first visit starts from the first example's.
function emptySession(from) {
  if (from) return Object.assign({}, from, { used: {}, steps: [] });
  const example = globalThis.playgroundExamples[0];
  if (example) return Object.assign(fromScenario(example.path, example.scenario, example.files), { used: {}, steps: [] });
  return { name: "scenario.json", description: "", host: Object.assign({}, DEFAULT_HOST),
    files: { "responses/response.json": "{\n}\n" }, used: {}, steps: [], current: "responses/response.json" };
}

// ---- running --------------------------------------------------------------------------------

function show(answer, append) {
  transcript = append ? transcript + answer.transcript : answer.transcript;
  if (answer.steps.length) settled = answer.settled;
  machines = answer.machines;
  render();
  // When the first step appeared, from the start of the page's load (the benchmark reads it).
  if (!document.body.dataset.firstStepMs) document.body.dataset.firstStepMs = performance.now().toFixed(1);
}

// What a reload resumes from: the state after it comes from the library, constructed again.
async function persist() {
  const FS = module.FS;
  FS.writeFile(RECORD, JSON.stringify({ key: sessionKey(session), session, transcript }));
  await syncfs(false);
}

// A new session from an empty database: the SDK constructed, then every step of the session.
async function startFresh() {
  call("playground_close");
  removeTree(DATABASE);
  makeTree(DATABASE);
  writeSession();
  const request = { scenario: SCENARIO_FILE, name: session.name, database: DATABASE, start: true, run: true };
  let answer = call("playground_open", request);
  if (answer.error) {
    // A session that cannot be read (a hand-edited link, a broken file) starts over without its steps.
    stepError(answer.error);
    session.steps = [];
    session.used = {};
    writeSession();
    answer = call("playground_open", request);
  }
  show(answer, false);
  await persist();
  updateAddress(true);
}

// The page was reloaded on the database it kept: the SDK is constructed on it again, as a restart.
async function resume(record) {
  session = record.session;
  transcript = record.transcript;
  const done = session.steps.length;
  session.steps.push({ do: "restart", note: "the page was reloaded" });
  writeSession();
  const answer = call("playground_open",
    { scenario: SCENARIO_FILE, name: session.name, database: DATABASE, start: false, done, run: true });
  if (answer.error) {
    stepError(answer.error);
    session = emptySession(session);
    await startFresh();
    return;
  }
  show(answer, true);
  await persist();
  updateAddress(true);
}

function versionedName(name) {
  const dot = name.lastIndexOf(".");
  const stem = dot > name.lastIndexOf("/") ? name.slice(0, dot) : name;
  const extension = dot > name.lastIndexOf("/") ? name.slice(dot) : "";
  for (let n = 2; ; n++) {
    const candidate = stem + "-" + n + extension;
    if (session.files[candidate] === undefined && session.used[candidate] === undefined) return candidate;
  }
}

async function takeStep(step) {
  stepError("");
  if (step.do === "response") {
    let name = step.file;
    const text = session.files[name];
    if (text === undefined) return stepError("no response file is selected");
    // A file an earlier step used keeps that text: an edited copy goes under a new name.
    if (session.used[name] !== undefined && session.used[name] !== text) {
      const old = session.used[name];
      name = versionedName(name);
      session.files[name] = text;
      session.files[step.file] = old;
      session.current = name;
      step.file = name;
    }
    session.used[name] = text;
  }
  const note = $("step-note").value.trim();
  if (note) step.note = note;
  session.steps.push(step);
  writeSession();
  const answer = call("playground_advance");
  if (answer.error) {
    session.steps.pop();
    if (step.do === "response" && !session.steps.some((s) => s.file === step.file)) delete session.used[step.file];
    writeSession();
    return stepError(answer.error);
  }
  $("step-note").value = "";
  show(answer, true);
  await persist();
  updateAddress(true);
}

function stepFromForm(kind) {
  const value = (id) => $(id).value;
  switch (kind) {
    case "response": return { do: "response", file: value("step-response-file") };
    case "context": return { do: "context", context: value("step-context") };
    case "event": {
      const step = { do: "event", smid: value("step-event-smid"), name: value("step-event-name") };
      if (value("step-event-text")) step.text = value("step-event-text");
      return step;
    }
    case "download-complete":
      return { do: "download-complete", href: value("step-download-href"), localPath: value("step-download-localPath") };
    case "list":
      return { do: "list", smids: value("step-list-smids").split(",").map((s) => s.trim()).filter(Boolean) };
    case "invalidate": case "invalidate-in-session": case "is-valid":
      return { do: kind, smid: value("step-smid") };
    case "describe": return value("step-smid") ? { do: "describe", smid: value("step-smid") } : { do: "describe" };
    case "set-invalidate-experience": return { do: kind, value: $("step-invalidate-value").checked };
    default: return { do: kind };
  }
}

// ---- lint -------------------------------------------------------------------------------------

let findings = {}; // file name -> findings

function lint() {
  const names = Object.keys(session.files);
  const answer = call("playground_lint", { inputs: names.map((name) => ({ name, text: session.files[name] })) });
  findings = {};
  if (!answer.error) names.forEach((name, i) => { findings[name] = answer.findings[i]; });
  renderFindings();
}

function scheduleLint() {
  clearTimeout(lintTimer);
  lintTimer = setTimeout(lint, 120);
}

function renderFindings() {
  const list = $("findings");
  list.replaceChildren();
  const found = findings[session.current] || [];
  if (!found.length) {
    const clean = document.createElement("li");
    clean.className = "clean";
    clean.textContent = session.current ? session.current + ": clean" : "no file";
    list.append(clean);
  }
  for (const finding of found) {
    const item = document.createElement("li");
    item.className = "finding " + finding.severity;
    item.dataset.line = finding.line;
    item.dataset.column = finding.column;
    item.dataset.code = finding.code;
    item.textContent = `${finding.line}:${finding.column}: ${finding.severity}: ${finding.path}: ${finding.message} [${finding.code}]`;
    item.tabIndex = 0;
    item.addEventListener("click", () => moveCaret(finding.line, finding.column));
    list.append(item);
  }
  renderGutter();
}

function moveCaret(line, column) {
  const text = $("response-text").value;
  let offset = 0;
  for (let l = 1; l < line && offset >= 0; l++) offset = text.indexOf("\n", offset) + 1;
  const characters = Array.from(text.slice(offset));
  offset += characters.slice(0, column - 1).join("").length;
  $("response-text").focus();
  $("response-text").setSelectionRange(offset, offset);
}

function renderGutter() {
  const lines = ($("response-text").value.match(/\n/g) || []).length + 1;
  const marked = {};
  for (const finding of findings[session.current] || []) {
    marked[finding.line] = marked[finding.line] === "error" ? "error" : finding.severity;
  }
  const gutter = $("gutter");
  gutter.replaceChildren();
  for (let line = 1; line <= lines; line++) {
    const number = document.createElement("span");
    number.textContent = String(line);
    if (marked[line]) number.className = marked[line];
    gutter.append(number, "\n");
  }
  gutter.scrollTop = $("response-text").scrollTop;
}

// ---- the address ------------------------------------------------------------------------------

function base64url(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

async function packed(text, direction) {
  const stream = new Blob([text]).stream().pipeThrough(
    direction === "in" ? new CompressionStream("deflate-raw") : new DecompressionStream("deflate-raw"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

async function encodeSession(s) {
  return "s=" + base64url(await packed(new TextEncoder().encode(JSON.stringify(s)), "in"));
}

async function decodeSession(hash) {
  const match = /^#s=([A-Za-z0-9_-]+)$/.exec(hash);
  if (!match) return null;
  try {
    const bytes = bytesOf(match[1].replace(/-/g, "+").replace(/_/g, "/"));
    const s = JSON.parse(new TextDecoder().decode(await packed(bytes, "out")));
    if (!s || typeof s.host !== "object" || !Array.isArray(s.steps) || typeof s.files !== "object") return null;
    return Object.assign({ name: "scenario.json", description: "", used: {}, current: "" }, s);
  } catch (error) {
    return null;
  }
}

function updateAddress(now) {
  clearTimeout(addressTimer);
  const write = async () => {
    const hash = await encodeSession(session);
    // Once the session is the page's own, its address is the page with the session, not ?scenario=.
    history.replaceState(null, "", location.pathname + "#" + hash);
  };
  if (now) return write();
  addressTimer = setTimeout(write, 300);
}

// ---- loading and saving scenarios -------------------------------------------------------------

async function fetchScenario(path) {
  const base = new URL(path, location.href);
  const response = await fetch(base);
  if (!response.ok) throw new Error(path + ": " + response.status + " " + response.statusText);
  const text = await response.text();
  const files = {};
  for (const step of JSON.parse(text).steps || []) {
    if (typeof step.file !== "string" || files[step.file] !== undefined) continue;
    const named = await fetch(new URL(step.file, base));
    if (!named.ok) throw new Error(step.file + ": " + named.status + " " + named.statusText);
    files[step.file] = await named.text();
  }
  return fromScenario(path, text, files);
}

function download() {
  const files = [{ name: "scenario.json", text: scenarioText(Object.assign({}, session, { name: "scenario.json" })) }];
  for (const [name, text] of Object.entries(session.used)) files.push({ name, text });
  const link = document.createElement("a");
  link.href = URL.createObjectURL(playgroundArchive.write(files));
  link.download = "scenario.zip";
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// A ZIP this page wrote, or a scenario file chosen together with the files it names. The caller
// renders the page and lints it afterwards.
async function load(chosen) {
  let files = [];
  for (const file of chosen) {
    if (/\.zip$/i.test(file.name)) files = files.concat(await playgroundArchive.read(await file.arrayBuffer()));
    else files.push({ name: file.name, text: await file.text() });
  }
  const scenario = files.find((f) => /(^|\/)scenario\.json$/.test(f.name)) ||
    files.find((f) => { try { return Array.isArray(JSON.parse(f.text).steps); } catch (e) { return false; } });
  if (!scenario) throw new Error("no scenario among the files (a JSON object with \"steps\")");
  const folder = scenario.name.includes("/") ? scenario.name.slice(0, scenario.name.lastIndexOf("/") + 1) : "";
  const byName = {};
  for (const f of files) {
    if (f === scenario) continue;
    const inside = f.name.startsWith(folder) ? f.name.slice(folder.length) : f.name;
    byName[inside] = f.text;
  }
  // Files picked one by one arrive without their folder: match a step's file by its last part.
  for (const step of JSON.parse(scenario.text).steps || []) {
    if (typeof step.file !== "string" || byName[step.file] !== undefined) continue;
    const base = step.file.slice(step.file.lastIndexOf("/") + 1);
    if (byName[base] !== undefined) {
      byName[step.file] = byName[base];
      delete byName[base];
    }
  }
  session = fromScenario("scenario.json", scenario.text, byName);
  await startFresh();
}

// ---- rendering --------------------------------------------------------------------------------

function status(text) {
  $("status").textContent = text;
}

function stepError(text) {
  $("step-error").textContent = text;
}

function option(value, text) {
  const element = document.createElement("option");
  element.value = value;
  element.textContent = text === undefined ? value : text;
  return element;
}

function renderFiles() {
  const names = Object.keys(session.files);
  $("file").replaceChildren(...names.map((name) => option(name)));
  $("file").value = session.current;
  const chosen = $("step-response-file").value;
  $("step-response-file").replaceChildren(...names.map((name) => option(name)));
  $("step-response-file").value = names.includes(chosen) && chosen !== session.current ? chosen : session.current;
  const text = session.files[session.current];
  $("response-text").value = text === undefined ? "" : text;
  $("response-text").disabled = text === undefined;
}

function renderHost() {
  for (const input of document.querySelectorAll("[data-host]")) {
    const value = session.host[input.dataset.host];
    input.value = typeof value === "string" ? value : (DEFAULT_HOST[input.dataset.host] || "");
  }
  const features = Array.isArray(session.host.features) ? session.host.features : DEFAULT_HOST.features;
  for (const box of document.querySelectorAll("[data-feature]")) box.checked = features.includes(box.dataset.feature);
  $("host-completeDownloads").checked = session.host.completeDownloads !== false;
}

function hostFromForm() {
  const host = Object.assign({}, session.host);
  for (const input of document.querySelectorAll("[data-host]")) host[input.dataset.host] = input.value;
  host.features = FEATURES.filter((name) => document.querySelector(`[data-feature="${name}"]`).checked);
  host.completeDownloads = $("host-completeDownloads").checked;
  return host;
}

function renderSteps() {
  $("step-list").replaceChildren(...session.steps.map((step) => {
    const item = document.createElement("li");
    const { do: kind, note, ...rest } = step;
    item.textContent = kind + (Object.keys(rest).length ? " " + JSON.stringify(rest) : "") + (note ? "  — " + note : "");
    return item;
  }));
}

function text(tag, className, content) {
  const element = document.createElement(tag);
  if (className) element.className = className;
  element.textContent = content;
  return element;
}

function renderMachines() {
  const panel = $("machines");
  panel.replaceChildren();
  if (!settled.length) panel.append(text("p", "none", "No experience yet."));
  for (const description of settled) {
    const figure = document.createElement("figure");
    figure.className = "experience";
    figure.dataset.smid = description.smid;
    const drawing = machines.find((m) => m.smid === description.smid);
    if (drawing) {
      // The module's drawing: every text in it escaped, no script.
      const holder = document.createElement("div");
      holder.innerHTML = drawing.svg;
      figure.append(...holder.childNodes);
    }
    const verdict = description.verdict || {};
    const caption = document.createElement("figcaption");
    caption.append(text("strong", "", description.smid + " "));
    caption.append(text("span", "verdict " + (verdict.valid ? "valid" : "invalid"),
      verdict.valid ? "\u2713 would show: valid" : "\u2717 would not show: " + (verdict.failedRule || "not valid")));
    const counters = description.counters || {};
    const limits = description.limits || {};
    const state = description.stateMachine;
    const facts = [
      state ? (state.awaiting !== undefined && state.awaiting !== null ? `awaits "${state.awaiting}"` : "") : "no state machine",
      `InSessionCount ${counters.InSessionCount} of ${limits.PerSessionCount === -1 ? "no limit" : limits.PerSessionCount}`,
      `ExpSessionCount ${counters.ExpSessionCount} of ${limits.TotalSessionsCount === -1 ? "no limit" : limits.TotalSessionsCount}`,
      limits.enforced ? "" : "limits not enforced",
      state && state.lastContextTakenBy ? `last context taken by ${state.lastContextTakenBy}` : "",
      description.fromStore ? "loaded from the database" : "",
    ].filter(Boolean);
    caption.append(text("span", "facts", " — " + facts.join("; ")));
    const details = document.createElement("details");
    details.append(text("summary", "", "DescribeExperience"), text("pre", "", JSON.stringify(description, null, 2)));
    caption.append(details);
    figure.append(caption);
    panel.append(figure);
  }
}

function render() {
  $("transcript").textContent = transcript;
  renderSteps();
  renderMachines();
  $("undo-step").disabled = session.steps.length === 0;
}

function renderAll(withLint = true) {
  renderFiles();
  renderHost();
  render();
  if (withLint) lint();
}

// Applies the report's drawing styles (svg.machine) from the module, so the chains look as the
// report draws them.
function adoptDrawingStyle() {
  const answer = call("playground_report_style", {});
  if (answer.error || typeof CSSStyleSheet !== "function" || !document.adoptedStyleSheets) return;
  const whole = new CSSStyleSheet();
  whole.replaceSync(answer.style);
  const drawing = new CSSStyleSheet();
  for (const rule of whole.cssRules) {
    if (rule.selectorText && rule.selectorText.startsWith("svg.machine")) drawing.insertRule(rule.cssText, drawing.cssRules.length);
  }
  document.adoptedStyleSheets = [...document.adoptedStyleSheets, drawing];
}

// ---- wiring -----------------------------------------------------------------------------------

function wire() {
  const examples = globalThis.playgroundExamples;
  $("example").replaceChildren(...examples.map((example, i) => option(String(i), example.name)));
  $("load-example").addEventListener("click", async () => {
    const example = examples[Number($("example").value)];
    const loaded = fromScenario(example.path, example.scenario, example.files);
    // The example's files and host; its steps are the author's to take.
    session = Object.assign(loaded, { steps: [], used: {} });
    $("example-steps").textContent = "";
    showExampleSteps(example);
    renderAll();
    await startFresh();
  });
  $("file").addEventListener("change", () => {
    session.current = $("file").value;
    renderFiles();
    renderFindings();
  });
  $("new-file").addEventListener("click", () => {
    const name = prompt("Name of the new response file", "responses/new.json");
    if (!name || !safeName(name) || session.files[name] !== undefined) return;
    session.files[name] = "{\n}\n";
    session.current = name;
    renderFiles();
    lint();
    updateAddress();
  });
  $("remove-file").addEventListener("click", () => {
    if (!session.current) return;
    delete session.files[session.current];
    session.current = Object.keys(session.files)[0] || "";
    renderFiles();
    lint();
    updateAddress();
  });
  $("response-text").addEventListener("input", () => {
    session.files[session.current] = $("response-text").value;
    renderGutter();
    scheduleLint();
    updateAddress();
  });
  $("response-text").addEventListener("scroll", () => { $("gutter").scrollTop = $("response-text").scrollTop; });
  $("apply-host").addEventListener("click", async () => {
    session = Object.assign(emptySession(session), { host: hostFromForm() });
    await startFresh();
  });
  for (const button of document.querySelectorAll("[data-step]")) {
    button.addEventListener("click", () => takeStep(stepFromForm(button.dataset.step)));
  }
  $("undo-step").addEventListener("click", async () => {
    session.steps.pop();
    const kept = {};
    for (const step of session.steps) if (typeof step.file === "string") kept[step.file] = session.used[step.file];
    session.used = kept;
    await startFresh();
  });
  $("download").addEventListener("click", download);
  $("load").addEventListener("change", async () => {
    try {
      await load(Array.from($("load").files));
    } catch (error) {
      stepError(String(error.message || error));
    }
    $("load").value = "";
    renderAll();
  });
  $("copy-link").addEventListener("click", async () => {
    await updateAddress(true);
    try {
      await navigator.clipboard.writeText(location.href);
      status("The link to this session is copied.");
    } catch (error) {
      status("The address bar holds the link to this session.");
    }
  });
  $("clear-database").addEventListener("click", async () => {
    session = emptySession(session);
    await startFresh();
    status("The database is cleared: a new session on an empty database.");
  });
}

// The steps of a loaded example, as a reminder of what its scenario does.
function showExampleSteps(example) {
  const steps = JSON.parse(example.scenario).steps || [];
  $("example-steps").textContent = "The example's scenario: " + steps.map((step) => {
    const { do: kind, expect, note, ...rest } = step;
    return kind + (Object.keys(rest).length ? " " + Object.values(rest).map((v) => JSON.stringify(v)).join(" ") : "");
  }).join(" · ");
}

// For the benchmark (bench/playground/benchmark.js): whole sessions of an example, each on a fresh
// database in memory, timed in the page.
async function benchmarkSessions(index, runs) {
  const example = globalThis.playgroundExamples[index];
  const folder = "/benchmark";
  removeTree(folder);
  makeTree(folder + "/responses");
  module.FS.writeFile(folder + "/scenario.json", example.scenario);
  for (const [name, text] of Object.entries(example.files)) {
    makeTree((folder + "/" + name).slice(0, (folder + "/" + name).lastIndexOf("/")));
    module.FS.writeFile(folder + "/" + name, text);
  }
  const started = performance.now();
  for (let run = 0; run < runs; run++) {
    // One new folder, as the native sessions make one (makeTree would look up every parent first).
    const database = folder + "/db" + run;
    module.FS.mkdir(database);
    const opened = call("playground_open",
      { scenario: folder + "/scenario.json", name: example.path, database, start: true, run: true });
    if (opened.error) throw new Error(opened.error);
  }
  const elapsed = performance.now() - started;
  call("playground_close");
  removeTree(folder);
  // The page's own session is replayed to where it was.
  await startFresh();
  return elapsed / runs;
}

function loadScript(source) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = source;
    script.onload = resolve;
    script.onerror = () => reject(new Error("cannot load " + source));
    document.head.append(script);
  });
}

async function boot() {
  const started = performance.now();
  const options = {};
  if (location.protocol === "file:") {
    await loadScript("playground-module-wasm.js");
    options.wasmBinary = bytesOf(globalThis.playgroundModuleBytes);
  }
  module = await createPlaygroundModule(options);
  const loaded = performance.now();
  const FS = module.FS;
  FS.mkdir(MOUNT);
  try {
    FS.mount(FS.filesystems.IDBFS, {}, MOUNT);
  } catch (error) {
    persistent = false;
  }
  await syncfs(true);
  makeTree(DATABASE);
  adoptDrawingStyle();
  wire();

  const scenarioPath = new URLSearchParams(location.search).get("scenario");
  const fromAddress = await decodeSession(location.hash);
  const record = FS.analyzePath(RECORD).exists ? JSON.parse(FS.readFile(RECORD, { encoding: "utf8" })) : null;
  try {
    if (scenarioPath) {
      session = await fetchScenario(scenarioPath);
      renderAll(false);
      await startFresh();
    } else if (fromAddress && !(record && record.key === sessionKey(fromAddress))) {
      session = fromAddress;
      renderAll(false);
      await startFresh();
    } else if (record) {
      await resume(record);
    } else {
      session = emptySession(null);
      renderAll(false);
      await startFresh();
    }
  } catch (error) {
    stepError(String(error.message || error));
    session = session || emptySession(null);
    await startFresh();
  }
  // Lint last: the first step shows without waiting for it.
  renderAll();
  globalThis.playgroundBenchmark = benchmarkSessions;
  document.body.dataset.ready = "true";
  document.body.dataset.moduleMs = (loaded - started).toFixed(1);
  status(`Library loaded in ${Math.round(loaded - started)} ms; ` +
    (persistent ? "the database is kept in this browser." : "the database lives in memory only."));
}

boot().catch((error) => {
  status("The playground could not start: " + (error && error.message ? error.message : error));
  throw error;
});
