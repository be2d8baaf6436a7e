// The peer: nlohmann::json::parse, what many SDKs read their JSON with.
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "definition_texts.h"

namespace experimentation {
namespace bench {
namespace {

void BM_Nlohmann(benchmark::State& state, std::size_t size) {
    const std::string text = DefinitionText("bench", size);
    for (auto _ : state) {
        nlohmann::json value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value.is_object());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_Nlohmann, 2KB, kSmallDefinition);
BENCHMARK_CAPTURE(BM_Nlohmann, 20KB, kMediumDefinition);
BENCHMARK_CAPTURE(BM_Nlohmann, 200KB, kLargeDefinition);

}  // namespace
}  // namespace bench
}  // namespace experimentation
