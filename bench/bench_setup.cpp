#include "bench_setup.h"

#include <cstdlib>

#include "definition_texts.h"

namespace experimentation {
namespace bench {

std::string OwnContext(std::size_t index) {
    return "done_" + std::to_string(index);
}

std::string OpeningContext(std::size_t index) {
    return "open_" + std::to_string(index);
}

std::vector<StoredExperience> DistinctExperiences(std::size_t count, std::size_t size, Contexts contexts) {
    std::vector<StoredExperience> experiences;
    experiences.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string smid = NumberedSmid(i);
        switch (contexts) {
            case Contexts::kShared:
                experiences.push_back({smid, DefinitionText(smid, size)});
                break;
            case Contexts::kOneOwn:
                experiences.push_back({smid, DefinitionText(smid, size, {OwnContext(i)})});
                break;
            case Contexts::kTwoOwn:
                experiences.push_back({smid, DefinitionText(smid, size, {OpeningContext(i), OwnContext(i)})});
                break;
        }
    }
    return experiences;
}

namespace {

benchmark::internal::Benchmark* ForAtLeastASecond(benchmark::internal::Benchmark* registered) {
    if (const char* fixed = std::getenv("EXPERIMENTATION_BENCH_ITERATIONS")) {
        registered->Iterations(std::strtoll(fixed, nullptr, 10));
    } else {
        // Each repetition runs for a second at least: a disk's sync times vary more than the CPU's.
        registered->MinTime(1.0);
    }
    return registered;
}

}  // namespace

benchmark::internal::Benchmark* RegisterWallClock(const char* name, void (*function)(benchmark::State&)) {
    return ForAtLeastASecond(benchmark::RegisterBenchmark(name, function)->UseRealTime());
}

benchmark::internal::Benchmark* RegisterManualTime(const char* name, void (*function)(benchmark::State&)) {
    return ForAtLeastASecond(benchmark::RegisterBenchmark(name, function)->UseManualTime());
}

}  // namespace bench
}  // namespace experimentation
