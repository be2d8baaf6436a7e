// The functions of experimentation.h: each one a thin frame around the C++ operation of the same
// meaning.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include <boost/make_shared.hpp>

#include "capi/boundary.h"
#include "capi/c_host.h"
#include "capi/sdk_handle.h"
#include "experimentation/ExperimentationSDK.h"
#include "experimentation/experimentation.h"

using experimentation::Error;
using experimentation::ExperimentationSDK;
using experimentation::capi::CHost;
using experimentation::capi::HostCallbackFailed;
using experimentation::capi::ReadText;
using experimentation::capi::RefuseArgument;
using experimentation::capi::RunOperation;
using experimentation::capi::UserDataLease;

namespace {

constexpr experimentation_status kOk = EXPERIMENTATION_OK;

// A C host's flags reach the class as they are: the C header's bits are the class's.
static_assert(EXPERIMENTATION_FEATURE_PERSISTENCE == experimentation::kFeaturePersistence, "bit 1");
static_assert(EXPERIMENTATION_FEATURE_CONTENT_CACHING == experimentation::kFeatureContentCaching, "bit 2");
static_assert(EXPERIMENTATION_FEATURE_ENFORCE_COUNT_LIMITS == experimentation::kFeatureEnforceCountLimits,
              "bit 4");
static_assert(EXPERIMENTATION_FEATURE_SERVICE_ENDPOINTS == experimentation::kFeatureServiceEndpoints,
              "bit 8");

// The sizes of the structs' first version: a host never compiled anything smaller. Later versions
// only append, so these stay as they are when the structs grow.
constexpr std::size_t kHostSizeV1 =
    offsetof(experimentation_host, release) + sizeof(experimentation_host::release);
constexpr std::size_t kConfigSizeV1 = offsetof(experimentation_host_config, database_name_suffix) +
                                      sizeof(experimentation_host_config::database_name_suffix);

// A struct as the host compiled it, in this library's version: members the host's version lacks
// are zero, members beyond this version are not read.
template <typename Struct>
Struct CopyVersioned(const Struct& given) {
    Struct copy;
    std::memset(&copy, 0, sizeof copy);
    std::memcpy(&copy, &given, std::min<std::size_t>(given.struct_size, sizeof copy));
    return copy;
}

bool HasEveryCallback(const experimentation_host& host) {
    return host.send_extension_command != nullptr && host.get_database_directory != nullptr &&
           host.perform_action != nullptr && host.log != nullptr && host.get_access_token != nullptr &&
           host.get_feature_flags != nullptr;
}

experimentation_status ToStatus(Error error) {
    return error == experimentation::Success ? kOk : experimentation_status{EXPERIMENTATION_FAILURE};
}

// The body of an operation that takes one SMID.
template <typename Call>
experimentation_status WithSmid(experimentation_sdk* sdk, const char* operation, const char* smid,
                                std::size_t length, Call call) {
    return RunOperation(sdk, operation, [&](experimentation_sdk& handle) {
        std::string text;
        if (!ReadText(smid, length, text)) return RefuseArgument(handle, operation, "smid is null");
        return call(*handle.sdk, text);
    });
}

}  // namespace

