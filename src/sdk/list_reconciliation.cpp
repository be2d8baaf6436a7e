// SMIDListResponse: withdraws from persistence every experience of this run that the service no
// longer lists. The experiences keep running in memory until the object goes.
#include <vector>

#include "content/content_cache.h"
#include "engine/experience_registry.h"
#include "experimentation/ExperimentationSDK.h"
#include "sdk/sdk_parts.h"
#include "serialize/json_reader.h"
#include "store/experience_store.h"

namespace experimentation {

Error ExperimentationSDK::SMIDListResponse(const char* list) {
    return RunOperation(host, "SMIDListResponse", Failure, [&] {
        ordwin::serialize::JsonValue parsed;
        // A list that cannot be read withdraws nothing; it is no reason to drop every experience.
        if (!ordwin::serialize::ReadJsonObject(list, parsed)) return Failure;
        const auto& listed = parsed.GetObject();

        DiagnosticsBook& notes = SessionOf(host).Notes();
        std::vector<std::string> withdrawn;
        for (const auto& smid : KnownExperiences) {
            const bool isListed = listed.count(smid) != 0;
            notes.Note(smid).withdrawn = !isListed;
            if (isListed) continue;
            withdrawn.push_back(smid);
            // The file keeps no row of it from here on, even when a later list names it again.
            notes.Note(smid).rowsWithdrawn = true;
            // An experience without a record has no content to delete.
            if (const ExperienceRecord* record = experiences->Find(smid))
                contentCache->DeleteExperienceContent(record->maps.AG, smid);
        }
        if (store && !withdrawn.empty() && store->DeleteExperiences(withdrawn) != 0)
            ReportStoreFailure(*host, *store);
        return Success;
    });
}

}  // namespace experimentation
