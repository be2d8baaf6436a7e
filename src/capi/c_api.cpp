// The functions of experimentation.h: each one a thin frame around the C++ operation of the same
// meaning.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include <boost/make_shared.hpp>

#include "capi/boundary.h"
#include "capi/c_host.h"
#include "capi/create_error.h"
#include "capi/sdk_handle.h"
#include "experimentation/ExperimentationSDK.h"
#include "experimentation/experimentation.h"

using experimentation::CallGate;
using experimentation::Error;
using experimentation::ExperimentationSDK;
using experimentation::capi::CHost;
using experimentation::capi::ClearCreateError;
using experimentation::capi::HandleScope;
using experimentation::capi::HostCallbackFailed;
using experimentation::capi::ReadText;
using experimentation::capi::RecordCreateError;
using experimentation::capi::RefuseArgument;
using experimentation::capi::RunCFunction;
using experimentation::capi::UserDataLease;

namespace {

// Lambdas below return this beside RefuseArgument's result, and a deduced return type needs both
// to be of exactly one type, so the constant is declared as experimentation_status.
constexpr experimentation_status kOk = EXPERIMENTATION_OK;

// A C host's flags reach the class as they are: the C header's bits are the class's.
static_assert(EXPERIMENTATION_FEATURE_PERSISTENCE == experimentation::kFeaturePersistence, "bit 1");
// CHost::GetFeatureFlags hands on the callback's number without mapping it bit by bit, so a value
// changed on one side only has to stop the build here.
static_assert(EXPERIMENTATION_FEATURE_CONTENT_CACHING == experimentation::kFeatureContentCaching, "bit 2");
static_assert(EXPERIMENTATION_FEATURE_ENFORCE_COUNT_LIMITS == experimentation::kFeatureEnforceCountLimits,
              "bit 4");
static_assert(EXPERIMENTATION_FEATURE_SERVICE_ENDPOINTS == experimentation::kFeatureServiceEndpoints,
              "bit 8");

// The sizes of the structs' first version: a host never compiled anything smaller. Later versions
// only append, so these stay as they are when the structs grow.
constexpr std::size_t kHostSizeV1 =
    offsetof(experimentation_host, release) + sizeof(experimentation_host::release);
// Measured to the end of the last first-version member rather than with sizeof the struct, which
// would grow with each appended member and turn away hosts compiled earlier.
constexpr std::size_t kConfigSizeV1 = offsetof(experimentation_host_config, database_name_suffix) +
                                      sizeof(experimentation_host_config::database_name_suffix);

// A struct as the host compiled it, in this library's version: members the host's version lacks
// are zero, members beyond this version are not read.
template <typename Struct>
Struct CopyVersioned(const Struct& given) {
    // The caller must have checked struct_size against the first version's size before this runs;
    // nothing here looks for a lower limit.
    Struct copy;
    std::memset(&copy, 0, sizeof copy);
    // The smaller size wins. If the host states 96 bytes and this version has 120, 96 are copied
    // and the last 24 stay zero; if it states 150, only 120 are read.
    std::memcpy(&copy, &given, std::min<std::size_t>(given.struct_size, sizeof copy));
    return copy;
}

// The first callback the host lacks (release may be null); nullptr when it has them all.
const char* MissingCallback(const experimentation_host& host) {
    // CHost calls these pointers without testing them, so this check is what keeps a null one from
    // being called. A callback that becomes required needs a line here too. Only the first one
    // missing is named.
    if (host.send_extension_command == nullptr) return "send_extension_command";
    if (host.get_database_directory == nullptr) return "get_database_directory";
    if (host.perform_action == nullptr) return "perform_action";
    if (host.log == nullptr) return "log";
    if (host.get_access_token == nullptr) return "get_access_token";
    if (host.get_feature_flags == nullptr) return "get_feature_flags";
    return nullptr;
}

// A struct_size below the first version's, as the create's reason.
experimentation_status RefuseStructSize(const char* name, std::uint32_t given, std::size_t smallest) {
    // The casts match %lu, because uint32_t and size_t have different widths on different
    // platforms and a variadic call converts neither to the type the format expects.
    RecordCreateError("%s->struct_size is %lu, smaller than the first version's %lu", name,
                      static_cast<unsigned long>(given), static_cast<unsigned long>(smallest));
    return EXPERIMENTATION_E_INVALID_ARGUMENT;
}

experimentation_status RefuseCreate(const char* why) {
    // The reason is passed as an argument and not as the format, so a percent sign in it is
    // printed as it stands.
    RecordCreateError("%s", why);
    return EXPERIMENTATION_E_INVALID_ARGUMENT;
}

// Every Error other than Success becomes the one status EXPERIMENTATION_FAILURE, so a C caller
// cannot tell the C++ error values apart by status.
experimentation_status ToStatus(Error error) {
    return error == experimentation::Success ? kOk : experimentation_status{EXPERIMENTATION_FAILURE};
}

// The body of an operation that takes one SMID.
template <typename Call>
experimentation_status WithSmid(experimentation_sdk* sdk, const char* function, const char* operation,
                                const char* smid, std::size_t length, Call call) {
    // The SMID is read inside the body, where a handle is at hand to record the refusal on. The
    // call gets the C++ object and the text only after the reading succeeded.
    return RunCFunction(sdk, function, operation, [&](experimentation_sdk& handle) {
        std::string text;
        if (!ReadText(smid, length, text)) return RefuseArgument(handle, function, "smid is null");
        return call(*handle.sdk, text);
    });
}

}  // namespace

