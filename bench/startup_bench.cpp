// Start-up with 1,000 stored 20 KB experiences, against its floor: reading every row with
// sqlite3_get_table and parsing each stored text into a RapidJSON Document (the stock RapidJSON),
// the two in turn.
#include <cstddef>
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <rapidjson/document.h>
#include <sqlite3.h>

#include "bench_setup.h"
#include "definition_texts.h"
#include "discarding_host.h"
#include "experimentation/ExperimentationSDK.h"
#include "in_turn.h"
#include "scratch_folder.h"
#include "stored_experiences.h"

namespace experimentation {
namespace bench {
namespace {

constexpr std::size_t kStartupRows = 1000;

// One database for both measurements, written on first use and removed at exit.
const ScratchFolder& StartupDatabase() {
    static const ScratchFolder folder;
    static const bool filled =
        (StoreExperiences(folder.DatabaseFile(),
                          DistinctExperiences(kStartupRows, kMediumDefinition, Contexts::kShared)),
         true);
    (void)filled;
    return folder;
}

// The constructor alone, which opens the database and replays every row before it returns, in
// turn with the floor: every row read with sqlite3_get_table and each stored text parsed into a
// RapidJSON Document (the stock RapidJSON). Tearing the object down again is not counted.
void BM_Startup(benchmark::State& state) {
    const ScratchFolder& folder = StartupDatabase();
    auto host = boost::make_shared<DiscardingHost>(kFeaturePersistence, folder.Prefix());
    std::unique_ptr<ExperimentationSDK> sdk;
    RunInTurn(
        state,
        {
            {"Startup", [&] { sdk = std::make_unique<ExperimentationSDK>(host); }, [&] { sdk.reset(); }},
            {"StartupFloor",
             [&] {
                 const Connection connection(folder.DatabaseFile());
                 char** rows = nullptr;
                 int rowCount = 0;
                 int columnCount = 0;
                 if (sqlite3_get_table(connection.get(), "SELECT * FROM datastore", &rows, &rowCount,
                                       &columnCount, nullptr) != SQLITE_OK) {
                     std::abort();
                 }
                 for (int row = 1; row <= rowCount; ++row) {
                     rapidjson::Document document;
                     document.Parse(rows[row * columnCount + 1]);
                     benchmark::DoNotOptimize(document.HasParseError());
                 }
                 sqlite3_free_table(rows);
             },
             // The object started before is gone before either side runs.
             [&] { sdk.reset(); }},
        },
        1, {{"Startup", "StartupFloor"}});
    sdk.reset();
}

const bool kRegistered = [] {
    RegisterManualTime("BM_Startup", BM_Startup)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
}  // namespace bench
}  // namespace experimentation
