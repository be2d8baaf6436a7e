// The one exported class of the experimentation library, ExperimentationSDK, which a desktop host
// loads and drives; the host's side of the contract is AppInterface (AppInterface.h).
//
// This class serves hosts built by the same compiler and standard library as the library itself
// (it passes std::string and boost::shared_ptr across). Every other compiler and language uses the
// C interface, experimentation.h, or the header-only C++ layer over it, experimentation.hpp.
//
// Threading: the library has no thread of its own. Every operation runs on the caller's thread and
// finishes all of its effects, host calls included, before it returns. One ExperimentationSDK
// object is used by one thread at a time: a host that calls it from a second thread while a call
// is in progress gets a refusal, not a second call running beside the first. The operation
// returns Failure (false for IsExpValidInSession, "" for DescribeExperience) before it reads or
// changes anything, and logs "Call refused, made while another thread's call is in progress:
// <operation>" on the calling thread (DescribeExperience, which calls the host for nothing, logs
// nothing). Distinct objects are independent: each may be used on a thread of its own at the same
// time. Destroying an object while another thread's call on it is in progress is not allowed.
//
// Results: every operation but IsExpValidInSession and DescribeExperience returns an Error:
// Success when it ran, whatever the database or the host reported along the way (a database
// write that fails is not a Failure), and Failure when its argument was refused, listed with each
// operation below. An object built without a host refuses everything.
//
// Exceptions: the library's own failures never leave an operation as an exception; running out of
// memory part way makes the operation return its refusal (what was done before stays done). An
// exception thrown by one of the host's own AppInterface operations, std::bad_alloc included,
// passes through unchanged and ends the operation where the call was made: what was done before it
// stays done, nothing after it happens.
//
// Re-entry: an operation called from inside one of this object's own calls to the host (any
// AppInterface operation), on that call's thread, is refused the same way: it returns Failure
// (false for IsExpValidInSession), logs "Call refused, made from inside a host call: <operation>"
// and changes nothing. DescribeExperience, which is read-only and calls the host for nothing, is
// answered there.
#ifndef EXPERIMENTATION_EXPERIMENTATIONSDK_H
#define EXPERIMENTATION_EXPERIMENTATIONSDK_H

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include <boost/shared_ptr.hpp>

#include "experimentation/AppInterface.h"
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

namespace ordwin {
namespace serialize {
class JsonValue;
}
}  // namespace ordwin

class ContentCache;
class ExperienceRegistry;
class ExperienceStore;
class StateMachineRegistry;

class EXPERIMENTATION_API ExperimentationSDK {
public:
    // Sends "InitExp" with the host's configuration and, with kFeaturePersistence, opens the
    // database <GetDatabaseDirectory()><FNV-1a hash of guid>_<appId>_<databaseNameSuffix>
    // (created when missing) and replays every stored experience, with its "sm_init" actions and
    // content requests, before it returns. A database that cannot be opened or read leaves an
    // object that works in memory. An empty pointer gives an inert object whose operations all
    // refuse (Failure, false, "{}" or "[]").
    explicit ExperimentationSDK(boost::shared_ptr<AppInterface> host);
    // Closes the database and releases the host; makes no host call.
    ~ExperimentationSDK();
    ExperimentationSDK(const ExperimentationSDK&) = delete;
    ExperimentationSDK& operator=(const ExperimentationSDK&) = delete;

