// The durable changes (a new experience with persistence on, a completion that writes
// ExpSessionCount, ExpInvalidate) against the bare prepared autocommit statement that writes the
// same row to the same kind of file, with SQLite's defaults as the library uses them (rollback
// journal, synchronous FULL, one automatic transaction per statement).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include "bench_setup.h"
#include "definition_texts.h"
#include "discarding_host.h"
#include "experimentation/ExperimentationSDK.h"
#include "scratch_folder.h"
#include "stored_experiences.h"

namespace experimentation {
namespace bench {
namespace {

// New experiences are taken in by batches; each batch starts on a database whose table is empty,
// so that every insertion meets a table of the same size in both measurements.
constexpr std::size_t kInsertBatch = 400;
// The rows of the table that the updates change, one after the other.
constexpr std::size_t kStoredRows = 100;

const std::vector<StoredExperience>& NewExperiences() {
    static const std::vector<StoredExperience> experiences =
        DistinctExperiences(kInsertBatch, kMediumDefinition, Contexts::kShared);
    return experiences;
}

const std::vector<StoredExperience>& CompletingExperiences() {
    static const std::vector<StoredExperience> experiences =
        DistinctExperiences(kStoredRows, kMediumDefinition, Contexts::kOneOwn);
    return experiences;
}

// How the bare statement is run: prepared, bound, stepped and finalized for each change, as the
// store runs every statement (the yardstick), or prepared once and reset between changes (the
// bare minimum, reported beside it).
enum class Preparation { kEachChange, kOnce };

void InsertFloor(benchmark::State& state, Preparation preparation) {
    const ScratchFolder folder;
    const auto& experiences = NewExperiences();
    std::unique_ptr<Connection> connection;
    std::unique_ptr<PreparedStatement> prepared;
    std::size_t next = kInsertBatch;
    for (auto _ : state) {
        if (next == kInsertBatch) {
            state.PauseTiming();
            prepared.reset();
            connection.reset();
            folder.Clear();
            StoreExperiences(folder.DatabaseFile(), {});
            connection = std::make_unique<Connection>(folder.DatabaseFile());
            if (preparation == Preparation::kOnce)
                prepared = std::make_unique<PreparedStatement>(*connection, kInsertRow);
            next = 0;
            state.ResumeTiming();
        }
        std::unique_ptr<PreparedStatement> own;
        if (preparation == Preparation::kEachChange)
            own = std::make_unique<PreparedStatement>(*connection, kInsertRow);
        const PreparedStatement& insertion = own ? *own : *prepared;
        const StoredExperience& experience = experiences[next++];
        insertion.BindText(1, experience.smid);
        insertion.BindText(2, experience.content);
        insertion.BindInt(3, 0);
        insertion.BindInt(4, 0);
        insertion.RunAndReset();
    }
}

void BM_DurableInsertFloor(benchmark::State& state) {
    InsertFloor(state, Preparation::kEachChange);
}

void BM_DurableInsertPreparedOnce(benchmark::State& state) {
    InsertFloor(state, Preparation::kOnce);
}

void BM_DurableNewExperience(benchmark::State& state) {
    const ScratchFolder folder;
    const auto& experiences = NewExperiences();
    auto host = boost::make_shared<DiscardingHost>(kFeaturePersistence, folder.Prefix());
    std::unique_ptr<ExperimentationSDK> sdk;
    std::size_t next = kInsertBatch;
    for (auto _ : state) {
        if (next == kInsertBatch) {
            state.PauseTiming();
            sdk.reset();
            folder.Clear();
            StoreExperiences(folder.DatabaseFile(), {});
            sdk = std::make_unique<ExperimentationSDK>(host);
            next = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(sdk->HandleExpResponse(experiences[next++].content.c_str(), false));
    }
}

// A database holding the experiences that the updates change.
std::unique_ptr<ScratchFolder> FolderWithStoredRows() {
    auto folder = std::make_unique<ScratchFolder>();
    StoreExperiences(folder->DatabaseFile(), CompletingExperiences());
    return folder;
}

// Sets the column of each row in turn, as the library does: ExpSessionCount to the number of the
// session, which grows by one once every row has been set; ExpInvalidated to 1, on rows that are
// not invalidated yet (a new table for each pass), since writing the value a row already holds
// costs the engine far less than the change that ExpInvalidate makes.
void UpdateFloor(benchmark::State& state, const char* statementText, bool countsSessions,
                 Preparation preparation) {
    std::unique_ptr<ScratchFolder> folder;
    std::unique_ptr<Connection> connection;
    std::unique_ptr<PreparedStatement> prepared;
    const auto& experiences = CompletingExperiences();
    std::size_t next = kStoredRows;
    int session = 0;
    for (auto _ : state) {
        if (next == kStoredRows) {
            next = 0;
            ++session;
            if (!countsSessions || !connection) {
                state.PauseTiming();
                prepared.reset();
                connection.reset();
                folder = FolderWithStoredRows();
                connection = std::make_unique<Connection>(folder->DatabaseFile());
                if (preparation == Preparation::kOnce)
                    prepared = std::make_unique<PreparedStatement>(*connection, statementText);
                state.ResumeTiming();
            }
        }
        std::unique_ptr<PreparedStatement> own;
        if (preparation == Preparation::kEachChange)
            own = std::make_unique<PreparedStatement>(*connection, statementText);
        const PreparedStatement& update = own ? *own : *prepared;
        update.BindInt(1, countsSessions ? session : 1);
        update.BindText(2, experiences[next++].smid);
        update.RunAndReset();
    }
}

constexpr char kUpdateSessionCount[] = "UPDATE datastore SET ExpSessionCount = ?1 WHERE SMID = ?2";
constexpr char kUpdateInvalidated[] = "UPDATE datastore SET ExpInvalidated = ?1 WHERE SMID = ?2";

void BM_DurableSessionCountFloor(benchmark::State& state) {
    UpdateFloor(state, kUpdateSessionCount, true, Preparation::kEachChange);
}

void BM_DurableSessionCountPreparedOnce(benchmark::State& state) {
    UpdateFloor(state, kUpdateSessionCount, true, Preparation::kOnce);
}

void BM_DurableInvalidateFloor(benchmark::State& state) {
    UpdateFloor(state, kUpdateInvalidated, false, Preparation::kEachChange);
}

void BM_DurableInvalidatePreparedOnce(benchmark::State& state) {
    UpdateFloor(state, kUpdateInvalidated, false, Preparation::kOnce);
}

// Each experience's machine ends on a context of its own; its first completion in a session
// writes ExpSessionCount. Once every experience has completed, a new session starts (untimed).
void BM_DurableCompletion(benchmark::State& state) {
    const auto folder = FolderWithStoredRows();
    std::vector<std::string> contexts;
    for (std::size_t i = 0; i < kStoredRows; ++i)
        contexts.push_back(OwnContext(i));
    auto host = boost::make_shared<DiscardingHost>(kFeaturePersistence, folder->Prefix());
    std::unique_ptr<ExperimentationSDK> sdk;
    std::size_t next = kStoredRows;
    for (auto _ : state) {
        if (next == kStoredRows) {
            state.PauseTiming();
            sdk.reset();
            sdk = std::make_unique<ExperimentationSDK>(host);
            next = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(sdk->SetContext(contexts[next++]));
    }
}

// Each pass invalidates every stored experience once, on a new database (untimed).
void BM_DurableInvalidate(benchmark::State& state) {
    const auto& experiences = CompletingExperiences();
    std::unique_ptr<ScratchFolder> folder;
    std::unique_ptr<ExperimentationSDK> sdk;
    std::size_t next = kStoredRows;
    for (auto _ : state) {
        if (next == kStoredRows) {
            state.PauseTiming();
            sdk.reset();
            folder = FolderWithStoredRows();
            sdk = std::make_unique<ExperimentationSDK>(
                boost::make_shared<DiscardingHost>(kFeaturePersistence, folder->Prefix()));
            next = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(sdk->ExpInvalidate(experiences[next++].smid));
    }
}

const bool kRegistered = [] {
    RegisterWallClock("BM_DurableInsertFloor", BM_DurableInsertFloor);
    RegisterWallClock("BM_DurableInsertPreparedOnce", BM_DurableInsertPreparedOnce);
    RegisterWallClock("BM_DurableNewExperience", BM_DurableNewExperience);
    RegisterWallClock("BM_DurableSessionCountFloor", BM_DurableSessionCountFloor);
    RegisterWallClock("BM_DurableSessionCountPreparedOnce", BM_DurableSessionCountPreparedOnce);
    RegisterWallClock("BM_DurableCompletion", BM_DurableCompletion);
    RegisterWallClock("BM_DurableInvalidateFloor", BM_DurableInvalidateFloor);
    RegisterWallClock("BM_DurableInvalidatePreparedOnce", BM_DurableInvalidatePreparedOnce);
    RegisterWallClock("BM_DurableInvalidate", BM_DurableInvalidate);
    return true;
}();

}  // namespace
}  // namespace bench
}  // namespace experimentation
