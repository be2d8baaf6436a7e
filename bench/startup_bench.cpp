// Start-up with 1,000 stored 20 KB experiences, against its floor: reading every row with
// sqlite3_get_table and parsing each stored text into a RapidJSON Document (the stock RapidJSON).
#include <cstddef>
#include <memory>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <rapidjson/document.h>
#include <sqlite3.h>

#include "bench_setup.h"
#include "definition_texts.h"
#include "discarding_host.h"
#include "experimentation/ExperimentationSDK.h"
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

void BM_StartupFloor(benchmark::State& state) {
    const ScratchFolder& folder = StartupDatabase();
    for (auto _ : state) {
        const Connection connection(folder.DatabaseFile());
        char** rows = nullptr;
        int rowCount = 0;
        int columnCount = 0;
        if (sqlite3_get_table(connection.get(), "SELECT * FROM datastore", &rows, &rowCount, &columnCount,
                              nullptr) != SQLITE_OK) {
            state.SkipWithError("no table");
            break;
        }
        for (int row = 1; row <= rowCount; ++row) {
            rapidjson::Document document;
            document.Parse(rows[row * columnCount + 1]);
            benchmark::DoNotOptimize(document.HasParseError());
        }
        sqlite3_free_table(rows);
    }
}

// The constructor alone: it opens the database and replays every row before it returns. Tearing
// the object down again is not counted.
void BM_Startup(benchmark::State& state) {
    const ScratchFolder& folder = StartupDatabase();
    auto host = boost::make_shared<DiscardingHost>(kFeaturePersistence, folder.Prefix());
    for (auto _ : state) {
        auto sdk = std::make_unique<ExperimentationSDK>(host);
        benchmark::DoNotOptimize(sdk.get());
        state.PauseTiming();
        sdk.reset();
        state.ResumeTiming();
    }
}

const bool kRegistered = [] {
    RegisterWallClock("BM_StartupFloor", BM_StartupFloor)->Unit(benchmark::kMillisecond);
    RegisterWallClock("BM_Startup", BM_Startup)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
}  // namespace bench
}  // namespace experimentation
