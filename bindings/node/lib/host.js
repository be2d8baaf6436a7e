'use strict';
// The host's side of the contract: what a Node or Electron application implements.

// The bits of Host.getFeatureFlags: the C header's EXPERIMENTATION_FEATURE_* values (a test reads
// them there).
const FEATURE_PERSISTENCE = 1;
const FEATURE_CONTENT_CACHING = 2;
const FEATURE_ENFORCE_COUNT_LIMITS = 4;
const FEATURE_SERVICE_ENDPOINTS = 8;

// Extend it and override the methods the application needs. The library calls them synchronously,
// on the thread of the Sdk call in progress, and reads the properties once, when the Sdk is
// created. Texts are strings (UTF-8; a byte that is not UTF-8 is a lone surrogate \udc80-\udcff,
// which goes back as the same byte). An exception thrown here leaves the Sdk call that made the
// library call it, unchanged.
class Host {
  constructor() {
    this.guid = '';
    this.appId = '';
    this.clientDomain = '';
    this.korvelUrl = '';
    this.proxyUrl = '';
    this.userName = '';
    this.passWord = '';
    this.productLanguage = '';
    this.productVersion = '';
    this.databaseNameSuffix = '';
  }

  // "InitExp", "CacheExp", "DownloadFile", "DeleteExp" with their JSON payload; the result is ignored.
  sendExtensionCommand(extensionId, command, payload) {}

  // The prefix of the database file name, ending in its separator.
  getDatabaseDirectory() {
    return '';
  }

  // An action as compact JSON, with the text its event came with.
  performAction(action, text) {}

  // One diagnostic line, without a line terminator.
  log(line) {}

  getAccessToken() {
    return '';
  }

  // The FEATURE_* bits, asked anew at each use.
  getFeatureFlags() {
    return 0;
  }
}

const HOST_METHODS = ['sendExtensionCommand', 'getDatabaseDirectory', 'performAction', 'log', 'getAccessToken',
                      'getFeatureFlags'];

function folded(name) {
  return name.toLowerCase().replace(/_/g, '');
}

// The methods of host's classes (below Host and Object) whose name looks like one of the six but is
// none of them: the library would never call them (performActions, getFeatureflags, get_access_token).
function misspelledMethods(host) {
  const found = [];
  for (let prototype = Object.getPrototypeOf(host); prototype && prototype !== Host.prototype &&
       prototype !== Object.prototype; prototype = Object.getPrototypeOf(prototype)) {
    for (const name of Object.getOwnPropertyNames(prototype)) {
      if (name === 'constructor' || HOST_METHODS.includes(name) || typeof host[name] !== 'function') continue;
      const meant = HOST_METHODS.find((method) => folded(method) === folded(name) ||
                                      folded(method) + 's' === folded(name) ||
                                      folded(method) === folded(name) + 's');
      if (meant !== undefined) found.push([name, meant]);
    }
  }
  return found;
}

module.exports = {
  Host, misspelledMethods, FEATURE_PERSISTENCE, FEATURE_CONTENT_CACHING, FEATURE_ENFORCE_COUNT_LIMITS, FEATURE_SERVICE_ENDPOINTS,
};
