// ReadJson and WriteJson, called the way the library calls them, in turn with their yardsticks:
// RapidJSON's SAX reader with a handler that does nothing (the floor for reading), its Document
// parse, nlohmann::json::parse (what many SDKs use), and RapidJSON's Writer over a Document (the
// floor for writing). The yardsticks use the stock RapidJSON, not the library's namespaced and
// checked build of it.
#include <cstddef>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "definition_texts.h"
#include "in_turn.h"
#include "serialize/json_reader.h"
#include "serialize/json_writer.h"

namespace experimentation {
namespace bench {
namespace {

using ordwin::serialize::JsonValue;

// Calls per batch: about 20 us of reading or writing each.
std::size_t BatchFor(std::size_t size) {
    return size < 10000 ? 8 : 1;
}

void BM_Read(benchmark::State& state, std::size_t size) {
    const std::string text = DefinitionText("bench", size);
    RunInTurn(
        state,
        {
            // As HandleExpResponse reads a response: in place, from the caller's text; the
            // tree torn down afterwards.
            {"ReadJson",
             [&] {
                 JsonValue value;
                 benchmark::DoNotOptimize(ordwin::serialize::ReadJsonText(text.c_str(), value));
             }},
            {"SaxNullFloor",
             [&] {
                 rapidjson::Reader reader;
                 rapidjson::BaseReaderHandler<> handler;
                 rapidjson::StringStream input(text.c_str());
                 benchmark::DoNotOptimize(reader.Parse(input, handler));
             }},
            {"RapidJsonDocument",
             [&] {
                 rapidjson::Document document;
                 document.Parse(text.c_str());
                 benchmark::DoNotOptimize(document.HasParseError());
             }},
            {"Nlohmann",
             [&] {
                 nlohmann::json value = nlohmann::json::parse(text);
                 benchmark::DoNotOptimize(value.is_object());
             }},
        },
        BatchFor(size),
        {{"ReadJson", "SaxNullFloor"}, {"ReadJson", "Nlohmann"}, {"RapidJsonDocument", "SaxNullFloor"}});
}

// As an action goes to the host: compact, into a fresh string.
void BM_Write(benchmark::State& state, const std::string& text) {
    JsonValue value;
    rapidjson::Document document;
    document.Parse(text.c_str());
    if (!ordwin::serialize::ReadJsonObject(text.c_str(), value) || document.HasParseError())
        state.SkipWithError("the input does not parse");
    RunInTurn(state,
              {
                  {"WriteJson",
                   [&] {
                       std::string written;
                       ordwin::serialize::WriteJson(value, written, false);
                       benchmark::DoNotOptimize(written.data());
                   }},
                  {"WriterFloor",
                   [&] {
                       rapidjson::StringBuffer output;
                       rapidjson::Writer<rapidjson::StringBuffer> writer(output);
                       document.Accept(writer);
                       benchmark::DoNotOptimize(output.GetString());
                   }},
              },
              text.size() < 10000 ? 16 : 1, {{"WriteJson", "WriterFloor"}});
}

void BM_Write_Action(benchmark::State& state) {
    BM_Write(state, ActionText());
}

void BM_Write_Definition(benchmark::State& state) {
    BM_Write(state, DefinitionText("bench", kMediumDefinition));
}

const bool kRegistered = [] {
    for (auto [name, size] :
         {std::pair{"BM_Read/2KB", kSmallDefinition}, std::pair{"BM_Read/20KB", kMediumDefinition},
          std::pair{"BM_Read/200KB", kLargeDefinition}}) {
        benchmark::RegisterBenchmark(name, BM_Read, size)->UseManualTime()->MinTime(1.0);
    }
    benchmark::RegisterBenchmark("BM_Write_Action", BM_Write_Action)->UseManualTime()->MinTime(0.5);
    benchmark::RegisterBenchmark("BM_Write_Definition", BM_Write_Definition)->UseManualTime()->MinTime(0.5);
    return true;
}();

}  // namespace
}  // namespace bench
}  // namespace experimentation