    // Invalidates the experience for this session and, with persistence, for every later one (its
    // stored rows are marked). Failure for an empty smid.
    Error ExpInvalidate(const std::string& smid);
    // Invalidates the experience for the rest of this session. Failure for an empty smid.
    Error ExpInvalidateInSession(const std::string& smid);
    // Records where the host stored a downloaded file: {"href": url, "localPath": path}. Actions
    // delivered later that name the url as their content "file" carry the path instead; the paths
    // are kept for this object's life only. A text that is not a JSON object, or has no
    // "localPath", is ignored (Success). Failure for a "localPath" without a string "href", or one
    // that is not a string: nothing is recorded.
    Error FileDownloadCompleteNotification(const char* notification);
    // Takes in one experience response, as the service sent it (fromStore false; true is for the
    // start-up replay). A new SMID is set up at once: its state machine, limits and actions, its
    // stored row, its content requests, then its "sm_init" actions delivered. A response for an
    // SMID already taken in since construction only replaces the stored text: the new definition
    // takes effect at the next construction, and this session goes on with the one it has.
    // Failure, with one log line and nothing changed, for a null, unparseable or non-object text,
    // an "SM_ID" that is not a string (or holds a NUL character), an "SM_Version" other than 1, or a
    // definition whose members cannot be read ("SM_Type" not a number, "AG" or "EventActionMap" not
    // objects, the "sm_init" list not an array of action names, a content reference not a string).
    Error HandleExpResponse(const char* response, bool fromStore);
    // Whether the experience may still complete in this session: not invalidated, not expired, no
    // count limit reached (the check of a limit may itself invalidate it for the session). An smid
    // never taken in gets a default record here, with both limits 0: with
    // kFeatureEnforceCountLimits it is never valid.
    bool IsExpValidInSession(const std::string& smid);
    // Delivers the experience's actions for the event, in order, each with text; no validity check,
    // no count. Success also when the event has no actions. Failure, delivering nothing, when the
    // event's entry in "EventActionMap" is not an array of action names.
    Error ReportInternalEvent(const std::string& smid, const std::string& event, const std::string& text);
    // Takes the service's list of live experiences, a JSON object whose member names are SMIDs.
    // Every experience taken in since construction that it does not name is withdrawn: its content
    // is deleted through the host ("DeleteExp") and its rows leave the database, so the next
    // construction no longer loads it; it keeps running in memory until then.
    Error SMIDListResponse(const char* list);
    // Closes the database; the object goes on in memory only, and a second call does nothing.
    // Failure when closing raised an exception.
    Error SaveUserData();
    // Offers the context to the state machines in ascending SMID order; the first that ends takes
    // the context (the later machines do not see it) and, when the experience is still valid,
    // delivers its "sm_end" actions and counts the completion, in memory and in the database.
    // Failure when the ended experience's "sm_end" entry is not an array of action names.
    Error SetContext(const std::string& context);
    // While true (the user logged in or out during the session), SetContext does nothing but log.
    Error SetInvalidateExperience(bool value);
    // Compact JSON describing the experience as the library sees it now; "" describes every known
    // experience, as an array. Strictly read-only: creates nothing, sets nothing, never calls the
    // host, never throws. The fields are listed in the README.
    std::string DescribeExperience(const std::string& smid);

private:
    void LoadStoredExperiences();
    Error ProcessSmEnd(const std::string& smid);
    int UpdateExpSessionCount(const std::string& smid);
    int UpdateStoredField(const std::string& smid, const std::string& fieldName, const std::string& typeName,
                          ordwin::serialize::JsonValue data);
    int DeliverAction(const std::string& smid, const ordwin::serialize::JsonValue& action,
                      const std::string& text);

    // The layout of these seven members is part of the binary contract with hosts compiled against
    // this header: nothing is added, removed or moved without a new SOVERSION.
    boost::shared_ptr<AppInterface> host;
    std::set<std::string> KnownExperiences;
    bool InvalidateExperience = false;
    std::unique_ptr<ExperienceStore> store;
    std::unique_ptr<StateMachineRegistry> stateMachines;
    std::unique_ptr<ExperienceRegistry> experiences;
    std::unique_ptr<ContentCache> contentCache;

    friend struct ExperimentationSDKLayout;  // the test that pins the layout above
};

}  // namespace experimentation

#if defined(_MSC_VER)
#pragma warning(pop)
#endif

#endif  // EXPERIMENTATION_EXPERIMENTATIONSDK_H
