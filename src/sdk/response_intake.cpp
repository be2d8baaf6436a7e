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
#include "intake/response_reading.h"
#include "intake/response_validation.h"
#include "protocol/host_texts.h"
#include "protocol/response_keys.h"
#include "sdk/content_requests.h"
#include "sdk/event_actions.h"
#include "sdk/sdk_parts.h"
#include "store/experience_store.h"

namespace experimentation {

using ordwin::serialize::JsonValue;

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
// its good stored definition. Success leaves what the response says in read and its SMID in smid.
Error CheckResponse(HostSession& host, const char* response, ResponseRead& read, std::string& smid) {
    if (response == nullptr) {
        host.Log(texts::kLogEmptyResponse);
        return Failure;
    }
    if (!ReadResponse(response, read)) {
        host.Log(texts::kLogUndecodableResponse);
        return Failure;
    }
    if (!read.isObject) {
        host.Log(texts::kLogResponseNotObject);
        return Failure;
    }
    std::string fault = FindIdentityFault(read);
    if (!fault.empty()) {
        host.Log(texts::kLogResponseRefused + fault);
        return Failure;
    }
    smid = read.smId.text;
    host.Log(texts::kLogDataReadForSmid + smid);
    fault = FindVersionFault(read);
    if (!fault.empty()) return RefuseFor(host, smid, fault);
    const std::int32_t version = SmVersionOf(read);
    if (version != kSupportedSmVersion) {
        const std::string line =
            texts::kLogVersionPrefix + boost::lexical_cast<std::string>(version) + texts::kLogVersionSuffix;
        return Refuse(host, smid, line, line);
    }
    fault = FindDefinitionFault(read);
    if (!fault.empty()) return RefuseFor(host, smid, fault);
    return Success;
}

// The engine's part of a new experience: its machine, limits, counters and action maps, moved out
// of what was read rather than copied, the actions' texts copied once from the response. Returns whether the
// experience keeps a stored row that the start-up read but could not take in: that row, with its restored
// counters, takes this text instead of a second row whose fresh counters would win at the next start.
bool RegisterDefinition(const IntakeParts& sdk, const std::string& smid, ResponseRead& read,
                        const char* response, bool fromStore) {
    sdk.machines.Register(smid, SmTypeOf(read), TakeContexts(read));
    sdk.experiences.SetLimits(smid, LimitsOf(read));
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
    // A stored row that the start-up lent is kept whole, its actions' bytes where they are; any
    // other text is the host's, and its actions are copied.
    std::string* row = sdk.host.LentRow(response);
    sdk.experiences.SetEventActionMaps(smid, TakeEventActionMaps(read, response, row != nullptr),
                                       row != nullptr ? std::move(*row) : std::string());
    return keepsStoredRow;
}

// A new experience, from its definition to its "sm_init" actions. replaceStoredText() gives the
// stored rows of smid this text; deliver(action) is the SDK's DeliverAction.
template <typename ReplaceStoredText, typename Deliver>
void TakeInNewExperience(const IntakeParts& sdk, const std::string& smid, ResponseRead& read,
                         const char* response, bool fromStore, ReplaceStoredText&& replaceStoredText,
                         Deliver&& deliver) {
    const bool keepsStoredRow = RegisterDefinition(sdk, smid, read, response, fromStore);
    // Known before its row is stored, with no host call in between: were a host call after the
    // insertion to throw, the host's retry would otherwise store the experience a second time.
    sdk.host.Known().MakeRoom();
    sdk.host.Known().Add(*sdk.known.insert(smid).first);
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
    if ((sdk.host.GetFeatureFlags() & kFeatureContentCaching) != 0) {
        ContentList content;
        ListContent(sdk.experiences.Find(smid)->maps, content);
        sdk.content.CacheExperienceContent(content, smid);
    }
    DeliverEventActions(sdk.experiences, sdk.host, smid, keys::kInitEvent, texts::kLogProcessingInit,
                        deliver);
}

}  // namespace

Error ExperimentationSDK::HandleExpResponse(const char* response, bool fromStore) {
    return RunOperation(host, "HandleExpResponse", Failure, [&]() -> Error {
        HostSession& session = SessionOf(host);
        ResponseRead& read = session.ResponseScratch();
        std::string smid;
        if (CheckResponse(session, response, read, smid) != Success) return Failure;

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
        TakeInNewExperience(parts, smid, read, response, fromStore, replaceStoredText,
                            [&](const JsonValue& action) { DeliverAction(smid, action, std::string()); });
        return Success;
    });
}

}  // namespace experimentation