extern "C" {

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_text_set(experimentation_text* out, const char* bytes, size_t length) {
    if (out == nullptr || (bytes == nullptr && length != 0)) return EXPERIMENTATION_E_INVALID_ARGUMENT;
    try {
        if (bytes == nullptr) {
            out->value.clear();
        } else {
            out->value.assign(bytes, length == EXPERIMENTATION_NUL_TERMINATED ? std::strlen(bytes) : length);
        }
        return EXPERIMENTATION_OK;
    } catch (...) {
        return EXPERIMENTATION_E_NO_MEMORY;
    }
}

EXPERIMENTATION_C_API uint32_t EXPERIMENTATION_CALL experimentation_abi_version(void) {
    return EXPERIMENTATION_C_ABI_VERSION;
}

EXPERIMENTATION_C_API const char* EXPERIMENTATION_CALL experimentation_version(void) {
    return EXPERIMENTATION_VERSION_TEXT;
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL experimentation_sdk_create(
    const experimentation_host* host, const experimentation_host_config* config, experimentation_sdk** sdk) {
    if (sdk != nullptr) *sdk = nullptr;
    // A struct too small to hold release cannot be read at all, release included.
    if (host == nullptr || host->struct_size < kHostSizeV1) return EXPERIMENTATION_E_INVALID_ARGUMENT;
    const experimentation_host callbacks = CopyVersioned(*host);
    // From here on every way out releases user_data exactly once: through this lease, or through
    // the CHost it moves into.
    UserDataLease lease(callbacks.release, callbacks.user_data);
    if (sdk == nullptr || config == nullptr || config->struct_size < kConfigSizeV1 ||
        !HasEveryCallback(callbacks))
        return EXPERIMENTATION_E_INVALID_ARGUMENT;
    const experimentation_host_config settings = CopyVersioned(*config);
    try {
        auto handle = std::make_unique<experimentation_sdk>();
        handle->host = boost::make_shared<CHost>(std::move(lease), callbacks, settings);
        handle->sdk = std::make_unique<ExperimentationSDK>(handle->host);
        *sdk = handle.release();
        return EXPERIMENTATION_OK;
    } catch (const HostCallbackFailed&) {
        return EXPERIMENTATION_E_HOST;
    } catch (const std::bad_alloc&) {
        return EXPERIMENTATION_E_NO_MEMORY;
    } catch (...) {
        return EXPERIMENTATION_E_INTERNAL;
    }
}

EXPERIMENTATION_C_API void EXPERIMENTATION_CALL experimentation_sdk_destroy(experimentation_sdk* sdk) {
    if (sdk == nullptr) return;
    // From inside a callback the operation in progress still uses the handle: it goes when that
    // operation returns.
    if (sdk->busy) {
        sdk->destroyRequested = true;
        return;
    }
    delete sdk;
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_handle_response(experimentation_sdk* sdk, const char* response, int32_t from_store) {
    return RunOperation(sdk, "experimentation_sdk_handle_response", [&](experimentation_sdk& handle) {
        return ToStatus(handle.sdk->HandleExpResponse(response, from_store != 0));
    });
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_set_context(experimentation_sdk* sdk, const char* context, size_t context_length) {
    const char* operation = "experimentation_sdk_set_context";
    return RunOperation(sdk, operation, [&](experimentation_sdk& handle) {
        std::string text;
        if (!ReadText(context, context_length, text))
            return RefuseArgument(handle, operation, "context is null");
        return ToStatus(handle.sdk->SetContext(text));
    });
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL experimentation_sdk_report_event(
    experimentation_sdk* sdk, const char* smid, size_t smid_length, const char* event, size_t event_length,
    const char* text, size_t text_length) {
    const char* operation = "experimentation_sdk_report_event";
    return RunOperation(sdk, operation, [&](experimentation_sdk& handle) {
        std::string smidText, eventText, accompanying;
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
    if (valid != nullptr) *valid = 0;
    return RunOperation(sdk, operation, [&](experimentation_sdk& handle) {
        std::string text;
        if (valid == nullptr) return RefuseArgument(handle, operation, "valid is null");
        if (!ReadText(smid, smid_length, text)) return RefuseArgument(handle, operation, "smid is null");
        *valid = handle.sdk->IsExpValidInSession(text) ? 1 : 0;
        return kOk;
    });
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_invalidate(experimentation_sdk* sdk, const char* smid, size_t smid_length) {
    return WithSmid(sdk, "experimentation_sdk_invalidate", smid, smid_length,
                    [](ExperimentationSDK& object, const std::string& text) {
                        return ToStatus(object.ExpInvalidate(text));
                    });
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_invalidate_in_session(experimentation_sdk* sdk, const char* smid, size_t smid_length) {
    return WithSmid(sdk, "experimentation_sdk_invalidate_in_session", smid, smid_length,
                    [](ExperimentationSDK& object, const std::string& text) {
                        return ToStatus(object.ExpInvalidateInSession(text));
                    });
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_list_response(experimentation_sdk* sdk, const char* list) {
    return RunOperation(sdk, "experimentation_sdk_list_response", [&](experimentation_sdk& handle) {
        return ToStatus(handle.sdk->SMIDListResponse(list));
    });
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_download_complete(experimentation_sdk* sdk, const char* notification) {
    return RunOperation(sdk, "experimentation_sdk_download_complete", [&](experimentation_sdk& handle) {
        return ToStatus(handle.sdk->FileDownloadCompleteNotification(notification));
    });
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_save_user_data(experimentation_sdk* sdk) {
    return RunOperation(sdk, "experimentation_sdk_save_user_data",
                        [](experimentation_sdk& handle) { return ToStatus(handle.sdk->SaveUserData()); });
}

EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_set_invalidate_experience(experimentation_sdk* sdk, int32_t value) {
    return RunOperation(sdk, "experimentation_sdk_set_invalidate_experience",
                        [&](experimentation_sdk& handle) {
                            return ToStatus(handle.sdk->SetInvalidateExperience(value != 0));
                        });
}

// Not through RunOperation: read-only and without callbacks, it is allowed inside a callback.
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL experimentation_sdk_describe(
    experimentation_sdk* sdk, const char* smid, size_t smid_length, char** json, size_t* length) {
    const char* operation = "experimentation_sdk_describe";
    if (json != nullptr) *json = nullptr;
    if (length != nullptr) *length = 0;
    if (sdk == nullptr) return EXPERIMENTATION_E_INVALID_ARGUMENT;
    if (json == nullptr) return RefuseArgument(*sdk, operation, "json is null");
    auto body = [&](experimentation_sdk& handle) {
        std::string text;
        if (!ReadText(smid, smid_length, text)) return RefuseArgument(handle, operation, "smid is null");
        const std::string description = handle.sdk->DescribeExperience(text);
        char* memory = static_cast<char*>(std::malloc(description.size() + 1));
        if (memory == nullptr) throw std::bad_alloc();
        std::memcpy(memory, description.c_str(), description.size() + 1);
        *json = memory;
        if (length != nullptr) *length = description.size();
        return kOk;
    };
    return experimentation::capi::Translate(*sdk, operation, body);
}

EXPERIMENTATION_C_API void EXPERIMENTATION_CALL experimentation_free(void* memory) {
    std::free(memory);
}

EXPERIMENTATION_C_API const char* EXPERIMENTATION_CALL
experimentation_sdk_last_error(const experimentation_sdk* sdk) {
    return sdk != nullptr ? sdk->lastError : "";
}

}  // extern "C"
