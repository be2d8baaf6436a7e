/**
 * @file experimentation.hpp
 * @brief The portable C++ layer: the C++ class's interface, header-only, over the C interface.
 *
 * The same AppInterface and ExperimentationSDK as ExperimentationSDK.h, in the namespace
 * experimentation::portable, built by the host's own compiler over the C interface
 * (experimentation.h) alone, so it works with any C++11 compiler and standard library, whatever
 * built the library. A host's source moves from the C++ class to this layer by changing its
 * namespace from experimentation to experimentation::portable and its header to this one.
 *
 * What differs from the C++ class is only how failures cross: an exception thrown by the host's
 * own AppInterface operations is held while the C call unwinds and then rethrown unchanged, as the
 * C++ class lets it through; a call that finds another call on the same object in progress (from
 * another thread, or from inside one of the object's own host calls) returns Failure (false for
 * IsExpValidInSession) and changes nothing; the library's running out of memory is std::bad_alloc,
 * and anything else that reached the C boundary a std::runtime_error with the library's reason. The
 * configuration's texts cross NUL-terminated: they cannot hold a NUL.
 *
 * Threading: as the C++ class. One object is used by one thread at a time; separate objects are
 * independent.
 */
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
/// @brief The portable C++ layer (experimentation.hpp): the C++ class again, over the C interface.
namespace portable {

/// @brief The result of every operation but IsExpValidInSession and DescribeExperience, as
/// experimentation::Error.
enum Error : std::int32_t {
    Success = 0,  ///< the operation ran, whatever the database or the host reported along the way
    Failure = 1   ///< the argument was refused and nothing changed, or another call was in progress
};

/// @brief Feature bit: keep experiences and counters in the database (experimentation::kFeaturePersistence).
constexpr std::int32_t kFeaturePersistence = EXPERIMENTATION_FEATURE_PERSISTENCE;
/// @brief Feature bit: ask the host to cache and download content (experimentation::kFeatureContentCaching).
constexpr std::int32_t kFeatureContentCaching = EXPERIMENTATION_FEATURE_CONTENT_CACHING;
/// @brief Feature bit: enforce "PerSessionCount" and "TotalSessionsCount"
/// (experimentation::kFeatureEnforceCountLimits).
constexpr std::int32_t kFeatureEnforceCountLimits = EXPERIMENTATION_FEATURE_ENFORCE_COUNT_LIMITS;
/// @brief Feature bit: send the host's korvelUrl and clientDomain in "InitExp"
/// (experimentation::kFeatureServiceEndpoints).
constexpr std::int32_t kFeatureServiceEndpoints = EXPERIMENTATION_FEATURE_SERVICE_ENDPOINTS;

/**
 * @brief The host's side of the contract, as experimentation::AppInterface.
 *
 * The library calls these operations synchronously, on the thread of the SDK operation that needs
 * them and from inside one only, and reads the data members once, when the SDK is constructed. An
 * exception thrown from any of them leaves the SDK operation in progress where the call was made
 * and comes out of it unchanged; the SDK object stays usable. A call on the same SDK object from
 * inside one of them returns Failure (DescribeExperience is answered).
 */
class AppInterface {
public:
    /// @brief The library never destroys the host: the SDK shares its pointer.
    virtual ~AppInterface() {}

    /// @brief An extension command: "InitExp", "CacheExp", "DownloadFile" or "DeleteExp", as
    /// experimentation::AppInterface::SendExtensionCommand.
    /// @param extensionId always "com.zentu.experimentation.extension"; valid during the call only.
    /// @param command     the command's name; valid during the call only.
    /// @param payload     its JSON payload; valid during the call only.
    /// @return ignored.
    virtual int SendExtensionCommand(const char* extensionId, const char* command, const char* payload) = 0;
    /// @brief The prefix of the database file name; asked once, by the constructor.
    /// @return the prefix, UTF-8, ending in its path separator; the folder must exist.
    virtual std::string GetDatabaseDirectory() = 0;
    /// @brief One action to carry out.
    /// @param action the action as compact JSON text, content files replaced by their local paths.
    /// @param text   the text that came with the reported event; "" for "sm_init" and "sm_end".
    virtual void PerformAction(const std::string& action, const std::string& text) = 0;
    /// @brief One diagnostic line, without a line terminator, level or time stamp.
    /// @param line the line.
    virtual void Log(const std::string& line) = 0;
    /// @brief The access token; asked once, by the constructor.
    /// @return the value of "AcessToken" (spelled so) in the "InitExp" configuration.
    virtual std::string GetAccessToken() = 0;
    /// @brief The features the host wants; asked at construction and again at each new experience.
    /// @return the kFeature* bits.
    virtual std::int32_t GetFeatureFlags() = 0;

