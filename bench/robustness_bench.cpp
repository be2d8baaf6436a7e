// What the library's robustness costs: the gate that lets one call of an SDK object in at a time
// (protocol/call_gate.h) against the cheapest public call it guards, and the start-up of a store
// that holds one SMID many times over, which must stay proportional to its rows.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include "bench_setup.h"
#include "discarding_host.h"
#include "experimentation/ExperimentationSDK.h"
#include "in_turn.h"
#include "protocol/call_gate.h"
#include "scaled_stores.h"
#include "scratch_folder.h"
#include "stored_experiences.h"

namespace experimentation {
namespace bench {
namespace {

constexpr char kOneSmid[] = "one";

// Row i of a store that holds kOneSmid over and over: a small definition of its own each time.
std::string OneSmidDefinition(std::size_t index) {
    return std::string(R"({"SM_ID":"one","SM_Version":1,"SM_Type":0,"AGE":["ctx"],"AG":{"a":{"n":)") +
           std::to_string(index) + R"(}},"EventActionMap":{"sm_init":["a"]}})";
}

// The file of count rows of kOneSmid, as earlier versions or another writer left it; written on
// first use, removed at exit.
std::string OneSmidDatabase(std::size_t count) {
    static std::map<std::size_t, std::unique_ptr<ScratchFolder>> folders;
    auto& folder = folders[count];
    if (!folder) {
        folder = std::make_unique<ScratchFolder>();
        std::vector<StoredExperience> rows;
        rows.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            rows.push_back(StoredExperience{kOneSmid, OneSmidDefinition(i)});
        StoreExperiences(folder->DatabaseFile(), rows);
    }
    return folder->DatabaseFile();
}

// The first construction on a store of N rows of one SMID, each brought to the last row's text:
// the time per row at each N (counters n1000, n10000, ...). A fresh copy of the file is started
// each time, untimed.
void BM_Scaled_OneSmidStartup(benchmark::State& state) {
    std::vector<std::size_t> counts;
    for (std::size_t count : ScaleCounts()) {
        if (count >= 1000) counts.push_back(count);
    }
    std::map<std::size_t, double> nanoseconds, rows;
    ScratchFolder scratch;
    auto host = boost::make_shared<DiscardingHost>(kFeaturePersistence, scratch.Prefix());
    std::size_t iteration = 0;
    for (auto _ : state) {
        double total = 0;
        std::vector<std::size_t> order = counts;
        if (iteration++ % 2 == 1) order.assign(counts.rbegin(), counts.rend());
        for (std::size_t count : order) {
            CopyDatabase(OneSmidDatabase(count), scratch.DatabaseFile());
            const Stopwatch stopwatch;
            auto sdk = std::make_unique<ExperimentationSDK>(host);
            const double elapsed = stopwatch.ElapsedNanoseconds();
            benchmark::DoNotOptimize(sdk.get());
            sdk.reset();
            nanoseconds[count] += elapsed;
            rows[count] += static_cast<double>(count);
            total += elapsed;
        }
        state.SetIterationTime(total / 1e9);
    }
    for (const auto& [count, spent] : nanoseconds)
        state.counters["n" + std::to_string(count)] = spent / rows.at(count);
}

// One pass through the gate (Enter, then Leave) in turn with the cheapest public call, which makes
// that pass itself: the gate's share of a call.
void BM_CallGate(benchmark::State& state) {
    auto host = boost::make_shared<DiscardingHost>(0, std::string());
    ExperimentationSDK sdk(host);
    sdk.HandleExpResponse(OneSmidDefinition(0).c_str(), false);
    CallGate gate;
    RunInTurn(
        state,
        {
            {"CallGate",
             [&] {
                 benchmark::DoNotOptimize(gate.Enter());
                 gate.Leave();
             }},
            {"IsExpValidInSession", [&] { benchmark::DoNotOptimize(sdk.IsExpValidInSession(kOneSmid)); }},
        },
        1000, {{"CallGate", "IsExpValidInSession"}});
}

const bool kRegistered = [] {
    // Each iteration takes seconds: one per repetition.
    benchmark::RegisterBenchmark("BM_Scaled_OneSmidStartup", BM_Scaled_OneSmidStartup)
        ->UseManualTime()
        ->Iterations(1);
    RegisterManualTime("BM_CallGate", BM_CallGate);
    return true;
}();

}  // namespace
}  // namespace bench
}  // namespace experimentation
