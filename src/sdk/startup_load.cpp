// The start-up load: every stored experience is rebuilt through the same intake path as a fresh
// service response, after its persistent counters have been restored.
#include <boost/lexical_cast.hpp>

#include "engine/experience_registry.h"
#include "experimentation/ExperimentationSDK.h"
#include "protocol/host_texts.h"
#include "sdk/sdk_parts.h"
#include "store/experience_store.h"

namespace experimentation {

void ExperimentationSDK::LoadStoredExperiences() {
    DiagnosticsBook& notes = SessionOf(host).Notes();
    // The replay's own writes (a second row of one SMID updates the first) wait until the whole
    // file has been read: a file found damaged half way must not be written to at all.
    store->HoldWrites();
    const ReadReport report = store->ReadEach([&](const StoredExperience& row) {
        ExperienceCounters counters;
        counters.ExpSessionCount = row.sessionCount;
        counters.Invalidated = row.invalidated != 0;
        const std::string smid = row.smid != nullptr ? row.smid : "";
        experiences->SetCounters(smid, counters);
        notes.Note(smid).invalidatedForGood = counters.Invalidated;
        // A refused row keeps its counters and the load goes on with the next.
        HandleExpResponse(row.content, true);
    });
    switch (report.outcome) {
        case ReadOutcome::NoTable:
            store->ReleaseWrites(true);
            return;
        case ReadOutcome::Read:
            store->ReleaseWrites(true);
            // Files of earlier versions gain the index here, once.
            store->EnsureLookupIndex();
            host->Log(texts::kLogReadPrefix + boost::lexical_cast<std::string>(report.rowCount) +
                      texts::kLogReadSuffix);
            return;
        case ReadOutcome::Unreadable:
        case ReadOutcome::Damaged:
            break;
    }
    // A table that is there but could not be read whole may hold rows this session never saw: a
    // response handed in again would add a second row, whose fresh counters would override the
    // stored ones at the next start, and a damaged file would only be damaged further. The file is
    // left exactly as it is, the session goes on in memory with what it could read, and every
    // write it would have made reports that it was not made.
    store->ReleaseWrites(false);
    if (report.outcome == ReadOutcome::Damaged) {
        store->CloseFor(texts::kStoreDamagedReason + report.reason);
        host->Log(texts::kLogStoreDamaged + report.reason);
    } else {
        store->CloseFor(texts::kStoreUnreadableReason + report.reason);
    }
}

}  // namespace experimentation