    /// @name Settings
    /// Read once, by the SDK's constructor, as the members of experimentation::AppInterface.
    /// @{
    std::string guid;                ///< "GUID" of the configuration; its hash names the database file
    std::string appId;               ///< "AppId"; part of the database file name
    std::string clientDomain;        ///< "clientDomain" with kFeatureServiceEndpoints, else "debugMode"
    std::string korvelUrl;           ///< "korvelUrl" with kFeatureServiceEndpoints, else "debugMode"
    std::string proxyUrl;            ///< "proxyUrl"
    std::string userName;            ///< "userName"
    std::string passWord;            ///< "passWord"
    std::string reserved;            ///< the eighth member; the library never reads it
    std::string productLanguage;     ///< "ProductLanguage"
    std::string productVersion;      ///< "productVersion"
    std::string databaseNameSuffix;  ///< the last part of the database file name
    /// @}
};

/**
 * @brief The SDK object, as experimentation::ExperimentationSDK, over the C interface.
 *
 * Each operation does what the C++ class's operation of the same name does and returns what it
 * returns; what differs is only how failures cross (see experimentation.hpp): a call that finds
 * another call on the object in progress returns Failure, running out of memory throws
 * std::bad_alloc, anything else the C interface reports throws std::runtime_error, and the host's
 * own exceptions come out unchanged. Not copyable.
 *
 * Threading: one object is used by one thread at a time; separate objects are independent.
 */
class ExperimentationSDK {
public:
    /**
     * @brief Constructs the object for a host: sends "InitExp" and, with kFeaturePersistence,
     * loads the stored experiences before it returns.
     *
     * @param host the host, kept alive until the library releases it (at destruction). An empty
     *             pointer gives an inert object whose operations all return Failure.
     *
     * Exceptions: what the host's own operations throw during construction comes out unchanged;
     * the library's running out of memory is std::bad_alloc, and anything else a
     * std::runtime_error carrying experimentation_last_create_error().
     */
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
        PendingScope call;
        const experimentation_status status = experimentation_sdk_create(&callbacks, &config, &sdk_);
        call.RethrowHostException();
        // A failing create has released the host already; only a failure is left to report.
        if (status != EXPERIMENTATION_OK) Bridge::Raise(status, experimentation_last_create_error());
    }
    /// @brief Closes the database and releases the host; makes no other host call. As with the C++
    /// class, not from inside a host call.
    ~ExperimentationSDK() { experimentation_sdk_destroy(sdk_); }

