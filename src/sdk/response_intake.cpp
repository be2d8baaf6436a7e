// HandleExpResponse: the one door through which an experience enters, from the service or, at
// start-up, from the store.
#include <utility>

#include <boost/lexical_cast.hpp>

#include "content/content_cache.h"
#include "engine/experience_registry.h"
#include "engine/state_machine.h"
#include "experimentation/ExperimentationSDK.h"
#include "intake/experience_definition.h"
#include "intake/response_validation.h"
#include "protocol/host_texts.h"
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

}  // namespace

Error ExperimentationSDK::HandleExpResponse(const char* response, bool fromStore) {
    return RunOperation(host, "HandleExpResponse", Failure, [&]() -> Error {
        if (response == nullptr) {
            host->Log(texts::kLogEmptyResponse);
            return Failure;
        }
        JsonValue parsed;
        if (!ordwin::serialize::ReadJsonText(response, parsed)) {
            host->Log(texts::kLogUndecodableResponse);
            return Failure;
        }
        if (parsed.GetType() != ValueType::Object) {
            host->Log(texts::kLogResponseNotObject);
            return Failure;
        }
        JsonObject& members = parsed.GetObject();

        std::string fault = FindIdentityFault(members);
        if (!fault.empty()) {
            host->Log(texts::kLogResponseRefused + fault);
            return Failure;
        }
        const std::string smid = members.at("SM_ID").GetString();
        host->Log(texts::kLogDataReadForSmid + smid);
        DiagnosticsBook& notes = SessionOf(host).Notes();
        auto refuse = [&](const std::string& reason, const std::string& line) {
            host->Log(line);
            notes.Note(smid).lastRefusal = reason;
            return Failure;
        };
        auto refusedLine = [&smid](const std::string& reason) {
            return texts::kLogResponseRefusedFor + smid + texts::kLogReasonSeparator + reason;
        };
        fault = FindVersionFault(members);
        if (!fault.empty()) return refuse(fault, refusedLine(fault));
        const std::int32_t version = SmVersionOf(members);
        if (version != kSupportedSmVersion) {
            const std::string line = texts::kLogVersionPrefix + boost::lexical_cast<std::string>(version) +
                                     texts::kLogVersionSuffix;
            return refuse(line, line);
        }
        // Checked before anything is changed, on both paths: a known experience whose new text could
        // not be taken in must keep its good stored definition.
        fault = FindDefinitionFault(members);
        if (!fault.empty()) return refuse(fault, refusedLine(fault));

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
            // The new definition takes effect when the stored text is replayed at the next start-up.
            if (replaceStoredText() != 0) ReportStoreFailure(*host, *store, smid);
            return Success;
        }

        // From here on the parsed response is only taken apart: what the engine keeps of it is moved
        // out, not copied.
        stateMachines->Register(smid, TakeMachineDefinition(members));
        experiences->SetLimits(smid, LimitsOf(members));
        ExperienceNotes& note = notes.Note(smid);
        note.fromStore = fromStore;
        // The store holds a row of this SMID that the start-up could not take in (a definition
        // that this version cannot run, a damaged text): its counters were restored all the same,
        // and they stay, as its row does, which takes the new definition instead of a second row
        // whose fresh counters would win at the next start.
        const bool keepsStoredRow = !fromStore && note.hasStoredRow;
        if (!fromStore && !keepsStoredRow) {
            note.invalidatedInSession = false;
            note.invalidatedForGood = false;
            // A stored experience had its counters restored from its row before the replay.
            experiences->SetCounters(smid, ExperienceCounters());
            host->Log(texts::kLogFreshConfig);
        }
        experiences->SetEventActionMaps(smid, TakeEventActionMaps(members));
        // Known before its row is stored, with no host call in between: were a host call after the
        // insertion to throw, the host's retry would otherwise store the experience a second time.
        KnownExperiences.insert(smid);
        if (!fromStore && store) {
            int stored = 0;
            if (keepsStoredRow) {
                stored = replaceStoredText();
            } else {
                stored = store->InsertExperience(smid, response, 0, 0);
                host->Log(texts::kLogRowAdded);
            }
            if (stored != 0) ReportStoreFailure(*host, *store, smid);
        }
        if ((host->GetFeatureFlags() & kFeatureContentCaching) != 0)
            contentCache->CacheExperienceContent(experiences->Find(smid)->maps.AG, smid);

        bool announced = false;
        experiences->ForEachAction(smid, kInitEvent, [&](const JsonValue& action) {
            if (!announced) host->Log(texts::kLogProcessingInit);
            announced = true;
            DeliverAction(smid, action, std::string());
        });
        return Success;
    });
}

}  // namespace experimentation
