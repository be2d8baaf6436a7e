'use strict';
// Whole sessions through the binding: what the host receives, line for line, and what a restart on
// the same folder brings back.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const experimentation = require('..');
const {RecordingHost, simpleResponse, temporaryFolder} = require('./recording_host');

const {Result} = experimentation;
const INIT_EXP =
  'Command: InitExp {"AcessToken":"token","AppId":"app","GUID":"guid","ProductLanguage":"",' +
  '"clientDomain":"debugMode","korvelUrl":"debugMode","passWord":"","productVersion":"","proxyUrl":"",' +
  '"userName":""}';

test('a session runs as the C suite\'s does', (t) => {
  const folder = temporaryFolder(t);
  const flags = experimentation.FEATURE_PERSISTENCE | experimentation.FEATURE_ENFORCE_COUNT_LIMITS;
  const host = new RecordingHost(folder, flags);
  host.recordQueries = true;
  const sdk = new experimentation.Sdk(host);
  assert.deepEqual(host.take(), ['GetFeatureFlags', 'GetFeatureFlags', 'GetAccessToken', INIT_EXP,
                                 'GetDatabaseDirectory', 'GetFeatureFlags']);
  host.recordQueries = false;

  assert.equal(sdk.handleResponse(simpleResponse('exp', 'ctx', ',"PerSessionCount":1')), Result.SUCCESS);
  assert.deepEqual(host.take(), [
    'Log: Data read for SMIDexp', 'Log: Data read from DB?false', 'Log: New entry?true',
    'Log: Fresh config data added', 'Log: New entry added to the database for the SMID',
    'Log: Processing SM_Init for the SMID', 'Action: {"say":"hi exp"} | ']);
  assert.equal(sdk.lastError(), '');

  assert.equal(sdk.reportEvent('exp', 'go', 'with'), Result.SUCCESS);
  assert.deepEqual(host.take(), [
    'Log: Internal Event reported for SMID: expIE: go', 'Log: Processing event for reported event',
    'Action: {"say":"hi exp"} | with', 'Action: {"say":"bye exp"} | with']);
  assert.equal(sdk.setContext('ctx'), Result.SUCCESS);
  assert.deepEqual(host.take(), ['Log: Event triggered for SMID:exp', 'Log: Processing SM_End',
                                 'Action: {"say":"bye exp"} | ']);
  assert.equal(sdk.isValidInSession('exp'), false);  // "PerSessionCount" 1 is used up
  assert.equal(JSON.parse(sdk.describe('exp')).counters.InSessionCount, 1);
  assert.deepEqual(JSON.parse(sdk.describe()).map((d) => d.smid), ['exp']);

  // A refusal is the class's Failure, with the class's log line.
  assert.equal(sdk.handleResponse('[1]'), Result.FAILURE);
  assert.deepEqual(host.take(), ['Log: Response data is not map type']);
  assert.match(sdk.lastError(), /experimentation_sdk_handle_response/);
  assert.equal(sdk.handleResponse(null), Result.FAILURE);
  assert.deepEqual(host.take(), ['Log: Data received from Korvel is empty']);
  assert.equal(sdk.invalidate(''), Result.FAILURE);
  assert.equal(sdk.downloadComplete('{"localPath":"p"}'), Result.FAILURE);
  assert.equal(sdk.downloadComplete('{"href":"u","localPath":"p"}'), Result.SUCCESS);
  assert.deepEqual(host.take(), ['Log: Invalidating SMIDforever']);

  assert.equal(sdk.setInvalidateExperience(true), Result.SUCCESS);
  assert.equal(sdk.setContext('ctx'), Result.SUCCESS);
  assert.deepEqual(host.take(),
                   ['Log: Not processing any event since the user has logged in/out during the sesssion']);
  assert.equal(sdk.setInvalidateExperience(false), Result.SUCCESS);
  assert.equal(sdk.invalidate('exp'), Result.SUCCESS);
  assert.equal(sdk.listResponse('{"exp":1}'), Result.SUCCESS);
  assert.equal(sdk.saveUserData(), Result.SUCCESS);
  assert.equal(sdk.saveUserData(), Result.SUCCESS);
  const inSession = 'Log: Invalidating SMIDexpin the current session';
  assert.deepEqual(host.take(), ['Log: Invalidating SMIDexpforever', inSession]);
  assert.equal(sdk.invalidateInSession('exp'), Result.SUCCESS);
  assert.deepEqual(host.take(), [inSession]);
  sdk.close();
  assert.equal(sdk.closed, true);
  assert.deepEqual(host.take(), []);  // destruction makes no host call
  assert.equal(fs.readdirSync(folder).length, 1);
});

