// Every key of an experience response that the library reads, and the names it gives the count
// limits: the vocabulary that the service writes and the intake, the engine and DescribeExperience
// read. Like the host texts, these are byte-exact: a response written for one version of the
// library is read by the next.
#ifndef EXPERIMENTATION_PROTOCOL_RESPONSE_KEYS_H
#define EXPERIMENTATION_PROTOCOL_RESPONSE_KEYS_H

namespace experimentation {
namespace keys {

// The members of the response object.
constexpr char kSmId[] = "SM_ID";                     // string: the experience's SMID
constexpr char kSmVersion[] = "SM_Version";           // number: the definition's version
constexpr char kSmType[] = "SM_Type";                 // number: 0 resets on another context, else it waits
constexpr char kAge[] = "AGE";                        // array: the expected contexts, its strings in order
constexpr char kAg[] = "AG";                          // object: action name -> action
constexpr char kEventActionMap[] = "EventActionMap";  // object: event -> array of action names
// The count limits, each a number, -1 or absent for none; also the names under which a limit is
// reported as reached.
constexpr char kPerSessionCount[] = "PerSessionCount";
constexpr char kTotalSessionsCount[] = "TotalSessionsCount";
constexpr char kExpiry[] = "Expiry";  // string: "%Y-%m-%dT%H:%M:%S" in UTC

// Every member above: what a response may hold that the library reads. Anything else is stored
// with the response text and otherwise ignored.
constexpr const char* kResponseMembers[] = {
    kSmId, kSmVersion, kSmType, kAge, kAg, kEventActionMap, kPerSessionCount, kTotalSessionsCount, kExpiry};

// The reserved events of an "EventActionMap": "sm_init" is processed when the experience is taken
// in, "sm_end" when its machine ends. Any other key is an event that only the host reports.
constexpr char kInitEvent[] = "sm_init";
constexpr char kEndEvent[] = "sm_end";

// An action's content object {"url": ..., "manifest": ..., "file": ...}: with "url" it names a
// manifest to cache, and its "file" is a download whose local path replaces it on delivery.
constexpr char kContent[] = "content";
constexpr char kUrl[] = "url";
constexpr char kManifest[] = "manifest";
constexpr char kFile[] = "file";

}  // namespace keys
}  // namespace experimentation

#endif  // EXPERIMENTATION_PROTOCOL_RESPONSE_KEYS_H
