// The first start-up of 10,000 stored 20 KB experiences, each in a fresh process (the store's file
// in the page cache, as after any earlier run): the library's construction against what a host
// would write itself, a step loop over the rows with nlohmann::json::parse of each, the two run in
// turn. Also the growth of the peak resident set over the library's start-up, against the text
// stored, for these 20 KB definitions and for 100,000 of 2 KB. Linux only: the processes are
// started with popen.
#include <cstddef>
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_setup.h"
#include "definition_texts.h"
#include "scratch_folder.h"
#include "stored_experiences.h"

namespace experimentation {
namespace bench {
namespace {

constexpr std::size_t kFreshStartupRows = 10000;
// The store of small definitions whose start-up memory is measured too: many rows, where what each
// experience keeps beside its text counts most.
constexpr std::size_t kManySmallRows = 100000;

struct FreshStore {
    FreshStore(std::size_t rows, std::size_t size) {
        const auto experiences = DistinctExperiences(rows, size, Contexts::kOneOwn);
        for (const StoredExperience& experience : experiences)
            textBytes += static_cast<double>(experience.content.size());
        StoreExperiences(folder.DatabaseFile(), experiences);
        Connection(folder.DatabaseFile()).Run(kCreateIndex);
    }
    ScratchFolder folder;
    double textBytes = 0;
};

// Written on first use, removed at exit.
const FreshStore& Store() {
    static const FreshStore store(kFreshStartupRows, kMediumDefinition);
    return store;
}

const FreshStore& SmallStore() {
    static const FreshStore store(kManySmallRows, kSmallDefinition);
    return store;
}

struct ProbeResult {
    double nanoseconds = 0;
    double peakGrowth = 0;
    double processorNanoseconds = 0;
};

ProbeResult Probe(const std::string& mode, const std::string& argument) {
    const std::string command =
        std::string(EXPERIMENTATION_STARTUP_PROBE) + " " + mode + " '" + argument + "'";
    ProbeResult result;
    std::FILE* output = popen(command.c_str(), "r");
    if (output == nullptr) return result;
    long long nanoseconds = 0;
    long long growth = 0;
    long long processor = 0;
    if (std::fscanf(output, "%lld %lld %lld", &nanoseconds, &growth, &processor) == 3) {
        result.nanoseconds = static_cast<double>(nanoseconds);
        result.peakGrowth = static_cast<double>(growth);
        result.processorNanoseconds = static_cast<double>(processor);
    }
    pclose(output);
    return result;
}

void BM_FreshStartup(benchmark::State& state) {
    const FreshStore& store = Store();
    double library = 0;
    double host = 0;
    double growth = 0;
    double smallGrowth = 0;
    double libraryProcessor = 0;
    double hostProcessor = 0;
    bool libraryFirst = true;
    for (auto _ : state) {
        ProbeResult ofLibrary;
        ProbeResult ofHost;
        if (libraryFirst) {
            ofLibrary = Probe("library", store.folder.Prefix());
            ofHost = Probe("host", store.folder.DatabaseFile());
        } else {
            ofHost = Probe("host", store.folder.DatabaseFile());
            ofLibrary = Probe("library", store.folder.Prefix());
        }
        libraryFirst = !libraryFirst;
        if (ofLibrary.nanoseconds == 0 || ofHost.nanoseconds == 0) {
            state.SkipWithError("the start-up probe did not run");
            break;
        }
        library += ofLibrary.nanoseconds;
        host += ofHost.nanoseconds;
        libraryProcessor += ofLibrary.processorNanoseconds;
        hostProcessor += ofHost.processorNanoseconds;
        growth = ofLibrary.peakGrowth;
        state.SetIterationTime(ofLibrary.nanoseconds / 1e9);
        state.PauseTiming();
        smallGrowth = Probe("library", SmallStore().folder.Prefix()).peakGrowth;
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["library_ns"] = library / iterations;
    state.counters["host_ns"] = host / iterations;
    state.counters["ratio"] = host > 0 ? library / host : 0;
    state.counters["processor_ratio"] = hostProcessor > 0 ? libraryProcessor / hostProcessor : 0;
    state.counters["peak_growth_per_text"] = growth / store.textBytes;
    state.counters["peak_growth_per_text_2KB"] = smallGrowth / SmallStore().textBytes;
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("BM_FreshStartup", BM_FreshStartup)
        ->UseManualTime()
        // Two pairs of start-ups per repetition: each takes seconds, and the ratio is of their sums.
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
}  // namespace bench
}  // namespace experimentation
