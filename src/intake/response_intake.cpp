// HandleExpResponse: the one door through which an experience enters, from the service or, at
// start-up, from the store.
#include <sstream>
#include <utility>

#include <boost/lexical_cast.hpp>

#include "content/content_cache.h"
#include "engine/experience_registry.h"
#include "engine/state_machine.h"
#include "experimentation/ExperimentationSDK.h"
#include "intake/response_validation.h"
#include "sdk/diagnostics_book.h"
#include "serialize/json_reader.h"
#include "serialize/number_conversion.h"
#include "store/experience_store.h"

namespace experimentation {

using ordwin::serialize::FindMember;
using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;
using ordwin::serialize::SaturatingInt32;
using ordwin::serialize::ValueType;

namespace {

const char* Word(bool flag) {
    return flag ? "true" : "false";
}

JsonValue MemberOrNull(const JsonObject& object, const std::string& key) {
    const JsonValue* member = FindMember(object, key);
    return member != nullptr ? *member : JsonValue();
}

// The member's value moved out of object (the member stays, Null), or Null when it is absent.
JsonValue TakeMemberOrNull(JsonObject& object, const std::string& key) {
    auto member = object.find(key);
    return member != object.end() ? std::move(member->second) : JsonValue();
}

std::int32_t LimitOf(const JsonObject& response, const std::string& key) {
    const JsonValue* member = FindMember(response, key);
    if (member == nullptr || member->GetType() != ValueType::Number) return -1;
    return SaturatingInt32(member->GetNumber());
}

ExperienceLimits LimitsOf(const JsonObject& response) {
    ExperienceLimits limits;
    limits.TotalSessionsCount = LimitOf(response, "TotalSessionsCount");
    limits.PerSessionCount = LimitOf(response, "PerSessionCount");
    const JsonValue* expiry = FindMember(response, "Expiry");
    if (expiry != nullptr && expiry->GetType() == ValueType::String) limits.Expiry = expiry->GetString();
    return limits;
}

}  // namespace

Error ExperimentationSDK::HandleExpResponse(const char* response, bool fromStore) {
    if (!host) return Failure;
    if (response == nullptr) {
        host->Log("Data received from Korvel is empty");
        return Failure;
    }
    JsonValue parsed;
    ordwin::serialize::ReadError error;
    std::istringstream stream{std::string(response)};
    if (!ordwin::serialize::ReadJson(parsed, stream, error, ordwin::serialize::kDepthLimit,
                                     ordwin::serialize::kNoListLimit)) {
        host->Log("Error decoding response data read");
        return Failure;
    }
    if (parsed.GetType() != ValueType::Object) {
        host->Log("Response data is not map type");
        return Failure;
    }
    const JsonObject& object = parsed.GetObject();

    std::string fault = FindIdentityFault(object);
    if (!fault.empty()) {
        host->Log("Response refused: " + fault);
        return Failure;
    }
    const std::string smid = object.at("SM_ID").GetString();
    host->Log("Data read for SMID" + smid);
    auto refuse = [&](const std::string& reason, const std::string& line) {
        host->Log(line);
        diagnostics->Note(smid).lastRefusal = reason;
        return Failure;
    };
    fault = FindVersionFault(object);
    if (!fault.empty()) return refuse(fault, "Response refused for SMID " + smid + ": " + fault);
    const std::int32_t version = SaturatingInt32(object.at("SM_Version").GetNumber());
    if (version != 1) {
        const std::string line =
            "SM Version " + boost::lexical_cast<std::string>(version) + " not compatible";
        return refuse(line, line);
    }
    // Checked before anything is changed, on both paths: a known experience whose new text could
    // not be taken in must keep its good stored definition.
    fault = FindDefinitionFault(object);
    if (!fault.empty()) return refuse(fault, "Response refused for SMID " + smid + ": " + fault);

    const bool isNew = KnownExperiences.count(smid) == 0;
    host->Log(std::string("Data read from DB?") + Word(fromStore));
    host->Log(std::string("New entry?") + Word(isNew));
    if (!isNew) {
        // The new definition takes effect when the stored text is replayed at the next start-up.
        UpdateStoredField(smid, "Content", "TEXT", JsonValue(std::string(response)));
        host->Log("Database updated with new content");
        return Success;
    }

    // From here on the parsed response is only taken apart: what the engine keeps of it is moved
    // out, not copied.
    JsonObject& members = parsed.GetObject();
    JsonValue definition(ValueType::Object);
    definition.GetObject()["SM_Type"] = MemberOrNull(object, "SM_Type");
    definition.GetObject()["AGE"] = TakeMemberOrNull(members, "AGE");
    stateMachines->Register(smid, definition);
    experiences->SetLimits(smid, LimitsOf(object));
    ExperienceNotes& notes = diagnostics->Note(smid);
    notes.fromStore = fromStore;
    if (!fromStore) {
        notes.invalidatedInSession = false;
        notes.invalidatedForGood = false;
        // A stored experience had its counters restored from its row before the replay.
        experiences->SetCounters(smid, ExperienceCounters());
        host->Log("Fresh config data added");
    }
    EventActionMaps maps;
    maps.AG = std::move(members.at("AG").GetObject());
    maps.EventActionMap = std::move(members.at("EventActionMap").GetObject());
    experiences->SetEventActionMaps(smid, std::move(maps));
    // The actions as the record now holds them, for the content requests below.
    const JsonObject& ag = experiences->Find(smid)->maps.AG;
    // Known before its row is stored, with no host call in between: were a host call after the
    // insertion to throw, the host's retry would otherwise store the experience a second time.
    KnownExperiences.insert(smid);
    if (!fromStore && store) {
        store->InsertExperience(smid, response, 0, 0);
        host->Log("New entry added to the database for the SMID");
    }
    if ((host->GetFeatureFlags() & kFeatureContentCaching) != 0)
        contentCache->CacheExperienceContent(ag, smid);

    std::vector<JsonValue> actions;
    experiences->ProcessEvent(smid, "sm_init", actions);
    if (!actions.empty()) {
        host->Log("Processing SM_Init for the SMID");
        for (auto& action : actions)
            DeliverAction(smid, action, std::string());
    }
    return Success;
}

}  // namespace experimentation
