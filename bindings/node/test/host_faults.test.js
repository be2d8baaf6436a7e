'use strict';
// Host exceptions out of the Sdk calls unchanged, re-entry, and the binding's own refusals.
const test = require('node:test');
const assert = require('node:assert/strict');
const experimentation = require('..');
const {RecordingHost, simpleResponse} = require('./recording_host');

const {Result, ExperimentationError} = experimentation;

class HostError extends Error {}

const CONTENT = ',"AGE":["c"],"AG":{"hello":{"content":{"url":"u","manifest":"https://cdn/m.json",' +
                '"file":"https://cdn/f"}},"bye":{}}';

// method throwing -> the operation that makes the library call it
const FAULTS = [
  ['sendExtensionCommand', 'create'], ['getFeatureFlags', 'create'], ['getAccessToken', 'create'],
  ['getDatabaseDirectory', 'create'], ['log', 'handleResponse'], ['performAction', 'handleResponse'],
  ['performAction', 'reportEvent'], ['log', 'setContext'], ['sendExtensionCommand', 'listResponse'],
];

for (const [method, operation] of FAULTS) {
  test(`an exception from ${method} leaves ${operation} unchanged`, () => {
    const host = new RecordingHost('', experimentation.FEATURE_CONTENT_CACHING);
    const thrown = new HostError(method);
    if (operation === 'create') {
      host.throwFrom.set(method, thrown);
      assert.throws(() => new experimentation.Sdk(host), (error) => error === thrown);
      return;
    }
    const sdk = new experimentation.Sdk(host);
    if (operation !== 'handleResponse') sdk.handleResponse(simpleResponse('e', 'c').slice(0, -1) + CONTENT + '}');
    const calls = {
      handleResponse: () => sdk.handleResponse(simpleResponse('e', 'c')),
      reportEvent: () => sdk.reportEvent('e', 'go'),
      setContext: () => sdk.setContext('c'),
      listResponse: () => sdk.listResponse('{}'),
    };
    host.throwFrom.set(method, thrown);
    assert.throws(calls[operation], (error) => error === thrown);
    // The object stays usable, and no exception is left over.
    host.throwFrom.clear();
    assert.equal(sdk.handleResponse(simpleResponse('f', 'c')), Result.SUCCESS);
    assert.equal(sdk.isValidInSession('f'), true);
    sdk.close();
  });
}

test('a thrown value that is not an Error comes out as it went in', () => {
  const host = new RecordingHost();
  host.throwFrom.set('log', 'a string');
  const sdk = new experimentation.Sdk(host);
  assert.throws(() => sdk.handleResponse(null), (error) => error === 'a string');
  sdk.close();
});

test('host methods that answer wrongly throw from the call', () => {
  for (const answer of [() => undefined, () => 2 ** 40, () => '1', () => 1.5]) {
    const host = new RecordingHost();
    host.getFeatureFlags = answer;
    assert.throws(() => new experimentation.Sdk(host), TypeError);
  }
  const host = new RecordingHost();
  host.getAccessToken = () => 7;
  assert.throws(() => new experimentation.Sdk(host), TypeError);
});

test('calls from inside a host call are refused, but describe', () => {
  const host = new RecordingHost();
  const sdk = new experimentation.Sdk(host);
  const seen = [];
  host.hook = (method) => {
    if (method !== 'performAction') return;
    host.hook = null;
    seen.push(sdk.setContext('c'), sdk.isValidInSession('e'), sdk.saveUserData(), sdk.describe()[0]);
  };
  assert.equal(sdk.handleResponse(simpleResponse('e', 'c')), Result.SUCCESS);
  assert.deepEqual(seen, [Result.FAILURE, false, Result.FAILURE, '[']);
  assert.ok(host.take().includes('Log: Call refused, made from inside a host call: SetContext'));
  sdk.close();
});

test('an exception from a host call inside a refused call comes out there', () => {
  const host = new RecordingHost();
  const sdk = new experimentation.Sdk(host);
  const inner = new HostError('inner');
  const caught = [];
  host.hook = (method) => {
    if (method !== 'performAction') return;
    host.hook = null;
    host.throwFrom.set('log', inner);
    try {
      sdk.setContext('c');  // refused: its log line throws
    } catch (error) {
      caught.push(error);
    }
    host.throwFrom.clear();
  };
  // The outer call is not disturbed by what the inner one threw.
  assert.equal(sdk.handleResponse(simpleResponse('e', 'c')), Result.SUCCESS);
  assert.deepEqual(caught, [inner]);
  sdk.close();
});

