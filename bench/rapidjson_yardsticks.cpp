// The RapidJSON yardsticks: its SAX reader with a handler that does nothing (the floor for
// reading), its Document parse, and its Writer over a Document (the floor for writing). This file
// uses the stock RapidJSON, not the library's namespaced and checked build of it.
#include <string>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "definition_texts.h"

namespace experimentation {
namespace bench {
namespace {

void BM_SaxNullFloor(benchmark::State& state, std::size_t size) {
    const std::string text = DefinitionText("bench", size);
    for (auto _ : state) {
        rapidjson::Reader reader;
        rapidjson::BaseReaderHandler<> handler;
        rapidjson::StringStream input(text.c_str());
        benchmark::DoNotOptimize(reader.Parse(input, handler));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_SaxNullFloor, 2KB, kSmallDefinition);
BENCHMARK_CAPTURE(BM_SaxNullFloor, 20KB, kMediumDefinition);
BENCHMARK_CAPTURE(BM_SaxNullFloor, 200KB, kLargeDefinition);

void BM_RapidJsonDocument(benchmark::State& state, std::size_t size) {
    const std::string text = DefinitionText("bench", size);
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.c_str());
        benchmark::DoNotOptimize(document.HasParseError());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_RapidJsonDocument, 2KB, kSmallDefinition);
BENCHMARK_CAPTURE(BM_RapidJsonDocument, 20KB, kMediumDefinition);
BENCHMARK_CAPTURE(BM_RapidJsonDocument, 200KB, kLargeDefinition);

void WriterFloor(benchmark::State& state, const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    if (document.HasParseError()) state.SkipWithError("the input does not parse");
    for (auto _ : state) {
        rapidjson::StringBuffer output;
        rapidjson::Writer<rapidjson::StringBuffer> writer(output);
        document.Accept(writer);
        benchmark::DoNotOptimize(output.GetString());
    }
}

void BM_WriterFloor_Action(benchmark::State& state) {
    WriterFloor(state, ActionText());
}
BENCHMARK(BM_WriterFloor_Action);

void BM_WriterFloor_Definition(benchmark::State& state) {
    WriterFloor(state, DefinitionText("bench", kMediumDefinition));
}
BENCHMARK(BM_WriterFloor_Definition);

}  // namespace
}  // namespace bench
}  // namespace experimentation