test('a restart on one folder brings back what was stored', (t) => {
  const folder = temporaryFolder(t);
  const flags = experimentation.FEATURE_PERSISTENCE | experimentation.FEATURE_ENFORCE_COUNT_LIMITS;
  let sdk = new experimentation.Sdk(new RecordingHost(folder, flags));
  sdk.handleResponse(simpleResponse('kept', 'k-ctx', ',"TotalSessionsCount":2'));
  sdk.handleResponse(simpleResponse('gone', 'g-ctx'));
  sdk.setContext('k-ctx');
  sdk.setContext('g-ctx');
  sdk.invalidate('gone');
  sdk.saveUserData();
  sdk.close();

  const second = new RecordingHost(folder, flags);
  sdk = new experimentation.Sdk(second);
  const lines = second.take();
  // Both stored experiences are replayed during construction.
  assert.ok(lines.includes('Log: Data read from DB?true'));
  assert.ok(lines.includes('Action: {"say":"hi kept"} | '));
  const described = JSON.parse(sdk.describe('kept'));
  assert.equal(described.fromStore, true);
  assert.equal(described.counters.ExpSessionCount, 1);
  assert.equal(sdk.isValidInSession('kept'), true);
  assert.equal(sdk.isValidInSession('gone'), false);
  assert.equal(sdk.setContext('k-ctx'), Result.SUCCESS);
  assert.deepEqual(second.take(), ['Log: Event triggered for SMID:kept', 'Log: Processing SM_End',
                                   'Action: {"say":"bye kept"} | ']);
  // The total limit passed its test at the start of this session: valid until it ends.
  assert.equal(sdk.isValidInSession('kept'), true);
  sdk.saveUserData();
  sdk.close();

  // "TotalSessionsCount" 2 is used up from the third session on.
  sdk = new experimentation.Sdk(new RecordingHost(folder, flags));
  assert.equal(sdk.isValidInSession('kept'), false);
  sdk.close();
});

test('texts cross exactly both ways', () => {
  const host = new RecordingHost();
  const sdk = new experimentation.Sdk(host);
  // A NUL inside a text that crosses with its length.
  assert.equal(sdk.invalidateInSession('a\0b'), Result.SUCCESS);
  assert.equal(JSON.parse(sdk.describe('a\0b')).smid, 'a\0b');
  assert.equal(JSON.parse(sdk.describe('a')).invalidation.inSession, false);

  const smid = '\u00e9t\u00e9';
  assert.equal(sdk.handleResponse(`{"SM_ID":"${smid}","SM_Version":1,"SM_Type":0,` +
                                  '"AG":{"x":{"t":"\u65e5\u672c"}},"EventActionMap":{"go":["x"]}}'),
               Result.SUCCESS);
  host.take();
  assert.equal(sdk.reportEvent(smid, 'go', 'caf\u00e9 \u{1F600}'), Result.SUCCESS);
  assert.equal(host.take().at(-1), 'Action: {"t":"\u65e5\u672c"} | caf\u00e9 \u{1F600}');
  // A Buffer crosses as its bytes; the host reads them as UTF-8.
  assert.equal(sdk.reportEvent(Buffer.from(smid), 'go', Buffer.from([0x6f, 0x6b])), Result.SUCCESS);
  assert.equal(host.take().at(-1), 'Action: {"t":"\u65e5\u672c"} | ok');
  sdk.close();
});
