'use strict';
// The SDK object over the C interface.
const {library, prototypes, CONFIG_MEMBERS, koffi} = require('./library');
const {misspelledMethods} = require('./host');
const {decode, encode} = require('./text');

const OK = 0;
const FAILURE = 1;
const E_NO_MEMORY = -3;
const E_BUSY = -4;
const STATUS_NAMES = {
  '-1': 'E_INVALID_ARGUMENT', '-2': 'E_HOST', '-3': 'E_NO_MEMORY', '-4': 'E_BUSY', '-5': 'E_INTERNAL',
};

// The result of every operation but isValidInSession and describe.
const Result = Object.freeze({SUCCESS: 0, FAILURE: 1});

// What the library reports beyond Success and Failure: running out of memory (code "E_NO_MEMORY")
// and anything else that reached its C interface, with the library's reason as the message.
class ExperimentationError extends Error {
  constructor(message, status) {
    super(message);
    this.name = 'ExperimentationError';
    this.status = status;
    this.code = STATUS_NAMES[status] || `status ${status}`;
  }
}

// A text argument as the bytes that cross: a string as UTF-8 (escaped bytes as they were), a
// Buffer or Uint8Array as it is.
function toBytes(text, what) {
  if (typeof text === 'string') return encode(text);
  if (text instanceof Uint8Array) return Buffer.from(text.buffer, text.byteOffset, text.byteLength);
  throw new TypeError(`${what} must be a string or a Buffer, not ${text === null ? 'null' : typeof text}`);
}

// A text that crosses NUL-terminated: null and undefined stay null (the library's absent text), and
// a NUL inside it is refused rather than cut there.
function toTerminated(text, what) {
  if (text === null || text === undefined) return null;
  const bytes = toBytes(text, what);
  if (bytes.includes(0)) throw new TypeError(`${what} holds a NUL character`);
  return Buffer.concat([bytes, Buffer.alloc(1)]);
}

function read(pointer, length) {
  const size = Number(length);
  if (size === 0) return '';
  return decode(new Uint8Array(koffi.view(pointer, size)));
}

// A NUL-terminated text of the library's.
function readTerminated(pointer) {
  if (pointer === null) return '';
  return decode(koffi.decode(pointer, 'uint8_t', -1));
}

// What the callbacks need: the host, the exception a host method threw during the call in
// progress and the calls in progress. Nothing in it points back at the Sdk, so that a forgotten Sdk
// can be collected, and its finalizer still finds what it must release.
class Session {
  constructor(lib, host) {
    this.lib = lib;
    this.host = host;
    this.handle = null;
    this.pending = null;
    this.depth = 0;  // library calls in progress, from the outermost one down
    this.released = false;
    // Registered for the SDK's life: the library keeps these function pointers until it releases
    // the host, and they are unregistered once it has and no call is running.
    this.callbacks = this.register();
  }

  // A callback that runs a host method: 0 when it returns, 1 when it throws, with the exception held
  // for the Sdk call to throw again.
  guard(operation) {
    return (...args) => {
      try {
        operation(...args);
        return 0;
      } catch (exception) {
        if (this.pending === null) this.pending = {exception};
        return 1;
      }
    };
  }

  answer(out, text, what) {
    if (typeof text !== 'string') throw new TypeError(`${what} must be a string, not ${typeof text}`);
    const bytes = encode(text);
    if (this.lib.text_set(out, bytes, bytes.length) !== OK) {
      throw new ExperimentationError(`the library could not take ${what}`, E_NO_MEMORY);
    }
  }

