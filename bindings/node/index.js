'use strict';
// The experimentation library for Node and Electron hosts, over its C interface.
//
//   const experimentation = require('experimentation');   // or: import * as experimentation from 'experimentation'
//   const sdk = new experimentation.Sdk(new MyHost());
//   sdk.handleResponse(responseText);
//   sdk.setContext('settings-page');
//   sdk.saveUserData();
//   sdk.close();
//
// The shared library is found through the environment variable EXPERIMENTATION_LIBRARY, then beside
// this package, then in its prebuilds/<platform>-<arch> folder (where the npm package has it), then
// the system's loader path.
const host = require('./lib/host');
const {Sdk, Result, ExperimentationError} = require('./lib/sdk');
const {library} = require('./lib/library');

// The loaded library's version, as "0.1.0".
function libraryVersion() {
  return library().version();
}

module.exports = {
  Host: host.Host,
  Sdk,
  Result,
  ExperimentationError,
  FEATURE_PERSISTENCE: host.FEATURE_PERSISTENCE,
  FEATURE_CONTENT_CACHING: host.FEATURE_CONTENT_CACHING,
  FEATURE_ENFORCE_COUNT_LIMITS: host.FEATURE_ENFORCE_COUNT_LIMITS,
  FEATURE_SERVICE_ENDPOINTS: host.FEATURE_SERVICE_ENDPOINTS,
  libraryVersion,
};
// The former name of Result, kept for hosts written against it; not enumerated, so that spreading
// or destructuring the module does not shadow the global Error.
Object.defineProperty(module.exports, 'Error', {value: Result, enumerable: false});
