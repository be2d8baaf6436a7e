'use strict';
// The fake host of the Node tests: records every call the library makes, one line each, as the C
// suite's fake host does, and can throw from a chosen method or run a hook inside one.
const fs = require('fs');
const os = require('os');
const path = require('path');
const experimentation = require('..');

class RecordingHost extends experimentation.Host {
  constructor(directory = '', flags = 0) {
    super();
    this.guid = 'guid';
    this.appId = 'app';
    this.databaseNameSuffix = 'suffix';
    this.directory = directory;
    this.flags = flags;
    this.lines = [];
    this.recordQueries = false;
    this.throwFrom = new Map();  // method name -> what it throws
    this.hook = null;            // called with the method name at every call
  }

  called(method) {
    if (this.hook !== null) this.hook(method);
    if (this.throwFrom.has(method)) throw this.throwFrom.get(method);
  }

  query(line, method) {
    if (this.recordQueries) this.lines.push(line);
    this.called(method);
  }

  sendExtensionCommand(extensionId, command, payload) {
    if (extensionId !== 'com.zentu.experimentation.extension') throw new Error(`extension ${extensionId}`);
    this.lines.push(`Command: ${command} ${payload}`);
    this.called('sendExtensionCommand');
  }

  getDatabaseDirectory() {
    this.query('GetDatabaseDirectory', 'getDatabaseDirectory');
    return this.directory;
  }

  performAction(action, text) {
    this.lines.push(`Action: ${action} | ${text}`);
    this.called('performAction');
  }

  log(line) {
    this.lines.push(`Log: ${line}`);
    this.called('log');
  }

  getAccessToken() {
    this.query('GetAccessToken', 'getAccessToken');
    return 'token';
  }

  getFeatureFlags() {
    this.query('GetFeatureFlags', 'getFeatureFlags');
    return this.flags;
  }

  take() {
    const lines = this.lines;
    this.lines = [];
    return lines;
  }
}

// An experience whose one-context machine ends on context, with "hello" for "sm_init", "bye" for
// "sm_end" and the event "go" delivering both.
function simpleResponse(smid, context, extra = '') {
  return `{"SM_ID":"${smid}","SM_Version":1,"SM_Type":0,"AGE":["${context}"],` +
         `"AG":{"hello":{"say":"hi ${smid}"},"bye":{"say":"bye ${smid}"}},` +
         `"EventActionMap":{"sm_init":["hello"],"sm_end":["bye"],"go":["hello","bye"]}${extra}}`;
}

// A database directory, with its trailing separator, removed after the test.
function temporaryFolder(t) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'experimentation-node-'));
  t.after(() => fs.rmSync(folder, {recursive: true, force: true}));
  return folder + path.sep;
}

module.exports = {RecordingHost, simpleResponse, temporaryFolder};