  register() {
    const host = this.host;
    const operations = {
      send_extension_command: (user, id, command, payload) =>
        host.sendExtensionCommand(readTerminated(id), readTerminated(command), readTerminated(payload)),
      get_database_directory: (user, out) =>
        this.answer(out, host.getDatabaseDirectory(), 'getDatabaseDirectory()\'s result'),
      perform_action: (user, action, actionLength, text, textLength) =>
        host.performAction(read(action, actionLength), read(text, textLength)),
      log: (user, line, length) => host.log(read(line, length)),
      get_access_token: (user, out) => this.answer(out, host.getAccessToken(), 'getAccessToken()\'s result'),
      get_feature_flags: (user, flags) => {
        const value = host.getFeatureFlags();
        if (!Number.isInteger(value) || value < -(2 ** 31) || value >= 2 ** 31) {
          throw new TypeError(`getFeatureFlags() must return a 32-bit integer, not ${value}`);
        }
        koffi.encode(flags, 'int32_t', value);
      },
    };
    const registered = {};
    for (const [name, operation] of Object.entries(operations)) {
      registered[name] = koffi.register(this.guard(operation), koffi.pointer(prototypes[name]));
    }
    registered.release = koffi.register(() => { this.released = true; }, koffi.pointer(prototypes.release));
    return registered;
  }

  unregisterWhenDone() {
    if (!this.released || this.depth > 0 || this.callbacks === null) return;
    for (const pointer of Object.values(this.callbacks)) koffi.unregister(pointer);
    this.callbacks = null;
  }

  // Runs a library call and throws again an exception that a host method threw meanwhile, whatever
  // the status: a call made from inside a callback restores the outer call's pending exception.
  call(body) {
    const outer = this.pending;
    this.pending = null;
    this.depth += 1;
    let status;
    let raised;
    try {
      status = body();
    } finally {
      raised = this.pending;
      this.pending = outer;
      this.depth -= 1;
      this.unregisterWhenDone();
    }
    if (raised !== null) throw raised.exception;
    return status;
  }

  // Destroys the handle (no host call is made): at close(), or when a forgotten Sdk is collected.
  destroy() {
    if (this.handle === null) return;
    const handle = this.handle;
    this.handle = null;
    this.lib.sdk_destroy(handle);
    this.unregisterWhenDone();
  }
}

// A forgotten close(): the database is closed and the callbacks unregistered when the Sdk is
// collected.
const forgotten = new FinalizationRegistry((session) => session.destroy());

// The experimentation SDK for one host, as the C++ class ExperimentationSDK.
//
// Creating it sends "InitExp" and, with FEATURE_PERSISTENCE, loads the stored experiences before
// the constructor returns. One object is used by one thread at a time; separate objects are
// independent. A call made from inside one of this SDK's own host calls is refused with
// Result.FAILURE (false for isValidInSession) and changes nothing, but describe is allowed there.
// An exception thrown by the host comes out of the call unchanged. close() saves nothing by itself:
// call saveUserData() first, as a C++ host does.
class Sdk {
  constructor(host) {
    if (host === null || typeof host !== 'object') throw new TypeError('new Sdk(host) needs a host object');
    for (const [name, meant] of misspelledMethods(host)) {
      process.emitWarning(`${host.constructor.name}.${name} looks like the host method ${meant}, which the ` +
                          `library calls; it never calls ${name}`, 'ExperimentationWarning');
    }
    this._lib = library();
    // The configuration is checked before any callback is registered: a member that cannot cross
    // must not cost koffi's slots.
    const config = {struct_size: koffi.sizeof('experimentation_host_config')};
    for (const [member, property] of CONFIG_MEMBERS) {
      const value = host[property] === undefined ? '' : host[property];
      if (typeof value !== 'string') throw new TypeError(`host.${property} must be a string`);
      config[member] = toTerminated(value, `host.${property}`);
    }
    const session = new Session(this._lib, host);
    this._session = session;
    const callbacks = {struct_size: koffi.sizeof('experimentation_host'), user_data: null, ...session.callbacks};
    const out = [null];
    let status;
    try {
      status = session.call(() => {
        try {
          return this._lib.sdk_create(callbacks, config, out);
        } catch (error) {
          // koffi refused the arguments before the library saw the callbacks: nothing holds them.
          session.released = true;
          throw error;
        }
      });
    } finally {
      // A failing create has released the host already.
      session.unregisterWhenDone();
    }
    // The reason is kept for this thread until its next create.
    if (status !== OK) {
      this._throw(status, readTerminated(this._lib.last_create_error()) || 'experimentation_sdk_create failed');
    }
    session.handle = out[0];
    forgotten.register(this, session, this);
  }

