/**
 * @file ExperimentationSDK.h
 * @brief The one exported class of the library, ExperimentationSDK, which a desktop host loads and
 * drives; the host's side of the contract is AppInterface (AppInterface.h).
 *
 * This class serves hosts built by the same compiler and standard library as the library itself
 * (it passes std::string and boost::shared_ptr across). Every other compiler and language uses the
 * C interface, experimentation.h, or the header-only C++ layer over it, experimentation.hpp.
 */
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

/// @brief Everything of the library's C++ interface.
namespace experimentation {

/// @brief The result of every operation of ExperimentationSDK but IsExpValidInSession and
/// DescribeExperience. No other value is ever returned.
enum Error : std::int32_t {
    Success = 0,  ///< the operation ran, whatever the database or the host reported along the way
    Failure = 1   ///< the argument was refused (or closing the database failed); nothing changed
};

namespace ordwin {
namespace serialize {
class JsonValue;
}
}  // namespace ordwin

class ContentCache;
class ExperienceRegistry;
class ExperienceStore;
class StateMachineRegistry;

/**
 * @brief One session of the library with one host: takes in experiences, runs them over the
 * host's contexts and events, and calls the host back.
 *
 * **Threading.** The library has no thread of its own. Every operation runs on the caller's thread
 * and finishes all of its effects, host calls included, before it returns. One object is used by
 * one thread at a time: an operation that finds another operation of the same object in progress is
 * refused before it reads or changes anything, and returns Failure (false for IsExpValidInSession,
 * "" for DescribeExperience), with one log line on the calling thread:
 * - from another thread: "Call refused, made while another thread's call is in progress:
 *   <operation>" (DescribeExperience, which calls the host for nothing, logs nothing);
 * - from inside one of this object's own calls to the host (any AppInterface operation), on that
 *   call's thread: "Call refused, made from inside a host call: <operation>". DescribeExperience is
 *   answered there.
 *
 * A host that calls one object from several threads thus receives the refusal's Log on the refused
 * thread, possibly while the call in progress logs on its own thread at the same time.
 *
 * Separate objects are independent: each may be used on a thread of its own at the same time.
 * Destroying an object while another thread's call on it is in progress is not allowed.
 *
 * **Results.** Every operation but IsExpValidInSession and DescribeExperience returns an Error:
 * Success when it ran, whatever the database or the host reported along the way (a database write
 * that fails is not a Failure), and Failure when its argument was refused, as listed with each
 * operation. An object built without a host refuses everything.
 *
 * **Exceptions.** The library's own failures never leave an operation as an exception; running out
 * of memory part way makes the operation return its refusal (what was done before stays done). An
 * exception thrown by one of the host's own AppInterface operations, std::bad_alloc included,
 * passes through unchanged and ends the operation where the call was made: what was done before it
 * stays done, nothing after it happens, and the object stays usable.
 *
 * Not copyable. The object owns its database connection and shares the host's pointer.
 */
class EXPERIMENTATION_API ExperimentationSDK {
public:
    /**
     * @brief Starts a session for the host.
     *
     * Sends "InitExp" with the host's configuration and, with kFeaturePersistence, opens the
     * database `<GetDatabaseDirectory()><FNV-1a hash of guid>_<appId>_<databaseNameSuffix>`
     * (created when missing) and replays every stored experience, with its "sm_init" actions and
     * content requests, before it returns. A database that cannot be opened or read leaves an
     * object that works in memory.
     *
     * @param host the host; the object shares it until it is destroyed. Its data members are read
     *             here, once. An empty pointer gives an inert object whose operations all refuse
     *             (Failure, false, "{}" or "[]").
     *
     * Exceptions: what the host's operations throw passes through (the object is then not made).
     */
    explicit ExperimentationSDK(boost::shared_ptr<AppInterface> host);
    /// @brief Closes the database and releases the host; makes no host call. Not from inside a host
    /// call of this object, nor while another thread's call on it is in progress.
    ~ExperimentationSDK();
    ExperimentationSDK(const ExperimentationSDK&) = delete;             ///< not copyable
    ExperimentationSDK& operator=(const ExperimentationSDK&) = delete;  ///< not copyable

