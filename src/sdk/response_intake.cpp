// HandleExpResponse: the one door through which an experience enters, from the service or, at
// start-up, from the store. A response passes the refusal checks first, whole, and then takes one
// of two paths: a known experience only has its stored text replaced, a new one is taken in.
#include <set>
#include <utility>

#include <boost/lexical_cast.hpp>

#include "content/content_cache.h"
#include "engine/experience_registry.h"
#include "engine/state_machine.h"
#include "experimentation/ExperimentationSDK.h"
#include "intake/experience_definition.h"
#include "intake/response_validation.h"
#include "protocol/host_texts.h"
#include "protocol/response_keys.h"
#include "sdk/event_actions.h"
#include "sdk/sdk_parts.h"
#include "serialize/json_reader.h"
#include "store/experience_store.h"

namespace experimentation {

using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;
using ordwin::serialize::ValueType;

namespace {

const char* Word(bool flag) {
    return flag ? "true" : "false";
}

// The parts of the SDK object that taking in a new experience changes, lent for one call.
struct IntakeParts {
    HostSession& host;
    StateMachineRegistry& machines;
    ExperienceRegistry& experiences;
    ContentCache& content;
    std::set<std::string>& known;
    ExperienceStore* store;  // nullptr without persistence, or after SaveUserData
};

// Logs line and notes reason as the experience's last refusal, for DescribeExperience.
Error Refuse(HostSession& host, const std::string& smid, const std::string& reason, const std::string& line) {
    host.Log(line);
    host.Notes().Note(smid).lastRefusal = reason;
    return Failure;
}

Error RefuseFor(HostSession& host, const std::string& smid, const std::string& reason) {
    return Refuse(host, smid, reason,
                  texts::kLogResponseRefusedFor + smid + texts::kLogReasonSeparator + reason);
}

// The refusal checks, each with its line, before anything is changed: on both paths a response is
// taken in whole or not at all, and a known experience whose new text could not be taken in keeps
// its good stored definition. Success leaves the response object in parsed and its SMID in smid.
Error CheckResponse(HostSession& host, const char* response, JsonValue& parsed, std::string& smid) {
    if (response == nullptr) {
        host.Log(texts::kLogEmptyResponse);
        return Failure;
    }
    if (!ordwin::serialize::ReadJsonText(response, parsed)) {
        host.Log(texts::kLogUndecodableResponse);
        return Failure;
    }
    if (parsed.GetType() != ValueType::Object) {
        host.Log(texts::kLogResponseNotObject);
        return Failure;
    }
    const JsonObject& members = parsed.GetObject();
    std::string fault = FindIdentityFault(members);
    if (!fault.empty()) {
        host.Log(texts::kLogResponseRefused + fault);
        return Failure;
    }
    smid = members.at(keys::kSmId).GetString();
    host.Log(texts::kLogDataReadForSmid + smid);
    fault = FindVersionFault(members);
    if (!fault.empty()) return RefuseFor(host, smid, fault);
    const std::int32_t version = SmVersionOf(members);
    if (version != kSupportedSmVersion) {
        const std::string line =
            texts::kLogVersionPrefix + boost::lexical_cast<std::string>(version) + texts::kLogVersionSuffix;
        return Refuse(host, smid, line, line);
    }
    fault = FindDefinitionFault(members);
    if (!fault.empty()) return RefuseFor(host, smid, fault);
    return Success;
}

// The engine's part of a new experience: its machine, limits, counters and action maps, moved out
// of the response rather than copied. Returns whether the experience keeps a stored row that the
// start-up read but could not take in: that row, with its restored counters, takes this text
// instead of a second row whose fresh counters would win at the next start.
bool RegisterDefinition(const IntakeParts& sdk, const std::string& smid, JsonObject& members,
                        bool fromStore) {
    sdk.machines.Register(smid, TakeMachineDefinition(members));
    sdk.experiences.SetLimits(smid, LimitsOf(members));
    ExperienceNotes& note = sdk.host.Notes().Note(smid);
    note.fromStore = fromStore;
    const bool keepsStoredRow = !fromStore && note.hasStoredRow;
    if (!fromStore && !keepsStoredRow) {
        note.invalidatedInSession = false;
        note.invalidatedForGood = false;
        // A stored experience had its counters restored from its row before the replay.
        sdk.experiences.SetCounters(smid, ExperienceCounters());
        sdk.host.Log(texts::kLogFreshConfig);
    }
    sdk.experiences.SetEventActionMaps(smid, TakeEventActionMaps(members));
    return keepsStoredRow;
}

// A new experience, from its definition to its "sm_init" actions. replaceStoredText() gives the
// stored rows of smid this text; deliver(action) is the SDK's DeliverAction.
template <typename ReplaceStoredText, typename Deliver>
void TakeInNewExperience(const IntakeParts& sdk, const std::string& smid, JsonObject& members,
                         const char* response, bool fromStore, ReplaceStoredText&& replaceStoredText,
                         Deliver&& deliver) {
    const bool keepsStoredRow = RegisterDefinition(sdk, smid, members, fromStore);
    // Known before its row is stored, with no host call in between: were a host call after the
    // insertion to throw, the host's retry would otherwise store the experience a second time.
    sdk.known.insert(smid);
    if (!fromStore && sdk.store != nullptr) {
        int stored = 0;
        if (keepsStoredRow) {
            stored = replaceStoredText();
        } else {
            stored = sdk.store->InsertExperience(smid, response, 0, 0);
            sdk.host.Log(texts::kLogRowAdded);
        }
        if (stored != 0) ReportStoreFailure(sdk.host, *sdk.store, smid);
    }
    if ((sdk.host.GetFeatureFlags() & kFeatureContentCaching) != 0)
        sdk.content.CacheExperienceContent(sdk.experiences.Find(smid)->maps.AG, smid);
    DeliverEventActions(sdk.experiences, sdk.host, smid, keys::kInitEvent, texts::kLogProcessingInit,
                        deliver);
}

}  // namespace

Error ExperimentationSDK::HandleExpResponse(const char* response, bool fromStore) {
    return RunOperation(host, "HandleExpResponse", Failure, [&]() -> Error {
        HostSession& session = SessionOf(host);
        JsonValue parsed;
        std::string smid;
        if (CheckResponse(session, response, parsed, smid) != Success) return Failure;

        // The stored rows of smid take this text; it is replayed from them at the next start-up.
        auto replaceStoredText = [&] {
            const int stored = UpdateStoredField(smid, "Content", "TEXT", JsonValue(std::string(response)));
            host->Log(texts::kLogStoredContentUpdated);
            return stored;
        };
        const bool isNew = KnownExperiences.count(smid) == 0;
        host->Log(texts::kLogReadFromStore + std::string(Word(fromStore)));
        host->Log(texts::kLogNewEntry + std::string(Word(isNew)));
        if (!isNew) {
            // The known path: the new definition takes effect when the stored text is replayed at
            // the next start-up.
            if (replaceStoredText() != 0) ReportStoreFailure(*host, *store, smid);
            return Success;
        }
        const IntakeParts parts{session,       *stateMachines,   *experiences,
                                *contentCache, KnownExperiences, store.get()};
        TakeInNewExperience(parts, smid, parsed.GetObject(), response, fromStore, replaceStoredText,
                            [&](const JsonValue& action) { DeliverAction(smid, action, std::string()); });
        return Success;
    });
}

}  // namespace experimentation
