// The portable C++ layer: the same AppInterface and ExperimentationSDK as ExperimentationSDK.h,
// built by the host's own compiler over the C interface (experimentation.h) alone, so it works
// with any C++11 compiler and standard library, whatever built the library. A host's source moves
// from the C++ class to this layer by changing its namespace from experimentation to
// experimentation::portable.
//
// What differs from the C++ class is only how failures cross: an exception thrown by the host's
// own AppInterface operations is held while the C call unwinds and then rethrown unchanged, as the
// C++ class lets it through; a call from inside one of the SDK's own host calls returns Failure
// (false for IsExpValidInSession); the library's running out of memory is std::bad_alloc, and
// anything else that reached the C boundary a std::runtime_error with the library's reason. The
// configuration's texts cross NUL-terminated: they cannot hold a NUL.
#ifndef EXPERIMENTATION_EXPERIMENTATION_HPP
#define EXPERIMENTATION_EXPERIMENTATION_HPP

#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include <boost/shared_ptr.hpp>

#include "experimentation/experimentation.h"

namespace experimentation {
namespace portable {

enum Error : std::int32_t { Success = 0, Failure = 1 };

// The bits of AppInterface::GetFeatureFlags, the C header's EXPERIMENTATION_FEATURE_* values.
constexpr std::int32_t kFeaturePersistence = EXPERIMENTATION_FEATURE_PERSISTENCE;
constexpr std::int32_t kFeatureContentCaching = EXPERIMENTATION_FEATURE_CONTENT_CACHING;
constexpr std::int32_t kFeatureEnforceCountLimits = EXPERIMENTATION_FEATURE_ENFORCE_COUNT_LIMITS;
constexpr std::int32_t kFeatureServiceEndpoints = EXPERIMENTATION_FEATURE_SERVICE_ENDPOINTS;

// The host's side of the contract, as experimentation::AppInterface: the library calls it
// synchronously, from inside its own operations only, and reads the data members once, when the
// SDK is constructed.
class AppInterface {
public:
    virtual ~AppInterface() {}

    // The result is ignored; the three texts are valid only during the call.
    virtual int SendExtensionCommand(const char* extensionId, const char* command, const char* payload) = 0;
    // The prefix of the database file name, ending in its path separator.
    virtual std::string GetDatabaseDirectory() = 0;
    virtual void PerformAction(const std::string& action, const std::string& text) = 0;
    virtual void Log(const std::string& line) = 0;
    virtual std::string GetAccessToken() = 0;
    virtual std::int32_t GetFeatureFlags() = 0;

    std::string guid, appId, clientDomain, korvelUrl, proxyUrl, userName, passWord;
    std::string reserved;  // the eighth member; the library never reads it
    std::string productLanguage, productVersion, databaseNameSuffix;
};

class ExperimentationSDK {
public:
    // As experimentation::ExperimentationSDK: sends "InitExp" and, with kFeaturePersistence, loads
    // the stored experiences before it returns. An empty pointer gives an inert object whose
    // operations all return Failure. The host is kept alive until the library releases it.
    explicit ExperimentationSDK(boost::shared_ptr<AppInterface> host) : sdk_(0) {
        if (!host) return;
        bridge_.host = host;
        experimentation_host callbacks = Bridge::Callbacks(&bridge_);
        experimentation_host_config config;
        config.struct_size = sizeof config;
        config.guid = host->guid.c_str();
        config.app_id = host->appId.c_str();
        config.client_domain = host->clientDomain.c_str();
        config.korvel_url = host->korvelUrl.c_str();
        config.proxy_url = host->proxyUrl.c_str();
        config.user_name = host->userName.c_str();
        config.pass_word = host->passWord.c_str();
        config.product_language = host->productLanguage.c_str();
        config.product_version = host->productVersion.c_str();
        config.database_name_suffix = host->databaseNameSuffix.c_str();
        PendingScope call(bridge_);
        const experimentation_status status = experimentation_sdk_create(&callbacks, &config, &sdk_);
        call.RethrowHostException();
        // A failing create has released the host already; only a failure is left to report.
        if (status != EXPERIMENTATION_OK) Bridge::Raise(status, "experimentation_sdk_create failed");
    }
    // Closes the database; makes no host call. As with the C++ class, not from inside a host call.
    ~ExperimentationSDK() { experimentation_sdk_destroy(sdk_); }

