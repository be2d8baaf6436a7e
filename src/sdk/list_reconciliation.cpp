// SMIDListResponse: withdraws from persistence every experience of this run that the service no
// longer lists. The experiences keep running in memory until the object goes.
#include <vector>

#include "content/content_cache.h"
#include "engine/experience_registry.h"
#include "experimentation/ExperimentationSDK.h"
#include "intake/listed_experiences.h"
#include "sdk/content_requests.h"
#include "sdk/sdk_parts.h"
#include "store/experience_store.h"

namespace experimentation {

Error ExperimentationSDK::SMIDListResponse(const char* list) {
    return RunOperation(host, "SMIDListResponse", Failure, [&] {
        ListedExperiences listed;
        // A list that cannot be read withdraws nothing; it is no reason to drop every experience.
        if (!listed.Read(list)) return Failure;
        HostSession& session = SessionOf(host);
        const std::vector<std::string> withdrawn = listed.Unlisted(session.Known().Sorted(KnownExperiences));

        DiagnosticsBook& notes = session.Notes();
        notes.StartList();
        for (const std::string& smid : withdrawn)
            notes.MarkWithdrawn(smid);
        ContentList content;
        for (const std::string& smid : withdrawn) {
            // An experience without a record has no content to delete.
            if (const ExperienceRecord* record = experiences->Find(smid)) {
                ListContent(record->maps, content);
                contentCache->DeleteExperienceContent(content, smid);
            }
        }
        if (store && !withdrawn.empty() && store->DeleteExperiences(withdrawn) != 0)
            ReportStoreFailure(*host, *store);
        return Success;
    });
}

}  // namespace experimentation
