// Helpers the end-to-end benchmarks share: sets of distinct experiences and their registration.
#ifndef EXPERIMENTATION_BENCH_BENCH_SETUP_H
#define EXPERIMENTATION_BENCH_BENCH_SETUP_H

#include <cstddef>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "stored_experiences.h"

namespace experimentation {
namespace bench {

// What the machine of experience i waits for.
enum class Contexts {
    kShared,  // "home", "settings", "checkout", like every other machine
    kOneOwn,  // "done_<i>" alone: that context ends it
    kTwoOwn,  // "open_<i>", then "done_<i>"
};

// count experiences "exp-000000", "exp-000001", ... of about size bytes each.
std::vector<StoredExperience> DistinctExperiences(std::size_t count, std::size_t size, Contexts contexts);

// "done_<i>" and "open_<i>", the own contexts of experience i.
std::string OwnContext(std::size_t index);
std::string OpeningContext(std::size_t index);

// Registers a benchmark measured in wall-clock time, for at least a second per repetition: the
// durable changes wait for the disk, which CPU time would not count. When EXPERIMENTATION_BENCH_ITERATIONS is
// set, the benchmark runs once with exactly that many iterations, so that a system-call trace can be divided
// by it.
benchmark::internal::Benchmark* RegisterWallClock(const char* name, void (*function)(benchmark::State&));
// The same for a benchmark that times its own changes (State::SetIterationTime).
benchmark::internal::Benchmark* RegisterManualTime(const char* name, void (*function)(benchmark::State&));

}  // namespace bench
}  // namespace experimentation

#endif  // EXPERIMENTATION_BENCH_BENCH_SETUP_H
