/**
 * @file AppInterface.h
 * @brief The host's side of the contract: the object a host implements and hands to the SDK's
 * constructor, and the feature bits it answers with.
 */
#ifndef EXPERIMENTATION_APPINTERFACE_H
#define EXPERIMENTATION_APPINTERFACE_H

#include <cstdint>
#include <string>

#include "experimentation/Export.h"

#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4251)
#endif

namespace experimentation {

/**
 * @name Feature bits
 * The bits of AppInterface::GetFeatureFlags. No other bit is read. The SDK asks for the flags at
 * each use, but the constructor settles the first three for the object's life.
 * @{
 */
/// @brief Persistence: experiences and their counters are kept in the SQLite database, replayed at
/// the next construction. Without it the SDK works in memory only and touches no file.
constexpr std::int32_t kFeaturePersistence = 1;
/// @brief Content caching: each new experience asks the host to cache ("CacheExp") and download
/// ("DownloadFile") the content its actions name; without it no such command is sent (withdrawn
/// experiences are still asked to be deleted, "DeleteExp").
constexpr std::int32_t kFeatureContentCaching = 2;
/// @brief "PerSessionCount" and "TotalSessionsCount" of each experience are enforced. Without it
/// they are never applied: an experience completes every time its state machine ends, in every
/// session, unless it is invalidated or expired.
constexpr std::int32_t kFeatureEnforceCountLimits = 4;
/// @brief The "InitExp" configuration carries the host's korvelUrl and clientDomain; without it
/// both read "debugMode".
constexpr std::int32_t kFeatureServiceEndpoints = 8;
/** @} */

/**
 * @brief The host, as the library calls it: implemented by the host and handed to the
 * ExperimentationSDK constructor as a boost::shared_ptr.
 *
 * The library calls these operations synchronously, on the thread of the SDK operation that needs
 * them and only from inside one; it never keeps a text it was handed beyond the call. An exception
 * the host throws from any of them leaves the SDK operation in progress unchanged (the operation
 * stops where the call was made); the SDK object stays usable, and a response handed in again is
 * taken in once.
 *
 * A host that calls one ExperimentationSDK object from several threads receives a refused call's
 * Log on the refused thread, possibly while the call in progress logs on its own thread too: Log
 * must then be safe to run on two threads at once.
 *
 * The host must not call an operation of the same ExperimentationSDK object from inside one of
 * these: such a call is refused with Failure and changes nothing (ExperimentationSDK::DescribeExperience
 * is answered).
 */
class EXPERIMENTATION_API AppInterface {
public:
    /// @brief The library never destroys the host: it shares the host's pointer.
    virtual ~AppInterface();

    /**
     * @brief An extension command, always to the extension "com.zentu.experimentation.extension".
     *
     * "InitExp" with the configuration (once, by the constructor), "CacheExp" and "DownloadFile"
     * with {"href": url, "refKey": SMID} for the content of a new experience, "DeleteExp" with the
     * same for a withdrawn one. The host reports finished downloads through
     * ExperimentationSDK::FileDownloadCompleteNotification.
     * @param extensionId the extension's identifier; valid only during the call.
     * @param command     the command's name; valid only during the call.
     * @param payload     its JSON payload; valid only during the call.
     * @return not examined.
     */
    virtual int SendExtensionCommand(const char* extensionId, const char* command, const char* payload) = 0;
    /**
     * @brief The prefix of the database file name; asked once, by the constructor.
     * @return the prefix, UTF-8. The library appends to it without a separator, so a directory ends
     *         in its path separator ("C:\\Users\\me\\AppData\\Local\\Draw\\"). The folder must
     *         exist: the library creates the file, not the folder.
     */
    virtual std::string GetDatabaseDirectory() = 0;
    /**
     * @brief One action to carry out.
     * @param action the action as compact JSON text, content files replaced by their local paths
     *               where a download was reported.
     * @param text   the text that accompanied the reported event ("" for the actions of "sm_init"
     *               and "sm_end").
     */
    virtual void PerformAction(const std::string& action, const std::string& text) = 0;
    /// @brief One diagnostic line, without a line terminator, level or time stamp.
    /// @param line the line.
    virtual void Log(const std::string& line) = 0;
    /// @brief The access token; asked once, by the constructor.
    /// @return the value of "AcessToken" (spelled so) in the "InitExp" configuration.
    virtual std::string GetAccessToken() = 0;
    /// @brief The features the host wants; asked at construction, and again at each new experience
    /// (content caching).
    /// @return the kFeature* bits; no other bit is read.
    virtual std::int32_t GetFeatureFlags() = 0;

    /// @name Settings
    /// Read once, by the SDK's constructor; changing them afterwards has no effect.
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

}  // namespace experimentation

#if defined(_MSC_VER)
#pragma warning(pop)
#endif

#endif  // EXPERIMENTATION_APPINTERFACE_H
