// The SDK's own work without persistence: taking in a new experience, offering a context to N
// machines, and the memory that taken-in experiences keep.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <malloc.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "bench_setup.h"
#include "definition_texts.h"
#include "discarding_host.h"
#include "experimentation/ExperimentationSDK.h"
#include "in_turn.h"
#include "serialize/json_reader.h"

namespace experimentation {
namespace bench {
namespace {

// New experiences are taken in by batches on a fresh SDK object, so that the registries stay of a
// realistic size.
constexpr std::size_t kIntakeBatch = 500;
// Experiences taken in per turn.
constexpr std::size_t kIntakeTurn = 4;
constexpr std::size_t kMemoryExperiences = 1000;

// New experiences taken in by a host without persistence, in turn with the parse of one of them by
// the library's reader and by nlohmann::json.
void BM_Intake(benchmark::State& state) {
    const auto experiences = DistinctExperiences(kIntakeBatch, kMediumDefinition, Contexts::kShared);
    auto host = boost::make_shared<DiscardingHost>(0, std::string());
    std::unique_ptr<ExperimentationSDK> sdk;
    std::size_t next = kIntakeBatch;
    const std::string& parsed = experiences.front().content;
    RunInTurn(
        state,
        {
            {"HandleExpResponse_New",
             [&] {
                 benchmark::DoNotOptimize(sdk->HandleExpResponse(experiences[next++].content.c_str(), false));
             },
             [&] {
                 if (next + kIntakeTurn <= kIntakeBatch) return;
                 sdk.reset();
                 sdk = std::make_unique<ExperimentationSDK>(host);
                 next = 0;
             }},
            {"ReadJson",
             [&] {
                 ordwin::serialize::JsonValue value;
                 benchmark::DoNotOptimize(ordwin::serialize::ReadJsonText(parsed.c_str(), value));
             }},
            {"Nlohmann", [&] { benchmark::DoNotOptimize(nlohmann::json::parse(parsed).size()); }},
        },
        kIntakeTurn, {{"HandleExpResponse_New", "ReadJson"}, {"HandleExpResponse_New", "Nlohmann"}});
}
BENCHMARK(BM_Intake)->UseManualTime()->MinTime(1.0);

// N machines, each waiting for contexts of its own, "open_<i>" then "done_<i>", as the user moves
// through the application: each call opens one machine, and the next, a context that no machine
// awaits, sends it back to its first state. Every call is offered to every machine.
void BM_SetContext(benchmark::State& state) {
    const auto machines = static_cast<std::size_t>(state.range(0));
    auto host = boost::make_shared<DiscardingHost>(0, std::string());
    ExperimentationSDK sdk(host);
    std::vector<std::string> openings;
    for (std::size_t i = 0; i < machines; ++i) {
        sdk.HandleExpResponse(
            DefinitionText(NumberedSmid(i), kSmallDefinition, {OpeningContext(i), OwnContext(i)}).c_str(),
            false);
        openings.push_back(OpeningContext(i));
    }
    const std::string elsewhere = "elsewhere";
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sdk.SetContext(openings[next]));
        benchmark::DoNotOptimize(sdk.SetContext(elsewhere));
        next = (next + 1) % machines;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2);
    state.counters["machines"] = static_cast<double>(machines);
}
BENCHMARK(BM_SetContext)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

// The same N machines all waiting for "home", "settings", "checkout", offered "home" and then a
// context none awaits: at every call every machine changes state. Reported beside the goal, not
// held to it: here each call must write to every machine, wherever its experience lies.
void BM_SetContext_AllAdvancing(benchmark::State& state) {
    const auto machines = static_cast<std::size_t>(state.range(0));
    auto host = boost::make_shared<DiscardingHost>(0, std::string());
    ExperimentationSDK sdk(host);
    for (const StoredExperience& experience :
         DistinctExperiences(machines, kSmallDefinition, Contexts::kShared)) {
        sdk.HandleExpResponse(experience.content.c_str(), false);
    }
    const std::string contexts[] = {"home", "elsewhere"};
    for (auto _ : state) {
        benchmark::DoNotOptimize(sdk.SetContext(contexts[0]));
        benchmark::DoNotOptimize(sdk.SetContext(contexts[1]));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2);
    state.counters["machines"] = static_cast<double>(machines);
}
BENCHMARK(BM_SetContext_AllAdvancing)->Arg(10)->Arg(1000);

std::size_t ResidentBytes() {
    long total = 0;
    long resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    if (std::fscanf(statm, "%ld %ld", &total, &resident) != 2) resident = 0;
    std::fclose(statm);
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t HeapBytesInUse() {
    return mallinfo2().uordblks;
}

// The resident growth of the process per taken-in 20 KB experience, with the texts already in
// memory and the free memory that earlier benchmarks left handed back before the first reading.
// The heap bytes in use are reported beside it, as a figure that does not depend on the pages
// the allocator happens to keep.
void BM_MemoryPerExperience(benchmark::State& state) {
    const auto experiences = DistinctExperiences(kMemoryExperiences, kMediumDefinition, Contexts::kShared);
    std::size_t textBytes = 0;
    for (const StoredExperience& experience : experiences)
        textBytes += experience.content.size();
    double growth = 0;
    double heapGrowth = 0;
    for (auto _ : state) {
        auto host = boost::make_shared<DiscardingHost>(0, std::string());
        auto sdk = std::make_unique<ExperimentationSDK>(host);
        malloc_trim(0);
        const std::size_t before = ResidentBytes();
        const std::size_t heapBefore = HeapBytesInUse();
        for (const StoredExperience& experience : experiences)
            sdk->HandleExpResponse(experience.content.c_str(), false);
        growth = static_cast<double>(ResidentBytes()) - static_cast<double>(before);
        heapGrowth = static_cast<double>(HeapBytesInUse()) - static_cast<double>(heapBefore);
        state.PauseTiming();
        sdk.reset();
        state.ResumeTiming();
    }
    state.counters["resident_per_experience"] = growth / kMemoryExperiences;
    state.counters["heap_per_experience"] = heapGrowth / kMemoryExperiences;
    state.counters["text_per_experience"] = static_cast<double>(textBytes) / kMemoryExperiences;
}
BENCHMARK(BM_MemoryPerExperience)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
}  // namespace experimentation
