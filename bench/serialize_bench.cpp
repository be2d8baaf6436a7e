// ReadJson and WriteJson, called the way the library calls them.
#include <string>

#include <benchmark/benchmark.h>

#include "definition_texts.h"
#include "serialize/json_reader.h"
#include "serialize/json_writer.h"

namespace experimentation {
namespace bench {
namespace {

using ordwin::serialize::JsonValue;

// As HandleExpResponse reads a response: in place, from the caller's text; the tree torn down
// afterwards.
void BM_ReadJson(benchmark::State& state, std::size_t size) {
    const std::string text = DefinitionText("bench", size);
    for (auto _ : state) {
        JsonValue value;
        benchmark::DoNotOptimize(ordwin::serialize::ReadJsonText(text.c_str(), value));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_ReadJson, 2KB, kSmallDefinition);
BENCHMARK_CAPTURE(BM_ReadJson, 20KB, kMediumDefinition);
BENCHMARK_CAPTURE(BM_ReadJson, 200KB, kLargeDefinition);

// As an action goes to the host: compact, into a fresh string.
void WriteJsonOf(benchmark::State& state, const std::string& text) {
    JsonValue value;
    if (!ordwin::serialize::ReadJsonObject(text.c_str(), value))
        state.SkipWithError("the input does not parse");
    for (auto _ : state) {
        std::string written;
        ordwin::serialize::WriteJson(value, written, false);
        benchmark::DoNotOptimize(written.data());
    }
}

void BM_WriteJson_Action(benchmark::State& state) {
    WriteJsonOf(state, ActionText());
}
BENCHMARK(BM_WriteJson_Action);

void BM_WriteJson_Definition(benchmark::State& state) {
    WriteJsonOf(state, DefinitionText("bench", kMediumDefinition));
}
BENCHMARK(BM_WriteJson_Definition);

}  // namespace
}  // namespace bench
}  // namespace experimentation