    /// @brief Invalidates the experience for this session and, with persistence, for good
    /// (experimentation::ExperimentationSDK::ExpInvalidate).
    /// @param smid the experience.
    /// @return Failure for an empty smid, or when another call is in progress; else Success.
    Error ExpInvalidate(const std::string& smid) {
        PendingScope call;
        return Result(call, sdk_ ? experimentation_sdk_invalidate(sdk_, smid.data(), smid.size()) : Inert());
    }
    /// @brief Invalidates the experience for the rest of this session
    /// (experimentation::ExperimentationSDK::ExpInvalidateInSession).
    /// @param smid the experience.
    /// @return Failure for an empty smid, or when another call is in progress; else Success.
    Error ExpInvalidateInSession(const std::string& smid) {
        PendingScope call;
        return Result(
            call, sdk_ ? experimentation_sdk_invalidate_in_session(sdk_, smid.data(), smid.size()) : Inert());
    }
    /// @brief Records where the host stored a downloaded file
    /// (experimentation::ExperimentationSDK::FileDownloadCompleteNotification).
    /// @param notification {"href": url, "localPath": path}, NUL-terminated.
    /// @return Failure for a "localPath" without a string "href" or one that is not a string, or
    ///         when another call is in progress; else Success.
    Error FileDownloadCompleteNotification(const char* notification) {
        PendingScope call;
        return Result(call, sdk_ ? experimentation_sdk_download_complete(sdk_, notification) : Inert());
    }
    /// @brief Takes in one experience response (experimentation::ExperimentationSDK::HandleExpResponse).
    /// @param response  the response text as the service sent it, NUL-terminated; may be null.
    /// @param fromStore false for a response from the service; true for a replay of a stored one.
    /// @return Failure for a response the library refuses (logged), or when another call is in
    ///         progress; else Success.
    Error HandleExpResponse(const char* response, bool fromStore) {
        PendingScope call;
        return Result(
            call, sdk_ ? experimentation_sdk_handle_response(sdk_, response, fromStore ? 1 : 0) : Inert());
    }
    /// @brief Whether the experience may still complete in this session
    /// (experimentation::ExperimentationSDK::IsExpValidInSession).
    /// @param smid the experience.
    /// @return the answer; false also when another call is in progress.
    bool IsExpValidInSession(const std::string& smid) {
        PendingScope call;
        std::int32_t valid = 0;
        return Result(call,
                      sdk_ ? experimentation_sdk_is_valid_in_session(sdk_, smid.data(), smid.size(), &valid)
                           : Inert()) == Success &&
               valid != 0;
    }
    /// @brief Delivers the experience's actions for the event, each with text
    /// (experimentation::ExperimentationSDK::ReportInternalEvent).
    /// @param smid  the experience.
    /// @param event the event's name in its "EventActionMap".
    /// @param text  the text handed to PerformAction with each action.
    /// @return Failure when the event's entry is not an array of action names, or when another call
    ///         is in progress; else Success.
    Error ReportInternalEvent(const std::string& smid, const std::string& event, const std::string& text) {
        PendingScope call;
        return Result(call,
                      sdk_ ? experimentation_sdk_report_event(sdk_, smid.data(), smid.size(), event.data(),
                                                              event.size(), text.data(), text.size())
                           : Inert());
    }
    /// @brief Takes the service's list of live experiences and withdraws the others
    /// (experimentation::ExperimentationSDK::SMIDListResponse).
    /// @param list a JSON object whose member names are the live SMIDs, NUL-terminated; may be null.
    /// @return Failure for a null, non-JSON or non-object list, or when another call is in progress;
    ///         else Success.
    Error SMIDListResponse(const char* list) {
        PendingScope call;
        return Result(call, sdk_ ? experimentation_sdk_list_response(sdk_, list) : Inert());
    }
    /// @brief Closes the database; the object goes on in memory
    /// (experimentation::ExperimentationSDK::SaveUserData).
    /// @return Failure when closing raised an error, or when another call is in progress; else Success.
    Error SaveUserData() {
        PendingScope call;
        return Result(call, sdk_ ? experimentation_sdk_save_user_data(sdk_) : Inert());
    }
    /// @brief Reports the context the user entered (experimentation::ExperimentationSDK::SetContext).
    /// @param context the context's name.
    /// @return Failure when the ended experience's "sm_end" entry is not an array of action names, or
    ///         when another call is in progress; else Success.
    Error SetContext(const std::string& context) {
        PendingScope call;
        return Result(call,
                      sdk_ ? experimentation_sdk_set_context(sdk_, context.data(), context.size()) : Inert());
    }
    /// @brief Stops (true) or resumes (false) context processing
    /// (experimentation::ExperimentationSDK::SetInvalidateExperience).
    /// @param value true while the user logs in or out during the session.
    /// @return Success; Failure when another call is in progress.
    Error SetInvalidateExperience(bool value) {
        PendingScope call;
        return Result(call,
                      sdk_ ? experimentation_sdk_set_invalidate_experience(sdk_, value ? 1 : 0) : Inert());
    }
    /// @brief Compact JSON describing the experience as the library sees it now
    /// (experimentation::ExperimentationSDK::DescribeExperience; schemas/describe-experience.schema.json).
    ///
    /// Strictly read-only, and answered from inside a host call too.
    /// @param smid the experience, or "" for an array describing every known experience.
    /// @return the description; "{}" (or "[]") for the inert object, "" when the library ran out of
    ///         memory while describing.
    std::string DescribeExperience(const std::string& smid) {
        // What the C++ class's inert object answers.
        if (!sdk_) return smid.empty() ? "[]" : "{}";
        PendingScope call;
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

    // The user_data of the C callbacks: the host, kept alive until the library releases it.
    struct Bridge {
        boost::shared_ptr<AppInterface> host;

        // Where the library call in progress on the calling thread holds the exception that a host
        // operation threw, while the C call unwinds; null outside every call. Per thread, so that a
        // call another thread makes meanwhile (which the library refuses) touches nothing of it.
        static std::exception_ptr*& CallSlot() {
            static thread_local std::exception_ptr* slot = 0;
            return slot;
        }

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
                std::exception_ptr* slot = CallSlot();
                if (slot != 0 && !*slot) *slot = std::current_exception();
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
        PendingScope() : outer_(Bridge::CallSlot()) { Bridge::CallSlot() = &pending_; }
        ~PendingScope() { Bridge::CallSlot() = outer_; }

        // Rethrows the host's exception of this call, if one was thrown, whatever the call's status:
        // a refused call's log line may have thrown too.
        void RethrowHostException() {
            if (!pending_) return;
            std::exception_ptr exception = pending_;
            pending_ = std::exception_ptr();
            std::rethrow_exception(exception);
        }

    private:
        PendingScope(const PendingScope&);
        PendingScope& operator=(const PendingScope&);
        std::exception_ptr pending_;
        std::exception_ptr* outer_;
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
