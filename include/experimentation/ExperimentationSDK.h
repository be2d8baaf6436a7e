// The public interface of the experimentation library: the host contract (AppInterface) and the
// one exported class (ExperimentationSDK) that a desktop host loads and drives.
//
// Threading: the library has no thread of its own. Every operation runs on the caller's thread and
// finishes all of its effects, host calls included, before it returns. A host must not run two
// operations of one ExperimentationSDK object at the same time.
//
// Failures: every operation but IsExpValidInSession returns an Error. The library's own failures
// never leave an operation as an exception; an exception thrown by the host's own AppInterface
// operations passes through the library unchanged.
#ifndef EXPERIMENTATION_EXPERIMENTATIONSDK_H
#define EXPERIMENTATION_EXPERIMENTATIONSDK_H

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include <boost/shared_ptr.hpp>

#include "experimentation/Export.h"

// The exported classes hold standard-library members and derive from std::exception; a host
// built with MSVC builds the library with the same compiler and runtime, so the warnings that
// such exports draw there say nothing.
#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4251 4275)
#endif

namespace experimentation {

enum Error : std::int32_t { Success = 0, Failure = 1 };

// The bits of AppInterface::GetFeatureFlags. No other bit is read.
// Persistence: experiences and their counters are kept in the SQLite database.
constexpr std::int32_t kFeaturePersistence = 1;
// Content caching: new experiences ask the host to cache and download the content they name.
constexpr std::int32_t kFeatureContentCaching = 2;
// "PerSessionCount" and "TotalSessionsCount" of each experience are enforced.
constexpr std::int32_t kFeatureEnforceCountLimits = 4;
// The "InitExp" configuration carries korvelUrl and clientDomain; when clear both read "debugMode".
constexpr std::int32_t kFeatureServiceEndpoints = 8;

// The host's side of the contract. The host implements it and hands a shared pointer to the SDK's
// constructor; the library calls it synchronously, from inside its own operations only.
class EXPERIMENTATION_API AppInterface {
public:
    virtual ~AppInterface();  // the first slot; the library never calls it

    // Sends an extension command; always with the identifier "com.zentu.experimentation.extension".
    // The three texts are valid only during the call. The result is ignored.
    virtual int SendExtensionCommand(const char* extensionId, const char* command, const char* payload) = 0;
    // The prefix of the database file name; the library appends to it without a separator, so a
    // directory should end in its path separator.
    virtual std::string GetDatabaseDirectory() = 0;
    // Receives one action as compact JSON text, with the text that accompanied the event.
    virtual void PerformAction(const std::string& action, const std::string& text) = 0;
    // Receives one diagnostic line, without a line terminator.
    virtual void Log(const std::string& line) = 0;
    // The value of "AcessToken" in the "InitExp" configuration.
    virtual std::string GetAccessToken() = 0;
    // The kFeature* bits; asked anew at each use.
    virtual std::int32_t GetFeatureFlags() = 0;

    // Read once, by the SDK's constructor.
    std::string guid, appId, clientDomain, korvelUrl, proxyUrl, userName, passWord;
    std::string reserved;  // the eighth member; the library never reads it
    std::string productLanguage, productVersion, databaseNameSuffix;
};

namespace ordwin {
namespace serialize {
class JsonValue;
}
}  // namespace ordwin

class ContentCache;
class DiagnosticsBook;
class ExperienceRegistry;
class ExperienceStore;
class StateMachineRegistry;

class EXPERIMENTATION_API ExperimentationSDK {
public:
    // Sends "InitExp" with the host's configuration and, with kFeaturePersistence, opens the
    // database <GetDatabaseDirectory()><hash of guid>_<appId>_<databaseNameSuffix> and replays every
    // stored experience before it returns. An empty pointer gives an inert object whose operations
    // all return Failure.
    explicit ExperimentationSDK(boost::shared_ptr<AppInterface> host);
    // Closes the database; makes no host call.
    ~ExperimentationSDK();
    ExperimentationSDK(const ExperimentationSDK&) = delete;
    ExperimentationSDK& operator=(const ExperimentationSDK&) = delete;

    // Invalidates the experience for this session and, with persistence, for every later one.
    // Failure for an empty smid.
    Error ExpInvalidate(const std::string& smid);
    // Invalidates the experience for the rest of this session. Failure for an empty smid.
    Error ExpInvalidateInSession(const std::string& smid);
    // Records where the host stored a downloaded file: {"href": url, "localPath": path}. Later
    // actions that name the url carry the path. Failure for "localPath" without a string "href".
    Error FileDownloadCompleteNotification(const char* notification);
    // Takes in one experience response (fromStore false) and delivers its "sm_init" actions.
    // Failure for an absent, unparseable, non-object, incompatible or malformed response; a
    // refused response changes nothing.
    Error HandleExpResponse(const char* response, bool fromStore);
    // Whether the experience may still complete in this session (invalidation, expiry, limits).
    // Creates a default record for an unknown smid.
    bool IsExpValidInSession(const std::string& smid);
    // Delivers the experience's actions for the event, each with text; no validity check.
    // Failure when the event's action list is malformed.
    Error ReportInternalEvent(const std::string& smid, const std::string& event, const std::string& text);
    // Withdraws every experience taken in during this run that the list object does not name:
    // its content is deleted through the host and its rows leave the database.
    Error SMIDListResponse(const char* list);
    // Closes the database; the object goes on in memory only. Failure when closing raised.
    Error SaveUserData();
    // Offers the context to the state machines; the first that ends delivers its "sm_end" actions
    // when the experience is still valid, and the completion is counted.
    Error SetContext(const std::string& context);
    // While true (the user logged in or out during the session), SetContext does nothing.
    Error SetInvalidateExperience(bool value);
    // Compact JSON describing the experience as the library sees it now; "" describes every known
    // experience. Strictly read-only: creates nothing, sets nothing, never calls the host, never
    // throws. The fields are listed in the README.
    std::string DescribeExperience(const std::string& smid);

private:
    void LoadStoredExperiences();
    Error ProcessSmEnd(const std::string& smid);
    int UpdateExpSessionCount(const std::string& smid);
    int UpdateStoredField(const std::string& smid, const std::string& fieldName, const std::string& typeName,
                          const ordwin::serialize::JsonValue& data);
    int DeliverAction(const std::string& smid, ordwin::serialize::JsonValue& action, const std::string& text);

    boost::shared_ptr<AppInterface> host;
    std::set<std::string> KnownExperiences;
    bool InvalidateExperience = false;
    std::unique_ptr<ExperienceStore> store;
    std::unique_ptr<StateMachineRegistry> stateMachines;
    std::unique_ptr<ExperienceRegistry> experiences;
    std::unique_ptr<ContentCache> contentCache;
    std::unique_ptr<DiagnosticsBook> diagnostics;  // what DescribeExperience reports beyond the engine
};

}  // namespace experimentation

#if defined(_MSC_VER)
#pragma warning(pop)
#endif

#endif  // EXPERIMENTATION_EXPERIMENTATIONSDK_H