    /**
     * @brief Invalidates the experience for this session and, with persistence, for every later one
     * (its stored rows are marked).
     * @param smid the experience.
     * @return Failure for an empty smid (or a refused call, see the class); else Success.
     */
    Error ExpInvalidate(const std::string& smid);
    /**
     * @brief Invalidates the experience for the rest of this session.
     * @param smid the experience.
     * @return Failure for an empty smid (or a refused call, see the class); else Success.
     */
    Error ExpInvalidateInSession(const std::string& smid);
    /**
     * @brief Records where the host stored a downloaded file.
     *
     * Actions delivered later that name the url as their content "file" carry the path instead; the
     * paths are kept for this object's life only.
     * @param notification {"href": url, "localPath": path}, NUL-terminated; read during the call
     *                     only. A text that is not a JSON object, or has no "localPath", is ignored
     *                     (Success).
     * @return Failure for a "localPath" without a string "href", or one that is not a string:
     *         nothing is recorded (or a refused call, see the class); else Success.
     */
    Error FileDownloadCompleteNotification(const char* notification);
    /**
     * @brief Takes in one experience response, as the service sent it.
     *
     * A new SMID is set up at once: its state machine, limits and actions, its stored row, its
     * content requests, then its "sm_init" actions delivered. A response for an SMID already taken
     * in since construction only replaces the stored text: the new definition takes effect at the
     * next construction, and this session goes on with the one it has.
     * @param response  the response text, NUL-terminated; may be null. Read during the call only.
     * @param fromStore false for a response from the service; true is for the start-up replay.
     * @return Failure, with one log line and nothing changed, for a null, unparseable or non-object
     *         text, an "SM_ID" that is not a string, is empty or holds a NUL character, an
     *         "SM_Version" other than 1, or a definition whose members cannot be read ("SM_Type" not
     *         a number, "AG" or "EventActionMap" not objects, the "sm_init" list not an array of
     *         action names, a content reference not a string), or a refused call (see the class);
     *         else Success.
     */
    Error HandleExpResponse(const char* response, bool fromStore);
    /**
     * @brief Whether the experience may still complete in this session: not invalidated, not
     * expired, no count limit reached.
     *
     * The check of a limit may itself invalidate the experience for the session. An smid never
     * taken in gets a default record here, with both limits 0: with kFeatureEnforceCountLimits it is
     * never valid.
     * @param smid the experience.
     * @return the answer; false for a refused call (see the class).
     */
    bool IsExpValidInSession(const std::string& smid);
    /**
     * @brief Delivers the experience's actions for the event, in order, each with text; no validity
     * check, no count.
     * @param smid  the experience.
     * @param event the event's name in its "EventActionMap".
     * @param text  the text handed to AppInterface::PerformAction with each action.
     * @return Success, also when the event has no actions; Failure, delivering nothing, when the
     *         event's entry in "EventActionMap" is not an array of action names (or for a refused
     *         call, see the class).
     */
    Error ReportInternalEvent(const std::string& smid, const std::string& event, const std::string& text);
    /**
     * @brief Takes the service's list of live experiences.
     *
     * Every experience taken in since construction that the list does not name is withdrawn: its
     * content is deleted through the host ("DeleteExp") and its rows leave the database, so the next
     * construction no longer loads it; it keeps running in memory until then.
     * @param list a JSON object whose member names are SMIDs, NUL-terminated; may be null.
     * @return Failure for a null, non-JSON or non-object list: nothing is withdrawn (or for a refused
     *         call, see the class); else Success.
     */
    Error SMIDListResponse(const char* list);
    /**
     * @brief Closes the database; the object goes on in memory only, and a second call does
     * nothing.
     *
     * First it writes what earlier failed writes left unstored (a completion or an invalidation
     * made while another instance held the lock, or the disk was full); each row that still cannot
     * be written is logged as "Database write failed for SMID <smid>: <reason>". The destructor
     * makes the same attempt, silently, when the host never called this.
     * @return Failure when closing raised an exception (or for a refused call, see the class); else
     *         Success.
     */
    Error SaveUserData();
    /**
     * @brief Reports the context the user entered.
     *
     * Offers the context to the state machines in ascending SMID order; the first that ends takes
     * the context (the later machines do not see it) and, when the experience is still valid,
     * delivers its "sm_end" actions and counts the completion, in memory and in the database.
     * @param context the context's name.
     * @return Failure when the ended experience's "sm_end" entry is not an array of action names
     *         (or for a refused call, see the class); else Success.
     */
    Error SetContext(const std::string& context);
    /**
     * @brief Stops or resumes context processing.
     * @param value true while the user logged in or out during the session: SetContext then does
     *              nothing but log. false resumes it.
     * @return Success (Failure for a refused call, see the class).
     */
    Error SetInvalidateExperience(bool value);
    /**
     * @brief Compact JSON describing the experience as the library sees it now.
     *
     * Strictly read-only: creates nothing, sets nothing, never calls the host, never throws; it is
     * answered from inside a host call too. The fields are described by
     * schemas/describe-experience.schema.json.
     * @param smid the experience; "" describes every experience taken in since construction, as an
     *             array in SMID order.
     * @return the description; "{}" (or "[]") for an object built without a host, "" when the library
     *         ran out of memory while describing or another thread's call on the object is in progress.
     */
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
