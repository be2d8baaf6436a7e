'use strict';
// Where the binding finds the shared library: EXPERIMENTATION_LIBRARY, then beside the package, then
// the loader path.
const test = require('node:test');
const assert = require('node:assert/strict');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const experimentation = require('..');

const PACKAGE = path.join(__dirname, '..');
const LIBRARY = process.env.EXPERIMENTATION_LIBRARY;

// A copy of the package (index.js and lib/) in a temporary folder; with its own library when given.
function copyPackage(t, library) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'experimentation-node-package-'));
  t.after(() => fs.rmSync(folder, {recursive: true, force: true}));
  fs.cpSync(path.join(PACKAGE, 'index.js'), path.join(folder, 'index.js'));
  fs.cpSync(path.join(PACKAGE, 'lib'), path.join(folder, 'lib'), {recursive: true});
  if (library) fs.copyFileSync(library, path.join(folder, 'libexperimentation.so.0'));
  return folder;
}

function versionFrom(folder, libraryVariable) {
  const env = {...process.env};
  delete env.LD_LIBRARY_PATH;
  if (libraryVariable === undefined) delete env.EXPERIMENTATION_LIBRARY;
  else env.EXPERIMENTATION_LIBRARY = libraryVariable;
  return childProcess.spawnSync(process.execPath,
                                ['-e', `console.log(require(${JSON.stringify(folder)}).libraryVersion())`],
                                {env, encoding: 'utf8'});
}

test('the variable, then beside the package', {skip: process.platform !== 'linux'}, (t) => {
  assert.equal(versionFrom(copyPackage(t), LIBRARY).stdout.trim(), experimentation.libraryVersion());
  const beside = versionFrom(copyPackage(t, LIBRARY), undefined);
  assert.equal(beside.status, 0, beside.stderr);
  assert.equal(beside.stdout.trim(), experimentation.libraryVersion());
});

function installedOnTheLoaderPath() {
  try {
    require('koffi').load('libexperimentation.so.0');
    return true;
  } catch (error) {
    return false;
  }
}

test('a missing library names every place looked',
     {skip: process.platform !== 'linux' || installedOnTheLoaderPath()}, (t) => {
  const folder = copyPackage(t);
  const missing = versionFrom(folder, undefined);
  assert.notEqual(missing.status, 0);
  assert.match(missing.stderr, /EXPERIMENTATION_LIBRARY \(not set\)/);
  assert.ok(missing.stderr.includes(path.join(folder, 'libexperimentation.so.0')), missing.stderr);
  assert.match(missing.stderr, /the system's loader path \(libexperimentation\.so\.0/);

  const wrong = versionFrom(folder, path.join(folder, 'nowhere.so'));
  assert.match(wrong.stderr, /EXPERIMENTATION_LIBRARY names .*nowhere\.so/);
});
