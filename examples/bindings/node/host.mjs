// A complete Node host as an ES module: one session on a database in a temporary folder.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {Host, Sdk, Result, FEATURE_PERSISTENCE, FEATURE_ENFORCE_COUNT_LIMITS} from 'experimentation';

class MyHost extends Host {
  constructor(folder) {
    super();
    this.guid = '5b0c8e62-4f1d-4a57-9d3e-0123456789ab';
    this.appId = 'MyApp';
    this.databaseNameSuffix = 'experiences.db';
    this.folder = folder;
  }
  sendExtensionCommand(extensionId, command, payload) { console.log('command', command, payload); }
  getDatabaseDirectory() { return this.folder + path.sep; }  // with its trailing separator
  performAction(action, text) { console.log('action', action, 'with', JSON.stringify(text)); }
  log(line) { console.error(line); }
  getAccessToken() { return 'token'; }
  getFeatureFlags() { return FEATURE_PERSISTENCE | FEATURE_ENFORCE_COUNT_LIMITS; }
}

const response = '{"SM_ID":"tip","SM_Version":1,"SM_Type":0,"AGE":["settings-page"],' +
                 '"AG":{"tip":{"type":"toast","text":"Try dark mode"}},"EventActionMap":{"sm_end":["tip"]}}';
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'experimentation-'));
const sdk = new Sdk(new MyHost(folder));  // sends "InitExp", loads the stored experiences
try {
  if (sdk.handleResponse(response) !== Result.SUCCESS) console.error('refused:', sdk.lastError());
  sdk.setContext('settings-page');
  console.log(sdk.describe('tip'));
  sdk.saveUserData();
} finally {
  sdk.close();
  fs.rmSync(folder, {recursive: true});
}
