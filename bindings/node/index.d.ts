// The types of the experimentation package, for TypeScript hosts (checked with tsc --strict).

/** The bits of Host.getFeatureFlags: the C header's EXPERIMENTATION_FEATURE_* values. */
export declare const FEATURE_PERSISTENCE: 1;
export declare const FEATURE_CONTENT_CACHING: 2;
export declare const FEATURE_ENFORCE_COUNT_LIMITS: 4;
export declare const FEATURE_SERVICE_ENDPOINTS: 8;

/** The result of every operation but isValidInSession and describe. */
export declare const Result: Readonly<{SUCCESS: 0; FAILURE: 1}>;
export type Result = 0 | 1;

/** A text argument: a string (UTF-8; \udc80-\udcff stand for bytes that are not UTF-8) or the bytes. */
export type Text = string | Uint8Array;

/**
 * What the library reports beyond Success and Failure: code "E_NO_MEMORY", "E_INTERNAL",
 * "E_INVALID_ARGUMENT" or "E_HOST", with the library's reason as the message.
 */
export declare class ExperimentationError extends Error {
  readonly status: number;
  readonly code: string;
  constructor(message: string, status: number);
}

/**
 * The host's side of the contract: extend it and override what the application needs. The library
 * calls the methods synchronously, during the Sdk call in progress, and reads the properties once,
 * when the Sdk is created.
 */
export declare class Host {
  guid: string;
  appId: string;
  clientDomain: string;
  korvelUrl: string;
  proxyUrl: string;
  userName: string;
  passWord: string;
  productLanguage: string;
  productVersion: string;
  databaseNameSuffix: string;
  /** "InitExp", "CacheExp", "DownloadFile", "DeleteExp" with their JSON payload; the result is ignored. */
  sendExtensionCommand(extensionId: string, command: string, payload: string): unknown;
  /** The prefix of the database file name, ending in its separator. */
  getDatabaseDirectory(): string;
  /** An action as compact JSON, with the text its event came with. */
  performAction(action: string, text: string): void;
  /** One diagnostic line, without a line terminator. */
  log(line: string): void;
  getAccessToken(): string;
  /** The FEATURE_* bits, asked anew at each use. */
  getFeatureFlags(): number;
}

/**
 * The experimentation SDK for one host. One object is used by one thread at a time; separate
 * objects are independent. A forgotten close() is done when the object is collected.
 */
export declare class Sdk {
  constructor(host: Host);
  handleResponse(text: Text | null, fromStore?: boolean): Result;
  setContext(context: Text): Result;
  reportEvent(smid: Text, event: Text, text?: Text): Result;
  isValidInSession(smid: Text): boolean;
  invalidate(smid: Text): Result;
  invalidateInSession(smid: Text): Result;
  listResponse(text: Text | null): Result;
  downloadComplete(text: Text | null): Result;
  saveUserData(): Result;
  setInvalidateExperience(value: boolean): Result;
  /** Compact JSON describing the experience ("" for every experience taken in during this run). */
  describe(smid?: Text): string;
  /** Why the last call did not succeed ("" after a success). */
  lastError(): string;
  /** Destroys the SDK; closing twice does nothing. */
  close(): void;
  readonly closed: boolean;
}

/** The loaded library's version, as "0.1.0". */
export declare function libraryVersion(): string;
