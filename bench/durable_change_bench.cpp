// The durable changes (a new experience with persistence on, a completion that writes
// ExpSessionCount, ExpInvalidate, a known experience's new text) against the bare statement that
// makes the same change to the same kind of file: the store's table with its lookup index, with
// SQLite's defaults as the library uses them (rollback journal, synchronous FULL). The two run
// alternately in one loop, each timed alone and the order swapped at every iteration, so that both
// meet the same disk at the same moments; the ratio is that of their totals in one repetition.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include "bench_setup.h"
#include "definition_texts.h"
#include "discarding_host.h"
#include "experimentation/ExperimentationSDK.h"
#include "scaled_stores.h"
#include "scratch_folder.h"
#include "stored_experiences.h"

namespace experimentation {
namespace bench {
namespace {

// New experiences are taken in by batches; each batch starts on a database whose table is empty,
// so that every insertion meets a table of the same size on both sides.
constexpr std::size_t kInsertBatch = 400;
// The rows of the table that the updates change, one after the other.
constexpr std::size_t kStoredRows = 100;

// "PerSessionCount" 3 and no total limit: every session completes each experience again.
std::string WithoutTotalLimit(std::string text) {
    const std::string from = "\"TotalSessionsCount\":10";
    const std::size_t at = text.find(from);
    if (at == std::string::npos) std::abort();
    return text.replace(at, from.size(), "\"TotalSessionsCount\":-1");
}

const std::vector<StoredExperience>& NewExperiences() {
    static const std::vector<StoredExperience> experiences =
        DistinctExperiences(kInsertBatch, kMediumDefinition, Contexts::kShared);
    return experiences;
}

const std::vector<StoredExperience>& CompletingExperiences() {
    static const std::vector<StoredExperience> experiences = [] {
        std::vector<StoredExperience> all =
            DistinctExperiences(kStoredRows, kMediumDefinition, Contexts::kOneOwn);
        for (StoredExperience& experience : all)
            experience.content = WithoutTotalLimit(experience.content);
        return all;
    }();
    return experiences;
}

// The same experiences with another "PerSessionCount": the new text of a known experience.
const std::vector<std::string>& RevisedTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all;
        for (const StoredExperience& experience : CompletingExperiences()) {
            std::string text = experience.content;
            const std::size_t at = text.find("\"PerSessionCount\":3");
            if (at == std::string::npos) std::abort();
            text[at + std::strlen("\"PerSessionCount\":")] = '4';
            all.push_back(text);
        }
        return all;
    }();
    return texts;
}

// Fills file with the stored rows and the lookup index, as this version leaves a store.
void StoreRows(const std::string& file) {
    StoreExperiences(file, CompletingExperiences());
    Connection(file).Run(kCreateIndex);
}

// Which side a run measures: both, alternately, or one alone when EXPERIMENTATION_BENCH_SIDE is
// "library" or "bare" (bench/count_fsyncs.sh counts the syncs of each side so).
bool Runs(const char* side) {
    const char* only = std::getenv("EXPERIMENTATION_BENCH_SIDE");
    return only == nullptr || std::strcmp(only, side) == 0;
}

// Runs library() and bare() alternately, each returning the nanoseconds of its change alone.
template <typename Library, typename Bare>
void RunPaired(benchmark::State& state, Library&& library, Bare&& bare) {
    const bool runsLibrary = Runs("library");
    const bool runsBare = Runs("bare");
    double libraryTotal = 0;
    double bareTotal = 0;
    bool libraryFirst = true;
    for (auto _ : state) {
        double libraryTime = 0;
        double bareTime = 0;
        if (libraryFirst) {
            if (runsLibrary) libraryTime = library();
            if (runsBare) bareTime = bare();
        } else {
            if (runsBare) bareTime = bare();
            if (runsLibrary) libraryTime = library();
        }
        libraryFirst = !libraryFirst;
        libraryTotal += libraryTime;
        bareTotal += bareTime;
        state.SetIterationTime((libraryTime + bareTime) / 1e9);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["library_ns"] = libraryTotal / iterations;
    state.counters["bare_ns"] = bareTotal / iterations;
    state.counters["ratio"] = bareTotal > 0 ? libraryTotal / bareTotal : 0;
}

// The library's insertion, statement by statement: a write transaction, the table's creation
// statement, the index's on the connection's first insertion, the insertion, the commit.
class BareInsertion {
public:
    explicit BareInsertion(const std::string& file) : connection_(file) {}
    void Insert(const StoredExperience& experience) {
        connection_.Run("BEGIN IMMEDIATE");
        connection_.Run(kCreateTable);
        if (!indexed_) connection_.Run(kCreateIndex);
        indexed_ = true;
        {
            const PreparedStatement insertion(connection_, kInsertRow);
            insertion.BindText(1, experience.smid);
            insertion.BindText(2, experience.content);
            insertion.BindInt(3, 0);
            insertion.BindInt(4, 0);
            insertion.RunAndReset();
        }
        connection_.Run("COMMIT");
    }

private:
    Connection connection_;
    bool indexed_ = false;
};

void BM_Paired_NewExperience(benchmark::State& state) {
    const ScratchFolder libraryFolder;
    const ScratchFolder bareFolder;
    const auto& experiences = NewExperiences();
    auto host = boost::make_shared<DiscardingHost>(kFullFeatures, libraryFolder.Prefix());
    std::unique_ptr<ExperimentationSDK> sdk;
    std::unique_ptr<BareInsertion> bare;
    std::size_t nextLibrary = kInsertBatch;
    std::size_t nextBare = kInsertBatch;
    RunPaired(
        state,
        [&] {
            if (nextLibrary == kInsertBatch) {
                sdk.reset();
                libraryFolder.Clear();
                StoreExperiences(libraryFolder.DatabaseFile(), {});
                sdk = std::make_unique<ExperimentationSDK>(host);
                nextLibrary = 0;
            }
            const Stopwatch stopwatch;
            benchmark::DoNotOptimize(
                sdk->HandleExpResponse(experiences[nextLibrary++].content.c_str(), false));
            return stopwatch.ElapsedNanoseconds();
        },
        [&] {
            if (nextBare == kInsertBatch) {
                bare.reset();
                bareFolder.Clear();
                StoreExperiences(bareFolder.DatabaseFile(), {});
                bare = std::make_unique<BareInsertion>(bareFolder.DatabaseFile());
                nextBare = 0;
            }
            const Stopwatch stopwatch;
            bare->Insert(experiences[nextBare++]);
            return stopwatch.ElapsedNanoseconds();
        });
}

// One bare update of a column by SMID, prepared, bound, stepped and finalized, in autocommit.
template <typename Value>
double BareUpdate(const Connection& connection, const char* statementText, const Value& value,
                  const std::string& smid) {
    const Stopwatch stopwatch;
    const PreparedStatement update(connection, statementText);
    if constexpr (std::is_same_v<Value, std::string>) {
        update.BindText(1, value);
    } else {
        update.BindInt(1, value);
    }
    update.BindText(2, smid);
    update.RunAndReset();
    return stopwatch.ElapsedNanoseconds();
}

constexpr char kUpdateSessionCount[] = "UPDATE datastore SET ExpSessionCount = ?1 WHERE SMID = ?2";
constexpr char kUpdateInvalidated[] = "UPDATE datastore SET ExpInvalidated = ?1 WHERE SMID = ?2";
constexpr char kUpdateContent[] = "UPDATE datastore SET Content = ?1 WHERE SMID = ?2";

// Each experience's machine ends on a context of its own; its first completion in a session
// writes ExpSessionCount. Once every experience has completed, a new session starts (untimed);
// the bare side writes the number of the session.
void BM_Paired_Completion(benchmark::State& state) {
    const ScratchFolder libraryFolder;
    const ScratchFolder bareFolder;
    StoreRows(libraryFolder.DatabaseFile());
    StoreRows(bareFolder.DatabaseFile());
    const auto& experiences = CompletingExperiences();
    auto host = boost::make_shared<DiscardingHost>(kFullFeatures, libraryFolder.Prefix());
    std::unique_ptr<ExperimentationSDK> sdk;
    const Connection bare(bareFolder.DatabaseFile());
    std::size_t nextLibrary = kStoredRows;
    std::size_t nextBare = kStoredRows;
    int session = 0;
    RunPaired(
        state,
        [&] {
            if (nextLibrary == kStoredRows) {
                sdk.reset();
                sdk = std::make_unique<ExperimentationSDK>(host);
                nextLibrary = 0;
            }
            const std::string context = OwnContext(nextLibrary++);
            const Stopwatch stopwatch;
            benchmark::DoNotOptimize(sdk->SetContext(context));
            return stopwatch.ElapsedNanoseconds();
        },
        [&] {
            if (nextBare == kStoredRows) {
                ++session;
                nextBare = 0;
            }
            return BareUpdate(bare, kUpdateSessionCount, session, experiences[nextBare++].smid);
        });
}

// Each pass invalidates every stored experience once, on a new database (untimed), so that every
// change sets a row from 0 to 1.
void BM_Paired_Invalidate(benchmark::State& state) {
    const auto& experiences = CompletingExperiences();
    std::unique_ptr<ScratchFolder> libraryFolder;
    std::unique_ptr<ScratchFolder> bareFolder;
    std::unique_ptr<ExperimentationSDK> sdk;
    std::unique_ptr<Connection> bare;
    std::size_t nextLibrary = kStoredRows;
    std::size_t nextBare = kStoredRows;
    RunPaired(
        state,
        [&] {
            if (nextLibrary == kStoredRows) {
                sdk.reset();
                libraryFolder = std::make_unique<ScratchFolder>();
                StoreRows(libraryFolder->DatabaseFile());
                sdk = std::make_unique<ExperimentationSDK>(
                    boost::make_shared<DiscardingHost>(kFullFeatures, libraryFolder->Prefix()));
                nextLibrary = 0;
            }
            const std::string& smid = experiences[nextLibrary++].smid;
            const Stopwatch stopwatch;
            benchmark::DoNotOptimize(sdk->ExpInvalidate(smid));
            return stopwatch.ElapsedNanoseconds();
        },
        [&] {
            if (nextBare == kStoredRows) {
                bare.reset();
                bareFolder = std::make_unique<ScratchFolder>();
                StoreRows(bareFolder->DatabaseFile());
                bare = std::make_unique<Connection>(bareFolder->DatabaseFile());
                nextBare = 0;
            }
            return BareUpdate(*bare, kUpdateInvalidated, 1, experiences[nextBare++].smid);
        });
}

// A known experience's new text, the two versions in turn so that every change changes the row.
void BM_Paired_KnownText(benchmark::State& state) {
    const ScratchFolder libraryFolder;
    const ScratchFolder bareFolder;
    StoreRows(libraryFolder.DatabaseFile());
    StoreRows(bareFolder.DatabaseFile());
    const auto& experiences = CompletingExperiences();
    const auto& revised = RevisedTexts();
    ExperimentationSDK sdk(boost::make_shared<DiscardingHost>(kFullFeatures, libraryFolder.Prefix()));
    const Connection bare(bareFolder.DatabaseFile());
    std::size_t nextLibrary = 0;
    std::size_t nextBare = 0;
    auto textOf = [&](std::size_t change) -> const std::string& {
        const std::size_t row = change % kStoredRows;
        return (change / kStoredRows) % 2 == 0 ? revised[row] : experiences[row].content;
    };
    RunPaired(
        state,
        [&] {
            const std::string& text = textOf(nextLibrary++);
            const Stopwatch stopwatch;
            benchmark::DoNotOptimize(sdk.HandleExpResponse(text.c_str(), false));
            return stopwatch.ElapsedNanoseconds();
        },
        [&] {
            const std::size_t change = nextBare++;
            return BareUpdate(bare, kUpdateContent, textOf(change), experiences[change % kStoredRows].smid);
        });
}

const bool kRegistered = [] {
    for (auto [name, function] : {std::pair{"BM_Paired_NewExperience", BM_Paired_NewExperience},
                                  std::pair{"BM_Paired_Completion", BM_Paired_Completion},
                                  std::pair{"BM_Paired_Invalidate", BM_Paired_Invalidate},
                                  std::pair{"BM_Paired_KnownText", BM_Paired_KnownText}}) {
        RegisterManualTime(name, function);
    }
    return true;
}();

}  // namespace
}  // namespace bench
}  // namespace experimentation
