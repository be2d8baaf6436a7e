#include "intake/response_validation.h"

#include <algorithm>

#include "content/content_references.h"
#include "engine/action_list.h"
#include "engine/kind_name.h"
#include "protocol/host_texts.h"
#include "protocol/response_keys.h"

namespace experimentation {

using ordwin::serialize::ValueType;

namespace {

// "\"key\" is missing" or "\"key\" is <kind>, not <expected>"; empty when the member has the kind.
std::string FindKindFault(const ReadMember& member, const char* key, ValueType expected) {
    const std::string name = std::string("\"") + key + "\"";
    if (!member.present) return name + texts::kReasonMissing;
    if (member.kind != expected)
        return name + texts::kReasonIs + KindName(member.kind) + texts::kReasonNot + KindName(expected);
    return std::string();
}

std::string FindInitFault(const ResponseRead& response) {
    const auto init =
        std::lower_bound(response.events.begin(), response.events.end(), std::string(keys::kInitEvent),
                         [](const ReadEvent& event, const std::string& name) { return event.name < name; });
    if (init == response.events.end() || init->name != keys::kInitEvent) return std::string();
    return FindEventEntryFault(*init);
}

// The first reference, in the order of the actions' names, that cannot be read.
std::string FindContentFault(const ResponseRead& response) {
    for (const ReadAction& action : response.actions) {
        if (!action.hasContent) continue;
        if (action.hasUrl) {
            if (!action.manifest.member.present)
                return ContentReferenceFault(action.name, texts::kReasonManifestMissing);
            if (action.manifest.member.kind != ValueType::String)
                return ContentReferenceFault(action.name, texts::kReasonManifestNotString);
        }
        if (action.file.member.present && action.file.member.kind != ValueType::String)
            return ContentReferenceFault(action.name, texts::kReasonFileNotString);
    }
    return std::string();
}

}  // namespace

std::string FindEventEntryFault(const ReadEvent& event) {
    if (event.entry.kind != ValueType::Array) return ActionListFault(event.name, event.entry.kind);
    if (event.hasNonString) return ActionListFault(event.name, event.nonStringIndex, event.nonStringKind);
    return std::string();
}

std::string FindIdentityFault(const ResponseRead& response) {
    std::string fault = FindKindFault(response.smId.member, keys::kSmId, ValueType::String);
    // The stored table hands an SMID back only up to its first NUL: the start-up load would give
    // the counters of "a\0b" to "a", and the experience would lose them at every restart.
    if (fault.empty() && response.smId.text.find('\0') != std::string::npos) fault = texts::kReasonNulInSmid;
    // An empty SMID would run a machine whose end reads as "no machine ended": it could never
    // complete, and, sorting first, it would take every context it ends on from the others.
    if (fault.empty() && response.smId.text.empty()) fault = texts::kReasonEmptySmid;
    return fault;
}

std::string FindVersionFault(const ResponseRead& response) {
    return FindKindFault(response.smVersion.member, keys::kSmVersion, ValueType::Number);
}

std::string FindDefinitionFault(const ResponseRead& response) {
    std::string fault = FindKindFault(response.smType.member, keys::kSmType, ValueType::Number);
    if (fault.empty()) fault = FindKindFault(response.ag, keys::kAg, ValueType::Object);
    if (fault.empty())
        fault = FindKindFault(response.eventActionMap, keys::kEventActionMap, ValueType::Object);
    if (fault.empty()) fault = FindInitFault(response);
    if (fault.empty()) fault = FindContentFault(response);
    return fault;
}

}  // namespace experimentation