    Error ExpInvalidate(const std::string& smid) {
        PendingScope call(bridge_);
        return Result(call, sdk_ ? experimentation_sdk_invalidate(sdk_, smid.data(), smid.size()) : Inert());
    }
    Error ExpInvalidateInSession(const std::string& smid) {
        PendingScope call(bridge_);
        return Result(
            call, sdk_ ? experimentation_sdk_invalidate_in_session(sdk_, smid.data(), smid.size()) : Inert());
    }
    Error FileDownloadCompleteNotification(const char* notification) {
        PendingScope call(bridge_);
        return Result(call, sdk_ ? experimentation_sdk_download_complete(sdk_, notification) : Inert());
    }
    Error HandleExpResponse(const char* response, bool fromStore) {
        PendingScope call(bridge_);
        return Result(
            call, sdk_ ? experimentation_sdk_handle_response(sdk_, response, fromStore ? 1 : 0) : Inert());
    }
    bool IsExpValidInSession(const std::string& smid) {
        PendingScope call(bridge_);
        std::int32_t valid = 0;
        return Result(call,
                      sdk_ ? experimentation_sdk_is_valid_in_session(sdk_, smid.data(), smid.size(), &valid)
                           : Inert()) == Success &&
               valid != 0;
    }
    Error ReportInternalEvent(const std::string& smid, const std::string& event, const std::string& text) {
        PendingScope call(bridge_);
        return Result(call,
                      sdk_ ? experimentation_sdk_report_event(sdk_, smid.data(), smid.size(), event.data(),
                                                              event.size(), text.data(), text.size())
                           : Inert());
    }
    Error SMIDListResponse(const char* list) {
        PendingScope call(bridge_);
        return Result(call, sdk_ ? experimentation_sdk_list_response(sdk_, list) : Inert());
    }
    Error SaveUserData() {
        PendingScope call(bridge_);
        return Result(call, sdk_ ? experimentation_sdk_save_user_data(sdk_) : Inert());
    }
    Error SetContext(const std::string& context) {
        PendingScope call(bridge_);
        return Result(call,
                      sdk_ ? experimentation_sdk_set_context(sdk_, context.data(), context.size()) : Inert());
    }
    Error SetInvalidateExperience(bool value) {
        PendingScope call(bridge_);
        return Result(call,
                      sdk_ ? experimentation_sdk_set_invalidate_experience(sdk_, value ? 1 : 0) : Inert());
    }
    // Compact JSON describing the experience as the library sees it now; "" describes every known
    // experience. Read-only, and allowed from inside a host call.
    std::string DescribeExperience(const std::string& smid) {
        // What the C++ class's inert object answers.
        if (!sdk_) return smid.empty() ? "[]" : "{}";
        PendingScope call(bridge_);
        char* json = 0;
        std::size_t length = 0;
        const experimentation_status status =
            experimentation_sdk_describe(sdk_, smid.data(), smid.size(), &json, &length);
        LibraryText text(json);
        Result(call, status);
        return json != 0 ? std::string(json, length) : std::string();
    }

private:
    ExperimentationSDK(const ExperimentationSDK&);
    ExperimentationSDK& operator=(const ExperimentationSDK&);

    static experimentation_status Inert() { return EXPERIMENTATION_FAILURE; }

    // Library memory, freed by the library.
    class LibraryText {
    public:
        explicit LibraryText(char* text) : text_(text) {}
        ~LibraryText() { experimentation_free(text_); }

    private:
        LibraryText(const LibraryText&);
        LibraryText& operator=(const LibraryText&);
        char* text_;
    };

    // The user_data of the C callbacks: the host, kept alive until the library releases it, and the
    // exception that a host operation threw, held while the C call unwinds.
    struct Bridge {
        boost::shared_ptr<AppInterface> host;
        std::exception_ptr pending;

        static experimentation_host Callbacks(Bridge* bridge) {
            experimentation_host callbacks;
            callbacks.struct_size = sizeof callbacks;
            callbacks.user_data = bridge;
            callbacks.send_extension_command = &SendExtensionCommand;
            callbacks.get_database_directory = &GetDatabaseDirectory;
            callbacks.perform_action = &PerformAction;
            callbacks.log = &Log;
            callbacks.get_access_token = &GetAccessToken;
            callbacks.get_feature_flags = &GetFeatureFlags;
            callbacks.release = &Release;
            return callbacks;
        }

        // Throws what a status other than OK and FAILURE stands for.
        static void Raise(experimentation_status status, const char* reason) {
            if (status == EXPERIMENTATION_E_NO_MEMORY) throw std::bad_alloc();
            throw std::runtime_error(reason);
        }

