'use strict';
// Finding and loading the shared library, and the C interface as koffi sees it.
const fs = require('fs');
const path = require('path');
const koffi = require('koffi');

// The C interface version this binding was written against (EXPERIMENTATION_C_ABI_VERSION).
const ABI_VERSION = 1;
const LIBRARY_VARIABLE = 'EXPERIMENTATION_LIBRARY';
const LIBRARY_NAMES = {
  win32: ['experimentation.dll'],
  darwin: ['libexperimentation.0.dylib', 'libexperimentation.dylib'],
}[process.platform] || ['libexperimentation.so.0', 'libexperimentation.so'];

// The callbacks of experimentation_host; EXPERIMENTATION_CALL is cdecl everywhere. Texts arrive as
// pointers, read as bytes (lib/text.js decodes them).
const prototypes = {
  send_extension_command: koffi.proto(
    'int32_t experimentation_send_extension_command(void *user, void *id, void *command, void *payload)'),
  get_database_directory: koffi.proto('int32_t experimentation_get_database_directory(void *user, void *out)'),
  perform_action: koffi.proto(
    'int32_t experimentation_perform_action(void *user, void *action, size_t action_length, void *text, ' +
    'size_t text_length)'),
  log: koffi.proto('int32_t experimentation_log(void *user, void *line, size_t length)'),
  get_access_token: koffi.proto('int32_t experimentation_get_access_token(void *user, void *out)'),
  get_feature_flags: koffi.proto('int32_t experimentation_get_feature_flags(void *user, void *flags)'),
  release: koffi.proto('void experimentation_release(void *user)'),
};

// The two structs are declared by name: the prototypes below and koffi.sizeof() refer to them so.
const callbackFields = {};
for (const [name, prototype] of Object.entries(prototypes)) callbackFields[name] = koffi.pointer(prototype);
koffi.struct('experimentation_host', {
  struct_size: 'uint32_t',
  user_data: 'void *',
  ...callbackFields,
});

// The members of experimentation_host_config after struct_size, in order, with the Host property
// each one comes from.
const CONFIG_MEMBERS = [
  ['guid', 'guid'], ['app_id', 'appId'], ['client_domain', 'clientDomain'], ['korvel_url', 'korvelUrl'],
  ['proxy_url', 'proxyUrl'], ['user_name', 'userName'], ['pass_word', 'passWord'],
  ['product_language', 'productLanguage'], ['product_version', 'productVersion'],
  ['database_name_suffix', 'databaseNameSuffix'],
];
const configFields = {struct_size: 'uint32_t'};
for (const [member] of CONFIG_MEMBERS) configFields[member] = 'const void *';
koffi.struct('experimentation_host_config', configFields);

const FUNCTIONS = [
  'uint32_t experimentation_abi_version()',
  'const char *experimentation_version()',
  'int32_t experimentation_text_set(void *out, const void *bytes, size_t length)',
  'int32_t experimentation_sdk_create(const experimentation_host *host, ' +
    'const experimentation_host_config *config, _Out_ void **sdk)',
  'void *experimentation_last_create_error()',
  'void experimentation_sdk_destroy(void *sdk)',
  'int32_t experimentation_sdk_handle_response(void *sdk, const void *response, int32_t from_store)',
  'int32_t experimentation_sdk_set_context(void *sdk, const void *context, size_t length)',
  'int32_t experimentation_sdk_report_event(void *sdk, const void *smid, size_t smid_length, ' +
    'const void *event, size_t event_length, const void *text, size_t text_length)',
  'int32_t experimentation_sdk_is_valid_in_session(void *sdk, const void *smid, size_t length, ' +
    '_Out_ int32_t *valid)',
  'int32_t experimentation_sdk_invalidate(void *sdk, const void *smid, size_t length)',
  'int32_t experimentation_sdk_invalidate_in_session(void *sdk, const void *smid, size_t length)',
  'int32_t experimentation_sdk_list_response(void *sdk, const void *list)',
  'int32_t experimentation_sdk_download_complete(void *sdk, const void *notification)',
  'int32_t experimentation_sdk_save_user_data(void *sdk)',
  'int32_t experimentation_sdk_set_invalidate_experience(void *sdk, int32_t value)',
  'int32_t experimentation_sdk_describe(void *sdk, const void *smid, size_t smid_length, ' +
    '_Out_ void **json, _Out_ size_t *length)',
  'void experimentation_free(void *memory)',
  'void *experimentation_sdk_last_error(void *sdk)',
];

function declare(handle, file) {
  const library = {};
  for (const prototype of FUNCTIONS) {
    const name = prototype.match(/(experimentation_[a-z_]+)\(/)[1];
    library[name.slice('experimentation_'.length)] = handle.func(prototype);
  }
  const found = library.abi_version();
  if (found !== ABI_VERSION) {
    throw new Error(`${file} has C interface version ${found}; this binding needs version ${ABI_VERSION}`);
  }
  return library;
}

// The library's places in the package: beside it, then the prebuilt folder of this platform
// (prebuilds/linux-x64, prebuilds/win32-x64, ...), where the npm package carries it.
function besidePackage() {
  const packageFolder = path.dirname(__dirname);
  const prebuilt = path.join(packageFolder, 'prebuilds', `${process.platform}-${process.arch}`);
  return [packageFolder, prebuilt].flatMap((folder) => LIBRARY_NAMES.map((name) => path.join(folder, name)));
}

// Loads the library: the file that EXPERIMENTATION_LIBRARY names if it is set, else the first one
// beside the package, else whatever the system's loader finds by name. Throws an Error naming every
// place it looked.
function findAndLoad() {
  const explicit = process.env[LIBRARY_VARIABLE];
  if (explicit) {
    try {
      return declare(koffi.load(explicit), explicit);
    } catch (error) {
      throw new Error(`cannot load the experimentation library that ${LIBRARY_VARIABLE} names (${explicit}): ` +
                      error.message);
    }
  }
  const beside = besidePackage();
  const present = beside.find((file) => fs.existsSync(file));
  if (present) return declare(koffi.load(present), present);
  const reasons = [];
  for (const name of LIBRARY_NAMES) {
    let handle;
    try {
      handle = koffi.load(name);
    } catch (error) {
      reasons.push(error.message);
      continue;
    }
    return declare(handle, name);
  }
  throw new Error(
    `cannot find the experimentation library; looked in 1. the environment variable ${LIBRARY_VARIABLE} ` +
    `(not set), 2. beside the package (${beside.join(', ')}: none exists), 3. the system's loader path ` +
    `(${LIBRARY_NAMES.join(', ')}: ${reasons.join('; ')}). Set ${LIBRARY_VARIABLE} to the library's path, ` +
    'or put the library beside the package.');
}

let loaded = null;

// The loaded library, loaded at the first call.
function library() {
  if (loaded === null) loaded = findAndLoad();
  return loaded;
}

module.exports = {library, prototypes, CONFIG_MEMBERS, koffi};
