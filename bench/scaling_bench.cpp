// The per-item cost of the library's operations over N = 10 ... 100,000 stored experiences, each
// count measured beside the others in one loop (the counts taken in turn, forward and backward),
// so that the ratio of the largest count's cost to the smallest's is one of times taken together.
// Each benchmark reports the cost per item at each count as the counters n10, n100, ...
#include <cstddef>
#include <map>
#include <memory>
#include <string>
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

// The time per item at each count, summed over the iterations.
class PerCount {
public:
    void Add(std::size_t count, double nanoseconds, double items) {
        nanoseconds_[count] += nanoseconds;
        items_[count] += items;
        iteration_ += nanoseconds;
    }
    // Ends an iteration: its measured time is what the counts took together.
    void EndIteration(benchmark::State& state) {
        state.SetIterationTime(iteration_ / 1e9);
        iteration_ = 0;
    }
    void Report(benchmark::State& state) const {
        for (const auto& [count, nanoseconds] : nanoseconds_)
            state.counters["n" + std::to_string(count)] = nanoseconds / items_.at(count);
    }

private:
    std::map<std::size_t, double> nanoseconds_;
    std::map<std::size_t, double> items_;
    double iteration_ = 0;
};

// The counts in the order of one iteration: forward on even iterations, backward on odd ones.
std::vector<std::size_t> CountsInTurn(std::size_t iteration) {
    std::vector<std::size_t> counts = ScaleCounts();
    if (iteration % 2 == 1) counts.assign(counts.rbegin(), counts.rend());
    return counts;
}

// Runs measure(count) for each count in turn, at every iteration; measure returns the time it
// measured and adds nothing else.
template <typename Measure>
void RunPerCount(benchmark::State& state, Measure&& measure) {
    PerCount perCount;
    std::size_t iteration = 0;
    for (auto _ : state) {
        for (std::size_t count : CountsInTurn(iteration++)) {
            double items = 0;
            const double nanoseconds = measure(count, items);
            perCount.Add(count, nanoseconds, items);
        }
        perCount.EndIteration(state);
    }
    perCount.Report(state);
}

// The first construction on a store of N rows: every row read and replayed. Small stores are
// started many times, so that each count is measured over about as many rows.
void BM_Scaled_Startup(benchmark::State& state) {
    static std::map<std::size_t, std::unique_ptr<ScratchFolder>> folders;
    RunPerCount(state, [](std::size_t count, double& items) {
        auto& folder = folders[count];
        if (!folder) {
            folder = std::make_unique<ScratchFolder>();
            CopyDatabase(ScaledDatabase(count), folder->DatabaseFile());
        }
        auto host = boost::make_shared<DiscardingHost>(kFullFeatures, folder->Prefix());
        const std::size_t rounds = count < 10000 ? 10000 / count : 1;
        double total = 0;
        for (std::size_t round = 0; round < rounds; ++round) {
            const Stopwatch stopwatch;
            auto sdk = std::make_unique<ExperimentationSDK>(host);
            total += stopwatch.ElapsedNanoseconds();
            benchmark::DoNotOptimize(sdk.get());
        }
        items = static_cast<double>(rounds * count);
        return total;
    });
}

// A completion in a started session: the context that ends one experience's machine, its
// "sm_end" actions and the durable ExpSessionCount.
void BM_Scaled_Completion(benchmark::State& state) {
    RunPerCount(state, [](std::size_t count, double& items) {
        ScaledSession& session = SharedSession(count);
        const std::string context = OwnContext(session.NextToComplete());
        const Stopwatch stopwatch;
        benchmark::DoNotOptimize(session.Sdk().SetContext(context));
        items = 1;
        return stopwatch.ElapsedNanoseconds();
    });
}

// A new text for a known experience: parsed, checked and stored as the row's Content. The texts
// alternate between two versions, so that every update changes the row.
void BM_Scaled_KnownText(benchmark::State& state) {
    constexpr std::size_t kExperiences = 32;
    struct Texts {
        std::vector<std::string> original;
        std::vector<std::string> revised;
        std::size_t next = 0;
    };
    static std::map<std::size_t, Texts> texts;
    RunPerCount(state, [](std::size_t count, double& items) {
        Texts& set = texts[count];
        if (set.original.empty()) {
            const std::vector<std::size_t> order = ShuffledOrder(count);
            for (std::size_t i = 0; i < kExperiences && i < count; ++i) {
                set.original.push_back(ScaledDefinition(order[i]));
                set.revised.push_back(RevisedScaledDefinition(order[i]));
            }
        }
        const std::size_t round = set.next / set.original.size();
        const std::size_t which = set.next++ % set.original.size();
        const std::string& text = round % 2 == 0 ? set.revised[which] : set.original[which];
        ScaledSession& session = SharedSession(count);
        const Stopwatch stopwatch;
        benchmark::DoNotOptimize(session.Sdk().HandleExpResponse(text.c_str(), false));
        items = 1;
        return stopwatch.ElapsedNanoseconds();
    });
}

