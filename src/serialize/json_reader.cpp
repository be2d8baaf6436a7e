#include "serialize/json_reader.h"

#include <sstream>

#include "experimentation/Exceptions.h"
#include "serialize/json_tree_builder.h"
#include "serialize/rapidjson_config.h"
#include "serialize/stream_read_adapter.h"
// RapidJSON headers come after the configuration above.
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

namespace experimentation {
namespace ordwin {
namespace serialize {

namespace {

using Reader = RAPIDJSON_NAMESPACE::GenericReader<RAPIDJSON_NAMESPACE::UTF8<>, RAPIDJSON_NAMESPACE::UTF8<>,
                                                  ThrowingStackAllocator>;

std::streampos AsStreamPosition(std::size_t offset) {
    return std::streampos(static_cast<std::streamoff>(offset));
}

}  // namespace

bool ReadJson(JsonValue& value, std::istream& stream, ReadError& error, std::uint32_t depthLimit,
              std::uint32_t listLimit) {
    value.SetNull();
    JsonTreeBuilder builder(value, depthLimit, listLimit);
    StreamReadAdapter input(stream);
    Reader reader;
    try {
        const RAPIDJSON_NAMESPACE::ParseResult result = reader.Parse(input, builder);
        if (result.IsError()) {
            error.position = AsStreamPosition(result.Offset());
            error.message = RAPIDJSON_NAMESPACE::GetParseError_En(result.Code());
            return false;
        }
    } catch (const Exception& failure) {
        // An exceeded limit, or a broken check inside RapidJSON; the input stands where it stopped.
        error.position = AsStreamPosition(input.Tell());
        error.message = failure.what();
        return false;
    }
    return true;
}

bool ReadJsonObject(const char* text, JsonValue& value) {
    if (text == nullptr) return false;
    std::istringstream stream(text);
    ReadError error;
    return ReadJson(value, stream, error, kDepthLimit, kNoListLimit) && value.GetType() == Object;
}

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
