'use strict';
// What makes the binding read like Node's own packages: the feature bits of the C header, Result for
// the status, a warning for a misspelled host method, a forgotten Sdk released when collected, the
// ES module entry, and SMIDs whose bytes are not UTF-8 handed back as they came.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const experimentation = require('..');
const {RecordingHost} = require('./recording_host');

const {Result} = experimentation;

test('the feature bits are the C header\'s', () => {
  const header = fs.readFileSync(process.env.EXPERIMENTATION_C_HEADER, 'utf8');
  const defined = [...header.matchAll(/#define EXPERIMENTATION_(FEATURE_\w+) (\d+)/g)];
  assert.ok(defined.length > 0);
  for (const [, name, value] of defined) assert.equal(experimentation[name], Number(value), name);
});

test('the status is Result, and no export shadows the global Error', () => {
  assert.deepEqual({...Result}, {SUCCESS: 0, FAILURE: 1});
  assert.ok(!Object.keys(experimentation).includes('Error'));
  assert.equal(experimentation.Error, Result);  // the former name, for hosts written against it
});

test('a host method that looks like one but is not one is a warning', async () => {
  class Misspelled extends RecordingHost {
    performActions() {}
    getFeatureflags() { return 0; }
    helper() {}
  }
  const warnings = [];
  const listen = (warning) => warnings.push(warning);
  process.on('warning', listen);
  new experimentation.Sdk(new Misspelled()).close();
  new experimentation.Sdk(new RecordingHost()).close();
  await new Promise((resolve) => setImmediate(resolve));
  process.off('warning', listen);
  assert.deepEqual(warnings.map((warning) => [warning.name, warning.message.split(' looks like ')[0]]),
                   [['ExperimentationWarning', 'Misspelled.performActions'],
                    ['ExperimentationWarning', 'Misspelled.getFeatureflags']]);
});

test('a forgotten Sdk is released when it is collected', {skip: typeof global.gc !== 'function'}, async () => {
  let session;
  (() => {
    const sdk = new experimentation.Sdk(new RecordingHost());
    session = sdk._session;
  })();
  for (let i = 0; i < 10 && session.handle !== null; ++i) {
    await new Promise((resolve) => setImmediate(resolve));
    global.gc();
  }
  assert.equal(session.handle, null);
  assert.equal(session.released, true);
  assert.equal(session.callbacks, null);
});

test('the ES module entry has the same objects', async () => {
  const esm = await import(path.join(__dirname, '..', 'index.mjs'));
  assert.equal(esm.Sdk, experimentation.Sdk);
  assert.equal(esm.Result, Result);
  assert.equal(esm.default, experimentation);
});

test('an SMID that is not UTF-8 comes to the host as a string that goes back as the same bytes', () => {
  const host = new RecordingHost();
  const sdk = new experimentation.Sdk(host);
  const response = Buffer.concat([Buffer.from('{"SM_ID":"x'), Buffer.from([0xff]),
                                  Buffer.from('","SM_Version":1,"SM_Type":0,"AG":{},"EventActionMap":{}}')]);
  assert.equal(sdk.handleResponse(response), Result.SUCCESS);
  const line = host.take().find((entry) => entry.startsWith('Log: Data read for SMID'));
  const smid = line.slice('Log: Data read for SMID'.length);
  assert.equal(smid, 'x\udcff');
  // Another SMID whose bytes would read the same with a replacement character.
  assert.equal(sdk.invalidateInSession('x\ufffd'), Result.SUCCESS);
  assert.equal(sdk.isValidInSession(smid), true);
  assert.equal(sdk.invalidate(smid), Result.SUCCESS);
  assert.equal(sdk.isValidInSession(Buffer.from([0x78, 0xff])), false);
  assert.match(JSON.parse(sdk.describe(smid)).smid, /^x/);
  assert.throws(() => sdk.invalidate('x\ud800'), /lone surrogate/);
  sdk.close();
});