extern "C" {

// A host callback uses this to fill the answer it was handed, for example by
// CHost::GetDatabaseDirectory. It replaces the earlier value, so the last successful set counts.
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_text_set(experimentation_text* out, const char* bytes, size_t length) {
    // Null bytes are accepted only with length 0, which means an empty text. A refusal leaves the
    // value as it was.
    if (out == nullptr || (bytes == nullptr && length != 0)) return EXPERIMENTATION_E_INVALID_ARGUMENT;
    try {
        // Only length 0 gets here with null bytes, so there is nothing to copy.
        if (bytes == nullptr) {
            out->value.clear();
        } else {
            // With the marker, "abc" is measured as 3 bytes. An explicit length is taken
            // literally, so bytes after an embedded NUL are kept.
            out->value.assign(bytes, length == EXPERIMENTATION_NUL_TERMINATED ? std::strlen(bytes) : length);
        }
        return EXPERIMENTATION_OK;
    } catch (...) {
        // The caller is a C callback, so no exception may leave this function.
        return EXPERIMENTATION_E_NO_MEMORY;
    }
}

// The number is compiled into the library, so a host built with another header can notice the
// difference at run time.
EXPERIMENTATION_C_API uint32_t EXPERIMENTATION_CALL experimentation_abi_version(void) {
    return EXPERIMENTATION_C_ABI_VERSION;
}

EXPERIMENTATION_C_API const char* EXPERIMENTATION_CALL experimentation_version(void) {
    return EXPERIMENTATION_VERSION_TEXT;
}

// Works in a fixed order: clear the outputs, copy the callbacks, take charge of user_data, check
// the remaining arguments, then build the host and the SDK object. The caller's pointer is set
// only once both exist, so a failed create leaves it null and its reason in the thread's create
// error.
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL experimentation_sdk_create(
    const experimentation_host* host, const experimentation_host_config* config, experimentation_sdk** sdk) {
    // Done before any check, so that every failing path leaves the caller with a null handle.
    if (sdk != nullptr) *sdk = nullptr;
    ClearCreateError();
    // A struct too small to hold release cannot be read at all, release included.
    if (host == nullptr) return RefuseCreate("host is null");
    // On this return and the one above, release is not called and user_data stays with the host.
    // The refusals after the lease do call it.
    if (host->struct_size < kHostSizeV1) return RefuseStructSize("host", host->struct_size, kHostSizeV1);
    const experimentation_host callbacks = CopyVersioned(*host);
    // From here on every way out releases user_data exactly once: through this lease, or through
    // the CHost it moves into.
    UserDataLease lease(callbacks.release, callbacks.user_data);
    // Checked only after the lease exists, although it could be seen earlier, so that this refusal
    // releases user_data like the later ones.
    if (sdk == nullptr) return RefuseCreate("sdk is null");
    if (config == nullptr) return RefuseCreate("config is null");
    if (config->struct_size < kConfigSizeV1)
        return RefuseStructSize("config", config->struct_size, kConfigSizeV1);
    // Tests the copy and not the host's struct, since the copy is what CHost will call.
    if (const char* missing = MissingCallback(callbacks)) {
        RecordCreateError("the host's %s callback is null", missing);
        return EXPERIMENTATION_E_INVALID_ARGUMENT;
    }
    // Only the struct is copied here; its text pointers still lead to the host's memory until
    // CHost's constructor copies the texts.
    const experimentation_host_config settings = CopyVersioned(*config);
    try {
        auto handle = std::make_unique<experimentation_sdk>();
        // If the allocation fails before CHost's constructor runs, the local lease still holds
        // user_data and releases it. Once the lease has moved, the local one is empty and CHost's
        // member does so, even when the constructor throws later.
        handle->host = boost::make_shared<CHost>(std::move(lease), callbacks, settings);
        // The constructor may call the host, so a callback's failure can surface here. Unwinding
        // then destroys the half-built handle and with it the CHost, before a handler below runs.
        handle->sdk = std::make_unique<ExperimentationSDK>(handle->host);
        *sdk = handle.release();
        return EXPERIMENTATION_OK;
    } catch (const HostCallbackFailed& failure) {
        // HostCallbackFailed does not derive from std::exception, so without its own handler it
        // would end in the last one and lose the callback's name and result.
        RecordCreateError("the host's %s callback returned %d during construction", failure.callback,
                          static_cast<int>(failure.result));
        return EXPERIMENTATION_E_HOST;
    } catch (const std::bad_alloc&) {
        // Must stand before the std::exception handler, which would catch bad_alloc too. Recording
        // works without memory because it writes to a fixed buffer.
        RecordCreateError("out of memory during construction");
        return EXPERIMENTATION_E_NO_MEMORY;
    } catch (const std::exception& exception) {
        RecordCreateError("%s", exception.what());
        return EXPERIMENTATION_E_INTERNAL;
    } catch (...) {
        // The last stop for anything else thrown: a C caller has no means to handle a C++
        // exception.
        RecordCreateError("an exception of an unknown type reached the C interface during construction");
        return EXPERIMENTATION_E_INTERNAL;
    }
}

// When RequestClose returns true no call is using the handle and it is deleted here; otherwise the
// deletion falls to the call in progress. Either way the caller must not use the pointer again.
EXPERIMENTATION_C_API void EXPERIMENTATION_CALL experimentation_sdk_destroy(experimentation_sdk* sdk) {
    // Destroying null does nothing, so a host may pass on the result of a failed create.
    if (sdk == nullptr) return;
    // From inside a callback, or from another thread while a call is in progress, that call still
    // uses the handle: it goes when the call returns.
    if (sdk->gate.RequestClose()) delete sdk;
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_handle_response(experimentation_sdk* sdk, const char* response, int32_t from_store) {
    return RunCFunction(sdk, "experimentation_sdk_handle_response", "HandleExpResponse",
                        [&](experimentation_sdk& handle) {
                            // Any non-zero from_store counts as true. The response pointer is
                            // passed on as given, without ReadText, as it comes with no length.
                            return ToStatus(handle.sdk->HandleExpResponse(response, from_store != 0));
                        });
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_set_context(experimentation_sdk* sdk, const char* context, size_t context_length) {
    const char* operation = "experimentation_sdk_set_context";
    return RunCFunction(sdk, operation, "SetContext", [&](experimentation_sdk& handle) {
        std::string text;
        // A null context is refused before SetContext is called, so the context in force stays.
        if (!ReadText(context, context_length, text))
            return RefuseArgument(handle, operation, "context is null");
        return ToStatus(handle.sdk->SetContext(text));
    });
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL experimentation_sdk_report_event(
    experimentation_sdk* sdk, const char* smid, size_t smid_length, const char* event, size_t event_length,
    const char* text, size_t text_length) {
    const char* operation = "experimentation_sdk_report_event";
    return RunCFunction(sdk, operation, "ReportInternalEvent", [&](experimentation_sdk& handle) {
        std::string smidText, eventText, accompanying;
        // The three texts are read in parameter order and the first unusable one is named. All are
        // read before the SDK is called, so a refused call reports no event.
        if (!ReadText(smid, smid_length, smidText)) return RefuseArgument(handle, operation, "smid is null");
        if (!ReadText(event, event_length, eventText))
            return RefuseArgument(handle, operation, "event is null");
        if (!ReadText(text, text_length, accompanying))
            return RefuseArgument(handle, operation, "text is null");
        return ToStatus(handle.sdk->ReportInternalEvent(smidText, eventText, accompanying));
    });
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL experimentation_sdk_is_valid_in_session(
    experimentation_sdk* sdk, const char* smid, size_t smid_length, int32_t* valid) {
    const char* operation = "experimentation_sdk_is_valid_in_session";
    // Set before anything can fail, so that a caller who ignores the status reads "not valid"
    // after a refused or failed call.
    if (valid != nullptr) *valid = 0;
    return RunCFunction(sdk, operation, "IsExpValidInSession", [&](experimentation_sdk& handle) {
        std::string text;
        // Tested inside the body, and not beside the line above, so that the refusal is recorded
        // on the handle.
        if (valid == nullptr) return RefuseArgument(handle, operation, "valid is null");
        if (!ReadText(smid, smid_length, text)) return RefuseArgument(handle, operation, "smid is null");
        *valid = handle.sdk->IsExpValidInSession(text) ? 1 : 0;
        // An experience that is not valid is an answer and not a failure: the status is success
        // and *valid stays 0.
        return kOk;
    });
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_invalidate(experimentation_sdk* sdk, const char* smid, size_t smid_length) {
    return WithSmid(sdk, "experimentation_sdk_invalidate", "ExpInvalidate", smid, smid_length,
                    [](ExperimentationSDK& object, const std::string& text) {
                        return ToStatus(object.ExpInvalidate(text));
                    });
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_invalidate_in_session(experimentation_sdk* sdk, const char* smid, size_t smid_length) {
    return WithSmid(sdk, "experimentation_sdk_invalidate_in_session", "ExpInvalidateInSession", smid,
                    smid_length, [](ExperimentationSDK& object, const std::string& text) {
                        return ToStatus(object.ExpInvalidateInSession(text));
                    });
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_list_response(experimentation_sdk* sdk, const char* list) {
    return RunCFunction(
        sdk, "experimentation_sdk_list_response", "SMIDListResponse",
        [&](experimentation_sdk& handle) { return ToStatus(handle.sdk->SMIDListResponse(list)); });
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_download_complete(experimentation_sdk* sdk, const char* notification) {
    return RunCFunction(sdk, "experimentation_sdk_download_complete", "FileDownloadCompleteNotification",
                        [&](experimentation_sdk& handle) {
                            return ToStatus(handle.sdk->FileDownloadCompleteNotification(notification));
                        });
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_save_user_data(experimentation_sdk* sdk) {
    return RunCFunction(sdk, "experimentation_sdk_save_user_data", "SaveUserData",
                        [](experimentation_sdk& handle) { return ToStatus(handle.sdk->SaveUserData()); });
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_set_invalidate_experience(experimentation_sdk* sdk, int32_t value) {
    return RunCFunction(sdk, "experimentation_sdk_set_invalidate_experience", "SetInvalidateExperience",
                        [&](experimentation_sdk& handle) {
                            // Any non-zero value counts as true, so 1 and -1 mean the same.
                            return ToStatus(handle.sdk->SetInvalidateExperience(value != 0));
                        });
}

// Not through RunCFunction: read-only and without callbacks, it is allowed inside a callback; beside
// another thread's call it is refused without a line, as it calls the host for nothing.
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL experimentation_sdk_describe(
    experimentation_sdk* sdk, const char* smid, size_t smid_length, char** json, size_t* length) {
    const char* operation = "experimentation_sdk_describe";
    // The outputs are cleared first, so after any failure the caller can pass *json to
    // experimentation_free without harm.
    if (json != nullptr) *json = nullptr;
    if (length != nullptr) *length = 0;
    if (sdk == nullptr) return EXPERIMENTATION_E_INVALID_ARGUMENT;
    const CallGate::Holder holder = sdk->gate.Enter();
    // Returns without touching lastError, which belongs to the call the other thread is making.
    if (holder == CallGate::Holder::AnotherThread) return EXPERIMENTATION_E_BUSY;
    std::optional<HandleScope> scope;
    // Only a call that finds the gate free opens a scope of its own. Inside a callback the outer
    // function on this thread already holds the gate, and this call runs under that hold.
    if (holder == CallGate::Holder::None) scope.emplace(*sdk);
    if (json == nullptr) return RefuseArgument(*sdk, operation, "json is null");
    auto body = [&](experimentation_sdk& handle) {
        std::string text;
        if (!ReadText(smid, smid_length, text)) return RefuseArgument(handle, operation, "smid is null");
        const std::string description = handle.sdk->DescribeExperience(text);
        // Taken with malloc because experimentation_free gives it back with free. The extra byte
        // is for the NUL: a description of 2 bytes takes 3, and *length reports 2.
        char* memory = static_cast<char*>(std::malloc(description.size() + 1));
        // Thrown rather than returned, so that a failed malloc takes the same way through
        // Translate as a failed allocation in C++ code.
        if (memory == nullptr) throw std::bad_alloc();
        std::memcpy(memory, description.c_str(), description.size() + 1);
        *json = memory;
        // length is optional, unlike json, since the text is NUL-terminated as well.
        if (length != nullptr) *length = description.size();
        return kOk;
    };
    return experimentation::capi::Translate(*sdk, operation, body);
}

// The host must return the memory here and not to its own free, because the host and the library
// may use different C runtimes. Null is accepted.
EXPERIMENTATION_C_API void EXPERIMENTATION_CALL experimentation_free(void* memory) {
    std::free(memory);
}

// The pointer leads into the handle's own buffer, so a later call can change the text and
// destroying the handle ends it. A host that wants to keep the text must copy it.
EXPERIMENTATION_C_API const char* EXPERIMENTATION_CALL
experimentation_sdk_last_error(const experimentation_sdk* sdk) {
    return sdk != nullptr ? sdk->lastError : "";
}

}  // extern "C"
