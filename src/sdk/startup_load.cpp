// The start-up load: every stored experience is rebuilt through the same intake path as a fresh
// service response, after its persistent counters have been restored.
#include <new>
#include <string>
#include <vector>

#include <boost/lexical_cast.hpp>

#include "engine/experience_registry.h"
#include "experimentation/ExperimentationSDK.h"
#include "protocol/host_texts.h"
#include "sdk/sdk_parts.h"
#include "store/experience_store.h"

namespace experimentation {

namespace {

// Lends HandleExpResponse the row whose text it is handed, for as long as the call lasts.
class RowLease {
public:
    RowLease(HostSession& session, std::string* row) noexcept : session_(session) { session_.LendRow(row); }
    ~RowLease() { session_.LendRow(nullptr); }
    RowLease(const RowLease&) = delete;
    RowLease& operator=(const RowLease&) = delete;

private:
    HostSession& session_;
};

}  // namespace

void ExperimentationSDK::LoadStoredExperiences() {
    HostSession& session = SessionOf(host);
    DiagnosticsBook& notes = session.Notes();
    ReadReport report;
    try {
        // Every row is read, and the read over, before the replay makes its first host call: a host
        // that takes its time over the callbacks keeps no other connection to the file (a second
        // instance of the host, a second SDK object) from writing meanwhile.
        std::vector<StoredExperience> rows;
        report = store->ReadRows(rows);
        // The replay's own writes (a second row of one SMID updates the first) wait until the
        // replay is over: a file found damaged, or not UTF-8, is not written to at all, and the
        // rows of one SMID stored many times over take its last text in one statement.
        store->HoldWrites();
        for (StoredExperience& row : rows) {
            ExperienceCounters counters;
            counters.ExpSessionCount = row.sessionCount;
            counters.Invalidated = row.invalidated != 0;
            const std::string smid = row.smid.value_or("");
            experiences->SetCounters(smid, counters);
            ExperienceNotes& note = notes.Note(smid);
            note.invalidatedForGood = counters.Invalidated;
            note.hasStoredRow = true;
            // A refused row, or one that cannot be taken in for want of memory, keeps its counters
            // and the load goes on with the next. A row taken in as new is kept by the registry
            // as it was read, not copied.
            {
                const RowLease lease(session, row.content ? &*row.content : nullptr);
                HandleExpResponse(row.content ? row.content->c_str() : nullptr, true);
            }
            row = StoredExperience();
        }
    } catch (const std::bad_alloc&) {
        if (session.HostThrew()) throw;
        // Not even a row's counters could be kept: the rows not read are the rows a response
        // handed in again would store a second time. Nothing is written this session.
        report.outcome = ReadOutcome::Unreadable;
        report.reason = "out of memory";
    }
    switch (report.outcome) {
        case ReadOutcome::NoTable:
            store->ReleaseWrites(true);
            return;
        case ReadOutcome::Read:
            // Files of earlier versions gain the index here, once, before the held writes look
            // their rows up by it.
            store->EnsureLookupIndex();
            store->ReleaseWrites(true);
            try {
                host->Log(texts::kLogReadPrefix + boost::lexical_cast<std::string>(report.rowCount) +
                          texts::kLogReadSuffix);
            } catch (const std::bad_alloc&) {
                if (session.HostThrew()) throw;
            }
            return;
        case ReadOutcome::Unreadable:
        case ReadOutcome::Damaged:
        case ReadOutcome::ForeignText:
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
    } else if (report.outcome == ReadOutcome::ForeignText) {
        // Written to, such a file would merge SMIDs that differ only in bytes that are not UTF-8.
        store->CloseFor(texts::kStoreForeignTextReason + report.reason);
        host->Log(texts::kLogStoreForeignText + report.reason);
    } else {
        store->CloseFor(texts::kStoreUnreadableReason + report.reason);
    }
}

}  // namespace experimentation