void BM_Scaled_Invalidate(benchmark::State& state) {
    RunPerCount(state, [](std::size_t count, double& items) {
        ScaledSession& session = SharedSession(count);
        const std::string smid = NumberedSmid(session.NextToInvalidate());
        const Stopwatch stopwatch;
        benchmark::DoNotOptimize(session.Sdk().ExpInvalidate(smid));
        items = 1;
        return stopwatch.ElapsedNanoseconds();
    });
}

// A list response that names every other experience of a freshly started store: half of them
// withdrawn, their content deleted and their rows removed, in one call. The figure is per
// withdrawn experience.
void BM_Scaled_ListResponse(benchmark::State& state) {
    static std::map<std::size_t, std::string> lists;
    RunPerCount(state, [](std::size_t count, double& items) {
        std::string& list = lists[count];
        if (list.empty()) {
            list = "{";
            for (std::size_t index = 0; index < count; index += 2) {
                if (index != 0) list += ',';
                list += "\"" + NumberedSmid(index) + "\":{}";
            }
            list += "}";
        }
        const std::size_t rounds = count < 1000 ? 1000 / count : 1;
        double total = 0;
        for (std::size_t round = 0; round < rounds; ++round) {
            const ScratchFolder folder;
            CopyDatabase(ScaledDatabase(count), folder.DatabaseFile());
            auto sdk = std::make_unique<ExperimentationSDK>(
                boost::make_shared<DiscardingHost>(kFullFeatures, folder.Prefix()));
            const Stopwatch stopwatch;
            benchmark::DoNotOptimize(sdk->SMIDListResponse(list.c_str()));
            total += stopwatch.ElapsedNanoseconds();
        }
        items = static_cast<double>(rounds * (count / 2));
        return total;
    });
}

constexpr std::size_t kValidityCalls = 10000;

// The host asking about the few experiences it is about to show: eight of the N, in turn.
void BM_Scaled_IsValid(benchmark::State& state) {
    static std::map<std::size_t, std::vector<std::string>> asked;
    RunPerCount(state, [](std::size_t count, double& items) {
        std::vector<std::string>& smids = asked[count];
        if (smids.empty()) {
            const std::vector<std::size_t> order = ShuffledOrder(count);
            for (std::size_t i = 0; i < 8; ++i)
                smids.push_back(NumberedSmid(order[i * count / 8] / 2 * 2));
        }
        ExperimentationSDK& sdk = SharedSession(count).Sdk();
        const Stopwatch stopwatch;
        for (std::size_t call = 0; call < kValidityCalls; ++call)
            benchmark::DoNotOptimize(sdk.IsExpValidInSession(smids[call % smids.size()]));
        items = kValidityCalls;
        return stopwatch.ElapsedNanoseconds();
    });
}

// Every experience asked about in turn, in no SMID order: at 100,000 each call meets memory that
// the last 99,999 calls pushed out of the caches. Reported beside the goal.
void BM_Scaled_IsValidEveryExperience(benchmark::State& state) {
    static std::map<std::size_t, std::vector<std::string>> asked;
    static std::map<std::size_t, std::size_t> next;
    RunPerCount(state, [](std::size_t count, double& items) {
        std::vector<std::string>& smids = asked[count];
        if (smids.empty()) {
            for (std::size_t index : ShuffledOrder(count))
                smids.push_back(NumberedSmid(index));
        }
        ExperimentationSDK& sdk = SharedSession(count).Sdk();
        std::size_t& at = next[count];
        const Stopwatch stopwatch;
        for (std::size_t call = 0; call < kValidityCalls; ++call) {
            benchmark::DoNotOptimize(sdk.IsExpValidInSession(smids[at]));
            at = at + 1 == smids.size() ? 0 : at + 1;
        }
        items = kValidityCalls;
        return stopwatch.ElapsedNanoseconds();
    });
}

// N machines in memory (no persistence), taken in in no SMID order, each with a small definition:
// "open_<i>" then "done_<i>" (kTwoOwn), or "home", "settings", "checkout" like every other one.
ExperimentationSDK& MachinesInMemory(std::size_t count, Contexts contexts) {
    static std::map<std::pair<std::size_t, Contexts>, std::unique_ptr<ExperimentationSDK>> sdks;
    auto& sdk = sdks[{count, contexts}];
    if (!sdk) {
        sdk = std::make_unique<ExperimentationSDK>(boost::make_shared<DiscardingHost>(0, std::string()));
        for (std::size_t index : ShuffledOrder(count)) {
            const std::string age = contexts == Contexts::kTwoOwn
                                        ? "\"" + OpeningContext(index) + "\",\"" + OwnContext(index) + "\""
                                        : std::string("\"home\",\"settings\",\"checkout\"");
            const std::string text = "{\"SM_ID\":\"" + NumberedSmid(index) +
                                     "\",\"SM_Version\":1,\"SM_Type\":0,\"AGE\":[" + age +
                                     "],\"AG\":{\"tip\":{\"type\":\"toast\",\"text\":\"Try it\"}},"
                                     "\"EventActionMap\":{\"sm_end\":[\"tip\"]}}";
            sdk->HandleExpResponse(text.c_str(), false);
        }
    }
    return *sdk;
}

