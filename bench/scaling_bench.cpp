// The per-item cost of the library's operations over N = 10 ... 100,000 stored experiences, each
// count measured beside the others in one loop (the counts taken in turn, forward and backward),
// so that the ratio of the largest count's cost to the smallest's is one of times taken together.
// Each benchmark reports the cost per item at each count as the counters n10, n100, ...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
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
#include "in_turn.h"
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
// measured and adds nothing else. Only the counts from smallest to largest, when given.
template <typename Measure>
void RunPerCount(benchmark::State& state, Measure&& measure, std::size_t smallest = 0,
                 std::size_t largest = SIZE_MAX) {
    PerCount perCount;
    std::size_t iteration = 0;
    for (auto _ : state) {
        for (std::size_t count : CountsInTurn(iteration++)) {
            if (count < smallest || count > largest) continue;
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

// A new experience taken in, then a context, among the count's experiences of a started session
// with persistence: a host that interleaves the two, as one that hands in responses while the user
// moves on. Among 100 and more, the figure that the goal compares.
void BM_Scaled_NewThenContext(benchmark::State& state) {
    static std::map<std::size_t, std::size_t> added;
    RunPerCount(
        state,
        [](std::size_t count, double& items) {
            ScaledSession& session = SharedSession(count);
            const std::string text = ScaledDefinition(1000000 + added[count]++);
            const std::string elsewhere = "elsewhere";
            const Stopwatch stopwatch;
            benchmark::DoNotOptimize(session.Sdk().HandleExpResponse(text.c_str(), false));
            benchmark::DoNotOptimize(session.Sdk().SetContext(elsewhere));
            items = 1;
            return stopwatch.ElapsedNanoseconds();
        },
        100);
}

// Machines of kLongMachineContexts contexts each: "c<k>-<i>", k = 0 ... 999.
constexpr std::size_t kLongMachineContexts = 1000;

std::string LongMachineDefinition(std::size_t index) {
    std::string age;
    for (std::size_t k = 0; k < kLongMachineContexts; ++k) {
        if (k != 0) age += ',';
        age += "\"c" + std::to_string(k) + "-" + std::to_string(index) + "\"";
    }
    return "{\"SM_ID\":\"" + NumberedSmid(index) + "\",\"SM_Version\":1,\"SM_Type\":1,\"AGE\":[" + age +
           "],\"AG\":{\"tip\":{\"type\":\"toast\"}},\"EventActionMap\":{\"sm_end\":[\"tip\"]}}";
}

// The same with machines of a thousand contexts each, in memory (no persistence), among 100 to
// 10,000 of them: a new machine must cost nothing of the others' contexts. (100,000 machines of a
// thousand contexts would hold a hundred million states.)
void BM_Scaled_NewThenContextLong(benchmark::State& state) {
    static std::map<std::size_t, std::unique_ptr<ExperimentationSDK>> sdks;
    static std::map<std::size_t, std::size_t> added;
    RunPerCount(
        state,
        [](std::size_t count, double& items) {
            auto& sdk = sdks[count];
            if (!sdk) {
                sdk = std::make_unique<ExperimentationSDK>(
                    boost::make_shared<DiscardingHost>(0, std::string()));
                for (std::size_t index : ShuffledOrder(count))
                    sdk->HandleExpResponse(LongMachineDefinition(index).c_str(), false);
                sdk->SetContext("elsewhere");
            }
            const std::string text = LongMachineDefinition(1000000 + added[count]++);
            const std::string elsewhere = "elsewhere";
            const Stopwatch stopwatch;
            benchmark::DoNotOptimize(sdk->HandleExpResponse(text.c_str(), false));
            benchmark::DoNotOptimize(sdk->SetContext(elsewhere));
            items = 1;
            return stopwatch.ElapsedNanoseconds();
        },
        100, 10000);
}

// 100,000 machines in memory whose contexts are named alike, against 100,000 whose contexts differ
// from their first byte on: each machine awaits "<head><i>" then its end, and each call opens one
// machine, then offers a context of the same length and head that none awaits. In turn; the
// figure is the time of one call per machine.
constexpr std::size_t kNamedMachines = 100000;

// "feature-tour/<word>-000123", sharing its first 18 bytes with every other of its word; or the same
// letters from the other end, "321000-<word>/feature-tour", whose first bytes are the index's
// digits from the last.
std::string NamedContext(bool sharedHead, std::size_t index, const char* word) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06zu", index);
    if (sharedHead) return std::string("feature-tour/") + word + "-" + digits;
    std::string reversed(digits);
    std::reverse(reversed.begin(), reversed.end());
    return reversed + "-" + word + "/feature-tour";
}

ExperimentationSDK& NamedMachines(bool sharedHead) {
    static std::unique_ptr<ExperimentationSDK> sdks[2];
    auto& sdk = sdks[sharedHead ? 1 : 0];
    if (!sdk) {
        sdk = std::make_unique<ExperimentationSDK>(boost::make_shared<DiscardingHost>(0, std::string()));
        for (std::size_t index : ShuffledOrder(kNamedMachines)) {
            const std::string text =
                "{\"SM_ID\":\"" + NumberedSmid(index) + "\",\"SM_Version\":1,\"SM_Type\":0,\"AGE\":[\"" +
                NamedContext(sharedHead, index, "step") + "\",\"" + NamedContext(sharedHead, index, "done") +
                "\"],\"AG\":{\"tip\":{\"type\":\"toast\"}},"
                "\"EventActionMap\":{\"sm_end\":[\"tip\"]}}";
            sdk->HandleExpResponse(text.c_str(), false);
        }
        sdk->SetContext("elsewhere");
    }
    return *sdk;
}

void BM_Scaled_SetContextNames(benchmark::State& state) {
    constexpr std::size_t kCalls = 2;
    std::size_t next[2] = {0, 0};
    std::vector<Side> sides;
    for (const bool sharedHead : {true, false}) {
        sides.push_back(
            Side{sharedHead ? "SharedHead" : "DifferentHead", [sharedHead, &next] {
                     ExperimentationSDK& sdk = NamedMachines(sharedHead);
                     std::size_t& at = next[sharedHead ? 1 : 0];
                     benchmark::DoNotOptimize(sdk.SetContext(NamedContext(sharedHead, at, "step")));
                     benchmark::DoNotOptimize(sdk.SetContext(NamedContext(sharedHead, 999999, "step")));
                     at = (at + 7919) % kNamedMachines;
                 }});
    }
    NamedMachines(true);
    NamedMachines(false);
    RunInTurn(state, sides, 50, {{"SharedHead", "DifferentHead"}});
    for (const char* side : {"SharedHead", "DifferentHead"})
        state.counters[std::string(side) + "_per_machine"] = state.counters[side] / (kCalls * kNamedMachines);
}

// Deletes the rows of the numbered experiences as ExperienceStore::DeleteExperiences does: in one
// transaction, as many SMIDs at once as the engine binds, each statement prepared, bound, stepped
// and finalized.
void DeleteAsTheStoreDoes(const Connection& connection, const std::vector<std::string>& smids) {
    const int limit = sqlite3_limit(connection.get(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    const std::size_t batch = limit > 0 ? static_cast<std::size_t>(limit) : 1;
    connection.Run("BEGIN IMMEDIATE");
    for (std::size_t done = 0; done < smids.size();) {
        const std::size_t size = std::min(batch, smids.size() - done);
        std::string text = "DELETE FROM datastore WHERE SMID IN (";
        for (std::size_t i = 0; i < size; ++i)
            text += i == 0 ? "?" : ",?";
        text += ")";
        const PreparedStatement deletion(connection, text.c_str());
        for (std::size_t i = 0; i < size; ++i)
            deletion.BindText(static_cast<int>(i + 1), smids[done + i]);
        deletion.RunAndReset();
        done += size;
    }
    connection.Run("COMMIT");
}

// A list response that withdraws a share of the largest count's experiences, against the bare
// statements that delete the same rows as the store deletes them: BEGIN IMMEDIATE, the DELETE of
// up to the engine's limit of bound SMIDs at once, COMMIT. Each side runs on a file of its own; the
// rows withdrawn are put back before each turn, untimed, so that both delete the same rows every
// time. The SDK is started once: what it withdrew stays known and is withdrawn again.
void BM_Scaled_ListResponseAgainstDelete(benchmark::State& state) {
    const std::size_t percent = static_cast<std::size_t>(state.range(0));
    const std::size_t count = ScaleCounts().back();
    struct Files {
        ScratchFolder library;
        ScratchFolder bare;
        std::unique_ptr<ExperimentationSDK> sdk;
    };
    static std::unique_ptr<Files> files;
    if (!files) {
        files = std::make_unique<Files>();
        CopyDatabase(ScaledDatabase(count), files->library.DatabaseFile());
        CopyDatabase(ScaledDatabase(count), files->bare.DatabaseFile());
        files->sdk = std::make_unique<ExperimentationSDK>(
            boost::make_shared<DiscardingHost>(kFullFeatures, files->library.Prefix()));
    }
    const std::size_t every = 100 / percent;
    // In SMID order, as the SDK withdraws them.
    std::vector<std::size_t> withdrawn;
    std::vector<std::string> withdrawnSmids;
    std::string list = "{";
    for (std::size_t index = 0; index < count; ++index) {
        if (index % every == 0) {
            withdrawn.push_back(index);
            withdrawnSmids.push_back(NumberedSmid(index));
            continue;
        }
        if (list.size() > 1) list += ',';
        list += "\"" + NumberedSmid(index) + "\":{}";
    }
    list += "}";
    auto restore = [&withdrawn](const std::string& file) { InsertScaledRows(Connection(file), withdrawn); };
    // The files hold every row when the run starts: the rows go back only after a turn took them.
    bool libraryWithdrew = false;
    bool bareWithdrew = false;
    std::unique_ptr<Connection> bare;
    RunInTurn(state,
              {
                  {"SMIDListResponse",
                   [&] { benchmark::DoNotOptimize(files->sdk->SMIDListResponse(list.c_str())); },
                   [&] {
                       if (libraryWithdrew) restore(files->library.DatabaseFile());
                       libraryWithdrew = true;
                   }},
                  {"BareDelete", [&] { DeleteAsTheStoreDoes(*bare, withdrawnSmids); },
                   [&] {
                       bare.reset();
                       if (bareWithdrew) restore(files->bare.DatabaseFile());
                       bareWithdrew = true;
                       bare = std::make_unique<Connection>(files->bare.DatabaseFile());
                   }},
              },
              1, {{"SMIDListResponse", "BareDelete"}});
    // The rows of this share go back for the next benchmark of another share.
    restore(files->library.DatabaseFile());
    bare.reset();
    restore(files->bare.DatabaseFile());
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
    benchmark::RegisterBenchmark("BM_Scaled_SetContextNames", BM_Scaled_SetContextNames)
        ->UseManualTime()
        ->MinTime(0.5);
    // Each turn puts thousands of rows back: two iterations per repetition.
    benchmark::RegisterBenchmark("BM_Scaled_ListResponseAgainstDelete", BM_Scaled_ListResponseAgainstDelete)
        ->Arg(1)
        ->Arg(50)
        ->UseManualTime()
        ->Iterations(2);
    for (auto [name, function] : {std::pair{"BM_Scaled_Completion", BM_Scaled_Completion},
                                  std::pair{"BM_Scaled_NewThenContext", BM_Scaled_NewThenContext},
                                  std::pair{"BM_Scaled_NewThenContextLong", BM_Scaled_NewThenContextLong},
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
