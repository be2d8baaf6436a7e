// Several ways of doing one thing, measured side by side: at every iteration each runs one batch
// of calls in turn (the order rotating), timed alone, so that all of them meet the same load at
// the same moments. A ratio is then one of totals taken together, not of two medians of runs made
// at different times, which other work on a shared machine moves by far more than the goal allows.
#ifndef EXPERIMENTATION_BENCH_IN_TURN_H
#define EXPERIMENTATION_BENCH_IN_TURN_H

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "scaled_stores.h"

namespace experimentation {
namespace bench {

struct Side {
    std::string name;
    std::function<void()> call;          // one call, timed
    std::function<void()> prepare = {};  // before each batch, untimed (a fresh object, say)
};

// Runs batch calls of each side per iteration and reports, as counters, each side's time per call
// ("<name>") and each ratio asked for ("<a>/<b>"), the ratio of the two totals in this repetition.
inline void RunInTurn(benchmark::State& state, const std::vector<Side>& sides, std::size_t batch,
                      const std::vector<std::pair<std::string, std::string>>& ratios) {
    std::vector<double> totals(sides.size(), 0.0);
    std::size_t first = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (std::size_t turn = 0; turn < sides.size(); ++turn) {
            const std::size_t index = (first + turn) % sides.size();
            const Side& side = sides[index];
            if (side.prepare) side.prepare();
            const Stopwatch stopwatch;
            for (std::size_t call = 0; call < batch; ++call)
                side.call();
            const double elapsed = stopwatch.ElapsedNanoseconds();
            totals[index] += elapsed;
            iteration += elapsed;
        }
        first = (first + 1) % sides.size();
        state.SetIterationTime(iteration / 1e9);
    }
    const double calls = static_cast<double>(state.iterations()) * static_cast<double>(batch);
    auto totalOf = [&](const std::string& name) {
        for (std::size_t i = 0; i < sides.size(); ++i) {
            if (sides[i].name == name) return totals[i];
        }
        return 0.0;
    };
    for (std::size_t i = 0; i < sides.size(); ++i)
        state.counters[sides[i].name] = totals[i] / calls;
    for (const auto& [numerator, denominator] : ratios) {
        const double below = totalOf(denominator);
        state.counters[numerator + "/" + denominator] = below > 0 ? totalOf(numerator) / below : 0;
    }
}

}  // namespace bench
}  // namespace experimentation

#endif  // EXPERIMENTATION_BENCH_IN_TURN_H