test('close() from inside a host call takes effect when the call returns', () => {
  const host = new RecordingHost();
  const sdk = new experimentation.Sdk(host);
  host.hook = (method) => {
    if (method === 'performAction') sdk.close();
  };
  // The callbacks stay registered while the call goes on, and are unregistered after.
  assert.equal(sdk.handleResponse(simpleResponse('e', 'c')), Result.SUCCESS);
  assert.equal(sdk.closed, true);
  assert.equal(sdk._callbacks, null);
});

test('a create that fails without a host exception says why', () => {
  // A callback that fails and leaves no exception of the host's behind: only the library can tell
  // which one it was, and how.
  const {library, prototypes, koffi} = require('../lib/library');
  const lib = library();
  const create = lib.sdk_create;
  const failing = koffi.register(() => 7, koffi.pointer(prototypes.get_feature_flags));
  lib.sdk_create = (host, config, out) => create({...host, get_feature_flags: failing}, config, out);
  try {
    assert.throws(() => new experimentation.Sdk(new RecordingHost()), (error) =>
      error instanceof ExperimentationError && error.code === 'E_HOST' &&
      error.message === 'the host\'s get_feature_flags callback returned 7 during construction');
  } finally {
    lib.sdk_create = create;
    koffi.unregister(failing);
  }
});

test('callbacks are unregistered at close(), so that SDKs do not use up koffi\'s slots', () => {
  // koffi has 8192 slots for registered callbacks; each SDK holds seven while it is open.
  for (let i = 0; i < 1300; ++i) new experimentation.Sdk(new RecordingHost()).close();
  const host = new RecordingHost();
  host.throwFrom.set('getAccessToken', new HostError('create fails'));
  for (let i = 0; i < 1300; ++i) assert.throws(() => new experimentation.Sdk(host), HostError);
});

test('a configuration that cannot cross costs no koffi slots, and one that can crosses byte for byte', () => {
  // More refusals than koffi has slots (8192) for the seven callbacks a create registers.
  const bad = [['guid', 'g\0'], ['appId', 7], ['databaseNameSuffix', null]];
  for (let i = 0; i < 9000; ++i) {
    const host = new RecordingHost();
    const [property, value] = bad[i % bad.length];
    host[property] = value;
    assert.throws(() => new experimentation.Sdk(host), TypeError);
  }
  // koffi refusing the arguments itself, before the library sees the callbacks.
  const lib = require('../lib/library').library();
  const create = lib.sdk_create;
  lib.sdk_create = () => {
    throw new TypeError('refused by koffi');
  };
  try {
    for (let i = 0; i < 1300; ++i) assert.throws(() => new experimentation.Sdk(new RecordingHost()), /by koffi/);
  } finally {
    lib.sdk_create = create;
  }
  const host = new RecordingHost();
  host.appId = 'a\udcff';  // the byte 0xff, which is not UTF-8
  const sdk = new experimentation.Sdk(host);
  assert.match(host.take().find((line) => line.startsWith('Command: InitExp')), /"AppId":"a\udcff"/);
  assert.equal(sdk.handleResponse(simpleResponse('e', 'c')), Result.SUCCESS);
  sdk.close();
});

test('the binding refuses what cannot cross', () => {
  const host = new RecordingHost();
  const sdk = new experimentation.Sdk(host);
  assert.throws(() => sdk.handleResponse('{"SM_ID":"a\0"}'), /NUL/);
  assert.throws(() => sdk.setContext(3), TypeError);
  assert.throws(() => sdk.reportEvent('s', undefined), TypeError);
  assert.match(host.take().at(-1), /^Command: InitExp/);  // nothing crossed
  sdk.close();
  sdk.close();
  assert.throws(() => sdk.setContext('c'), /closed/);
  assert.throws(() => sdk.describe(), /closed/);

  const withNul = new RecordingHost();
  withNul.guid = 'g\0';
  assert.throws(() => new experimentation.Sdk(withNul), /guid/);
  assert.throws(() => new experimentation.Sdk(), TypeError);
});

test('statuses beyond Success and Failure are ExperimentationErrors with the library\'s reason', () => {
  const sdk = new experimentation.Sdk(new RecordingHost());
  sdk.invalidate('');
  const reason = sdk.lastError();
  for (const [status, code] of [[-3, 'E_NO_MEMORY'], [-5, 'E_INTERNAL'], [-1, 'E_INVALID_ARGUMENT']]) {
    sdk._lib = {...sdk._lib, sdk_save_user_data: () => status, sdk_last_error: sdk._lib.sdk_last_error};
    assert.throws(() => sdk.saveUserData(), (error) =>
      error instanceof ExperimentationError && error.code === code && error.message === reason);
  }
  sdk._lib = {...sdk._lib, sdk_save_user_data: () => -4};
  assert.equal(sdk.saveUserData(), Result.FAILURE);  // a call from inside a host call
});
