// The same host through require(): the CommonJS entry point.
const {Host, Sdk, Result, libraryVersion} = require('experimentation');

class MyHost extends Host {
  getDatabaseDirectory() { return ''; }  // no persistence: no database is opened
  performAction(action, text) { console.log('action', action); }
}
const sdk = new Sdk(new MyHost());
const response = '{"SM_ID":"tip","SM_Version":1,"SM_Type":0,"AG":{"hi":{"say":"hi"}},' +
                 '"EventActionMap":{"sm_init":["hi"]}}';
if (sdk.handleResponse(response) !== Result.SUCCESS) process.exit(1);
sdk.close();
console.log('library', libraryVersion());
