// SMIDListResponse: withdraws from persistence every experience of this run that the service no
// longer lists. The experiences keep running in memory until the object goes.
#include <vector>

#include "content/content_cache.h"
#include "engine/experience_registry.h"
#include "experimentation/ExperimentationSDK.h"
#include "sdk/diagnostics_book.h"
#include "serialize/json_reader.h"
#include "store/experience_store.h"

namespace experimentation {

Error ExperimentationSDK::SMIDListResponse(const char* list) {
    if (!host) return Failure;
    ordwin::serialize::JsonValue parsed;
    if (!ordwin::serialize::ReadJsonObject(list, parsed)) return Success;
    const auto& listed = parsed.GetObject();

    std::vector<std::string> withdrawn;
    for (const auto& smid : KnownExperiences) {
        const bool isListed = listed.count(smid) != 0;
        diagnostics->Note(smid).withdrawn = !isListed;
        if (isListed) continue;
        withdrawn.push_back(smid);
        contentCache->DeleteExperienceContent(smid, *experiences);
    }
    if (store && !withdrawn.empty()) store->DeleteExperiences(withdrawn);
    return Success;
}

}  // namespace experimentation
