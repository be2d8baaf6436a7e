// Every fixed text that the host sees: the extension identifier, the command names and their
// payload keys, and the log lines (a line that carries a value is its fixed part, to which the
// value is appended as it stands).
//
// These texts are byte-exact. Hosts match them, and so do the golden transcripts of the examples;
// their slips are part of the contract ("AcessToken", "sesssion", the missing blanks around the
// values). Change none of them without a new version of the host contract.
#ifndef EXPERIMENTATION_PROTOCOL_HOST_TEXTS_H
#define EXPERIMENTATION_PROTOCOL_HOST_TEXTS_H

namespace experimentation {
namespace texts {

// The one extension that every command goes to.
constexpr char kExtensionId[] = "com.zentu.experimentation.extension";

// Commands, and the keys of the content commands' payload {"href": reference, "refKey": SMID}.
constexpr char kInitCommand[] = "InitExp";
constexpr char kCacheCommand[] = "CacheExp";
constexpr char kDownloadCommand[] = "DownloadFile";
constexpr char kDeleteCommand[] = "DeleteExp";
constexpr char kHrefKey[] = "href";
constexpr char kRefKey[] = "refKey";

// The "InitExp" configuration's keys, and the value of the service endpoints when the host keeps
// them to itself.
constexpr char kConfigAccessToken[] = "AcessToken";
constexpr char kConfigAppId[] = "AppId";
constexpr char kConfigGuid[] = "GUID";
constexpr char kConfigProductLanguage[] = "ProductLanguage";
constexpr char kConfigClientDomain[] = "clientDomain";
constexpr char kConfigKorvelUrl[] = "korvelUrl";
constexpr char kConfigPassWord[] = "passWord";
constexpr char kConfigProductVersion[] = "productVersion";
constexpr char kConfigProxyUrl[] = "proxyUrl";
constexpr char kConfigUserName[] = "userName";
constexpr char kDebugModeEndpoint[] = "debugMode";

// The download-completion notification's keys.
constexpr char kLocalPathKey[] = "localPath";

// Taking in a response.
constexpr char kLogEmptyResponse[] = "Data received from Korvel is empty";
constexpr char kLogUndecodableResponse[] = "Error decoding response data read";
constexpr char kLogResponseNotObject[] = "Response data is not map type";
constexpr char kLogDataReadForSmid[] = "Data read for SMID";  // + SMID
constexpr char kLogVersionPrefix[] = "SM Version ";           // + version
constexpr char kLogVersionSuffix[] = " not compatible";
constexpr char kLogReadFromStore[] = "Data read from DB?";  // + "true" | "false"
constexpr char kLogNewEntry[] = "New entry?";               // + "true" | "false"
constexpr char kLogStoredContentUpdated[] = "Database updated with new content";
constexpr char kLogFreshConfig[] = "Fresh config data added";
constexpr char kLogRowAdded[] = "New entry added to the database for the SMID";
constexpr char kLogProcessingInit[] = "Processing SM_Init for the SMID";
constexpr char kLogResponseRefused[] = "Response refused: ";             // + reason
constexpr char kLogResponseRefusedFor[] = "Response refused for SMID ";  // + SMID + ": " + reason

// The reasons of a refusal, after "Response refused: ", "Response refused for SMID x: " or "No
// actions delivered for SMID x: ". A member is named by its path ("\"AG\"", "\"EventActionMap\".
// \"sm_end\"[2]", "AG.tip.content.file") and a value by its kind.
constexpr char kReasonMissing[] = " is missing";  // path + this
constexpr char kReasonIs[] = " is ";              // path + this + kind + kReasonNot + expected kind
constexpr char kReasonNot[] = ", not ";
constexpr char kReasonNotActionNames[] = ", not an array of action names";  // path + kReasonIs + kind + this
constexpr char kReasonNotString[] = ", not a string";                       // path + kReasonIs + kind + this
constexpr char kReasonNulInSmid[] = "\"SM_ID\" holds a NUL character";
constexpr char kReasonEmptySmid[] = "\"SM_ID\" is empty";
constexpr char kReasonManifestMissing[] = "manifest is missing (an object with \"url\" needs one)";
constexpr char kReasonManifestNotString[] = "manifest is not a string";
constexpr char kReasonFileNotString[] = "file is not a string";
constexpr char kKindObject[] = "an object";
constexpr char kKindArray[] = "an array";
constexpr char kKindString[] = "a string";
constexpr char kKindNumber[] = "a number";
constexpr char kKindBoolean[] = "a boolean";
constexpr char kKindNull[] = "null";

// Events and contexts.
constexpr char kLogEventReported[] = "Internal Event reported for SMID: ";  // + SMID + "IE: " + event
constexpr char kLogEventName[] = "IE: ";
constexpr char kLogProcessingEvent[] = "Processing event for reported event";
constexpr char kLogContextsSwitchedOff[] =
    "Not processing any event since the user has logged in/out during the sesssion";
constexpr char kLogMachineEnded[] = "Event triggered for SMID:";  // + SMID
constexpr char kLogNotValid[] = "Experience is not valid for this session";
constexpr char kLogProcessingEnd[] = "Processing SM_End";
constexpr char kLogNoActionsDelivered[] = "No actions delivered for SMID ";  // + SMID + ": " + reason

// Invalidation.
constexpr char kLogInvalidating[] = "Invalidating SMID";  // + SMID + one of the two below
constexpr char kLogInSession[] = "in the current session";
constexpr char kLogForever[] = "forever";

// Content.
constexpr char kLogCaching[] = "Caching URL content called for SMID: ";    // + SMID
constexpr char kLogDeleting[] = "Deleting URL content called for SMID: ";  // + SMID

// The database. A file that the start-up found damaged is left as it is for the session (+ what the
// engine reported). A write that fails names its SMID where it has one (+ SMID + ": " + the reason),
// after the fixed lines of its operation; a file the start-up could not read whole, or found
// damaged, gives the write the reason below (+ what the engine reported at start-up).
constexpr char kLogStoreDamaged[] = "Database left as it is for this session, it is damaged: ";
constexpr char kLogStoreWriteFailedFor[] = "Database write failed for SMID ";
constexpr char kLogStoreWriteFailed[] = "Database write failed: ";
constexpr char kStoreUnreadableReason[] = "not written this session, the start-up could not read it: ";
constexpr char kStoreDamagedReason[] = "not written this session, it is damaged: ";
// A file whose text encoding another writer made other than UTF-8 is left as it is too (+ the
// encoding, "UTF-16le" or "UTF-16be").
constexpr char kLogStoreForeignText[] = "Database left as it is for this session, its text encoding is ";
constexpr char kStoreForeignTextReason[] = "not written this session, its text encoding is ";

// An SDK operation called from inside one of the SDK's own host calls, or while another thread's
// call on the same object is in progress (+ the operation's name).
constexpr char kLogReentryRefused[] = "Call refused, made from inside a host call: ";
constexpr char kLogOtherThreadRefused[] = "Call refused, made while another thread's call is in progress: ";

// The start-up load: "Read" + row count + "entries from database", with no blank on either side.
constexpr char kLogReadPrefix[] = "Read";
constexpr char kLogReadSuffix[] = "entries from database";

// Between an SMID and the reason of a line that names both.
constexpr char kLogReasonSeparator[] = ": ";

}  // namespace texts
}  // namespace experimentation

#endif  // EXPERIMENTATION_PROTOCOL_HOST_TEXTS_H