        // Runs a host operation; an exception is held for the call in progress and fails the callback.
        template <typename Operation>
        static std::int32_t Guard(void* userData, Operation operation) {
            Bridge& bridge = *static_cast<Bridge*>(userData);
            try {
                return operation(*bridge.host);
            } catch (...) {
                if (!bridge.pending) bridge.pending = std::current_exception();
                return 1;
            }
        }
        static std::int32_t Answer(experimentation_text* out, const std::string& text) {
            if (experimentation_text_set(out, text.data(), text.size()) != EXPERIMENTATION_OK)
                throw std::bad_alloc();
            return 0;
        }

        struct SendCall {
            const char *extensionId, *command, *payload;
            std::int32_t operator()(AppInterface& host) const {
                host.SendExtensionCommand(extensionId, command, payload);
                return 0;
            }
        };
        struct TextCall {
            experimentation_text* out;
            bool token;
            std::int32_t operator()(AppInterface& host) const {
                return Answer(out, token ? host.GetAccessToken() : host.GetDatabaseDirectory());
            }
        };
        struct ActionCall {
            const char* action;
            std::size_t actionLength;
            const char* text;
            std::size_t textLength;
            std::int32_t operator()(AppInterface& host) const {
                host.PerformAction(std::string(action, actionLength), std::string(text, textLength));
                return 0;
            }
        };
        struct LogCall {
            const char* line;
            std::size_t length;
            std::int32_t operator()(AppInterface& host) const {
                host.Log(std::string(line, length));
                return 0;
            }
        };
        struct FlagsCall {
            std::int32_t* flags;
            std::int32_t operator()(AppInterface& host) const {
                *flags = host.GetFeatureFlags();
                return 0;
            }
        };

        static std::int32_t EXPERIMENTATION_CALL SendExtensionCommand(void* userData, const char* extensionId,
                                                                      const char* command,
                                                                      const char* payload) {
            const SendCall call = {extensionId, command, payload};
            return Guard(userData, call);
        }
        static std::int32_t EXPERIMENTATION_CALL GetDatabaseDirectory(void* userData,
                                                                      experimentation_text* out) {
            const TextCall call = {out, false};
            return Guard(userData, call);
        }
        static std::int32_t EXPERIMENTATION_CALL PerformAction(void* userData, const char* action,
                                                               std::size_t actionLength, const char* text,
                                                               std::size_t textLength) {
            const ActionCall call = {action, actionLength, text, textLength};
            return Guard(userData, call);
        }
        static std::int32_t EXPERIMENTATION_CALL Log(void* userData, const char* line, std::size_t length) {
            const LogCall call = {line, length};
            return Guard(userData, call);
        }
        static std::int32_t EXPERIMENTATION_CALL GetAccessToken(void* userData, experimentation_text* out) {
            const TextCall call = {out, true};
            return Guard(userData, call);
        }
        static std::int32_t EXPERIMENTATION_CALL GetFeatureFlags(void* userData, std::int32_t* flags) {
            const FlagsCall call = {flags};
            return Guard(userData, call);
        }
        // The library no longer calls the host: the keep-alive ends.
        static void EXPERIMENTATION_CALL Release(void* userData) {
            static_cast<Bridge*>(userData)->host.reset();
        }
    };

    // The host exception of one library call: none is pending when the call starts, the first one a
    // host operation throws during it is the one rethrown after it, and at the end the pending
    // exception of the call around it (this call was made from inside a host operation) is back, so
    // that nothing of one call is ever thrown out of another.
    class PendingScope {
    public:
        explicit PendingScope(Bridge& bridge) : bridge_(bridge), outer_(bridge.pending) {
            bridge_.pending = std::exception_ptr();
        }
        ~PendingScope() { bridge_.pending = outer_; }

        // Rethrows the host's exception of this call, if one was thrown, whatever the call's status:
        // a refused call's log line may have thrown too.
        void RethrowHostException() {
            if (!bridge_.pending) return;
            std::exception_ptr exception = bridge_.pending;
            bridge_.pending = std::exception_ptr();
            std::rethrow_exception(exception);
        }

    private:
        PendingScope(const PendingScope&);
        PendingScope& operator=(const PendingScope&);
        Bridge& bridge_;
        std::exception_ptr outer_;
    };

    // Success or Failure; the host's exception of the call, and every other status, thrown as
    // described above.
    Error Result(PendingScope& call, experimentation_status status) {
        call.RethrowHostException();
        if (status == EXPERIMENTATION_OK) return Success;
        if (status == EXPERIMENTATION_FAILURE || status == EXPERIMENTATION_E_BUSY) return Failure;
        Bridge::Raise(status, experimentation_sdk_last_error(sdk_));
        return Failure;
    }

    experimentation_sdk* sdk_;
    Bridge bridge_;
};

}  // namespace portable
}  // namespace experimentation

#endif  // EXPERIMENTATION_EXPERIMENTATION_HPP