// Calls of SetContext in one batch per count, about as many machine visits at each count.
std::size_t ContextCalls(std::size_t count) {
    return count < 100000 ? 100000 / count : 1;
}

// A context that no machine awaits: every machine is offered it and none changes.
void BM_Scaled_SetContextNone(benchmark::State& state) {
    RunPerCount(state, [](std::size_t count, double& items) {
        ExperimentationSDK& sdk = MachinesInMemory(count, Contexts::kTwoOwn);
        const std::string elsewhere = "elsewhere";
        const std::size_t calls = ContextCalls(count);
        const Stopwatch stopwatch;
        for (std::size_t call = 0; call < calls; ++call)
            benchmark::DoNotOptimize(sdk.SetContext(elsewhere));
        items = static_cast<double>(calls * count);
        return stopwatch.ElapsedNanoseconds();
    });
}

// One machine advancing: "open_<i>" opens machine i, then a context none awaits sends it back.
void BM_Scaled_SetContextOne(benchmark::State& state) {
    static std::map<std::size_t, std::vector<std::string>> openings;
    static std::map<std::size_t, std::size_t> next;
    RunPerCount(state, [](std::size_t count, double& items) {
        ExperimentationSDK& sdk = MachinesInMemory(count, Contexts::kTwoOwn);
        std::vector<std::string>& opening = openings[count];
        if (opening.empty()) {
            for (std::size_t index : ShuffledOrder(count))
                opening.push_back(OpeningContext(index));
        }
        const std::string elsewhere = "elsewhere";
        const std::size_t calls = ContextCalls(count);
        std::size_t& at = next[count];
        const Stopwatch stopwatch;
        for (std::size_t call = 0; call < calls; call += 2) {
            benchmark::DoNotOptimize(sdk.SetContext(opening[at]));
            benchmark::DoNotOptimize(sdk.SetContext(elsewhere));
            at = at + 1 == opening.size() ? 0 : at + 1;
        }
        items = static_cast<double>((calls + calls % 2) * count);
        return stopwatch.ElapsedNanoseconds();
    });
}

// Every machine advancing: all await "home", then a context none awaits sends all of them back.
void BM_Scaled_SetContextEvery(benchmark::State& state) {
    RunPerCount(state, [](std::size_t count, double& items) {
        ExperimentationSDK& sdk = MachinesInMemory(count, Contexts::kShared);
        const std::string home = "home";
        const std::string elsewhere = "elsewhere";
        const std::size_t calls = ContextCalls(count);
        const Stopwatch stopwatch;
        for (std::size_t call = 0; call < calls; call += 2) {
            benchmark::DoNotOptimize(sdk.SetContext(home));
            benchmark::DoNotOptimize(sdk.SetContext(elsewhere));
        }
        items = static_cast<double>((calls + calls % 2) * count);
        return stopwatch.ElapsedNanoseconds();
    });
}

// What a store written by an earlier version, without the lookup index, costs once: the index's
// creation statement, as the first start-up runs it after a sound load.
void BM_Scaled_IndexCreation(benchmark::State& state) {
    RunPerCount(state, [](std::size_t count, double& items) {
        const ScratchFolder folder;
        CopyDatabase(ScaledDatabase(count, false), folder.DatabaseFile());
        const Connection connection(folder.DatabaseFile());
        const Stopwatch stopwatch;
        connection.Run(kCreateIndex);
        items = static_cast<double>(count);
        return stopwatch.ElapsedNanoseconds();
    });
}

const bool kRegistered = [] {
    // Each iteration of these takes seconds: one per repetition.
    benchmark::RegisterBenchmark("BM_Scaled_Startup", BM_Scaled_Startup)->UseManualTime()->Iterations(1);
    benchmark::RegisterBenchmark("BM_Scaled_ListResponse", BM_Scaled_ListResponse)
        ->UseManualTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("BM_Scaled_IndexCreation", BM_Scaled_IndexCreation)
        ->UseManualTime()
        ->Iterations(1);
    for (auto [name, function] : {std::pair{"BM_Scaled_Completion", BM_Scaled_Completion},
                                  std::pair{"BM_Scaled_KnownText", BM_Scaled_KnownText},
                                  std::pair{"BM_Scaled_Invalidate", BM_Scaled_Invalidate}}) {
        RegisterManualTime(name, function);
    }
    for (auto [name, function] :
         {std::pair{"BM_Scaled_IsValid", BM_Scaled_IsValid},
          std::pair{"BM_Scaled_IsValidEveryExperience", BM_Scaled_IsValidEveryExperience},
          std::pair{"BM_Scaled_SetContextNone", BM_Scaled_SetContextNone},
          std::pair{"BM_Scaled_SetContextOne", BM_Scaled_SetContextOne},
          std::pair{"BM_Scaled_SetContextEvery", BM_Scaled_SetContextEvery}}) {
        benchmark::RegisterBenchmark(name, function)->UseManualTime()->MinTime(0.2);
    }
    return true;
}();

}  // namespace
}  // namespace bench
}  // namespace experimentation
