'use strict';
// The host's side of the contract: what a Node or Electron application implements.

// The bits of Host.getFeatureFlags.
const FEATURE_PERSISTENCE = 1;
const FEATURE_CONTENT_CACHING = 2;
const FEATURE_ENFORCE_COUNT_LIMITS = 4;
const FEATURE_SERVICE_ENDPOINTS = 8;

// Extend it and override the methods the application needs. The library calls them synchronously,
// on the thread of the Sdk call in progress, and reads the properties once, when the Sdk is
// created. Texts are strings (UTF-8). An exception thrown here leaves the Sdk call that made the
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

module.exports = {
  Host, FEATURE_PERSISTENCE, FEATURE_CONTENT_CACHING, FEATURE_ENFORCE_COUNT_LIMITS, FEATURE_SERVICE_ENDPOINTS,
};