  get _callbacks() {
    return this._session.callbacks;
  }

  _throw(status, reason) {
    throw new ExperimentationError(reason, status);
  }

  // An operation on the open SDK, its status as a Result value.
  _run(name, ...args) {
    const handle = this._open();
    const status = this._session.call(() => this._lib[name](handle, ...args));
    if (status === OK) return Result.SUCCESS;
    if (status === FAILURE || status === E_BUSY) return Result.FAILURE;
    // E_HOST without an exception of the host's: a callback's answer could not be taken.
    this._throw(status, this.lastError() || `${name} returned ${status}`);
  }

  _open() {
    if (this._session.handle === null) throw new Error('the SDK is closed');
    return this._session.handle;
  }

  // Why the last call did not succeed ("" after a success).
  lastError() {
    const handle = this._session.handle;
    return handle === null ? '' : readTerminated(this._lib.sdk_last_error(handle));
  }

  handleResponse(text, fromStore = false) {
    return this._run('sdk_handle_response', toTerminated(text, 'the response'), fromStore ? 1 : 0);
  }

  setContext(context) {
    const bytes = toBytes(context, 'the context');
    return this._run('sdk_set_context', bytes, bytes.length);
  }

  reportEvent(smid, event, text = '') {
    const smidBytes = toBytes(smid, 'the SMID');
    const eventBytes = toBytes(event, 'the event');
    const textBytes = toBytes(text, 'the text');
    return this._run('sdk_report_event', smidBytes, smidBytes.length, eventBytes, eventBytes.length, textBytes,
                     textBytes.length);
  }

  isValidInSession(smid) {
    const bytes = toBytes(smid, 'the SMID');
    const valid = [0];
    return this._run('sdk_is_valid_in_session', bytes, bytes.length, valid) === Result.SUCCESS && valid[0] !== 0;
  }

  invalidate(smid) {
    const bytes = toBytes(smid, 'the SMID');
    return this._run('sdk_invalidate', bytes, bytes.length);
  }

  invalidateInSession(smid) {
    const bytes = toBytes(smid, 'the SMID');
    return this._run('sdk_invalidate_in_session', bytes, bytes.length);
  }

  listResponse(text) {
    return this._run('sdk_list_response', toTerminated(text, 'the list'));
  }

  downloadComplete(text) {
    return this._run('sdk_download_complete', toTerminated(text, 'the notification'));
  }

  saveUserData() {
    return this._run('sdk_save_user_data');
  }

  setInvalidateExperience(value) {
    return this._run('sdk_set_invalidate_experience', value ? 1 : 0);
  }

  // Compact JSON describing the experience as the library sees it now; "" describes every experience
  // taken in during this run. Read-only, and allowed from inside a host call.
  describe(smid = '') {
    const bytes = toBytes(smid, 'the SMID');
    const json = [null];
    const length = [0];
    const status = this._lib.sdk_describe(this._open(), bytes, bytes.length, json, length);
    try {
      if (status !== OK) this._throw(status, this.lastError());
      return read(json[0], length[0]);
    } finally {
      this._lib.free(json[0]);
    }
  }

  // Destroys the SDK (no host call is made); later calls throw. From inside a host call it takes
  // effect when the call in progress returns. Closing twice does nothing.
  close() {
    forgotten.unregister(this);
    this._session.destroy();
  }

  get closed() {
    return this._session.handle === null;
  }
}

if (typeof Symbol.dispose === 'symbol') {
  Sdk.prototype[Symbol.dispose] = Sdk.prototype.close;
}

module.exports = {Sdk, Result, ExperimentationError};
