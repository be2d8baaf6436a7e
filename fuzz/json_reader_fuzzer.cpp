// The JSON reader on any bytes, under the library's own limits and under small ones the input
// can reach. A text it accepts must respect the limits, and what the writer makes of the value
// (compact and indented) must read back to the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_host.h"
#include "serialize/json_reader.h"
#include "serialize/json_writer.h"

namespace {

using experimentation::fuzz::Require;
using experimentation::ordwin::serialize::JsonValue;
using experimentation::ordwin::serialize::ReadError;
using experimentation::ordwin::serialize::ReadJson;
using experimentation::ordwin::serialize::ValueType;
using experimentation::ordwin::serialize::WriteJson;

// Nesting depth counting value itself; every array no longer than maxElements.
std::size_t Depth(const JsonValue& value, std::size_t& longestArray) {
    std::size_t deepest = 0;
    if (value.GetType() == ValueType::Object) {
        for (const auto& member : value.GetObject())
            deepest = std::max(deepest, Depth(member.second, longestArray));
        return deepest + 1;
    }
    if (value.GetType() == ValueType::Array) {
        longestArray = std::max(longestArray, value.GetArray().size());
        for (const auto& element : value.GetArray())
            deepest = std::max(deepest, Depth(element, longestArray));
        return deepest + 1;
    }
    return 0;
}

// The same value, numbers within the precision that "%g" keeps. A literal too large for a double
// that the reader still takes (171e308) is infinite, and the writer writes it as null.
bool SameValue(const JsonValue& a, const JsonValue& b) {
    if (a.GetType() == ValueType::Number && !std::isfinite(a.GetNumber()))
        return b.GetType() == ValueType::Null;
    if (a.GetType() != b.GetType()) return false;
    switch (a.GetType()) {
        case ValueType::Object: {
            const auto& left = a.GetObject();
            const auto& right = b.GetObject();
            if (left.size() != right.size()) return false;
            for (auto l = left.begin(), r = right.begin(); l != left.end(); ++l, ++r) {
                if (l->first != r->first || !SameValue(l->second, r->second)) return false;
            }
            return true;
        }
        case ValueType::Array: {
            const auto& left = a.GetArray();
            const auto& right = b.GetArray();
            if (left.size() != right.size()) return false;
            for (std::size_t i = 0; i < left.size(); ++i) {
                if (!SameValue(left[i], right[i])) return false;
            }
            return true;
        }
        case ValueType::String:
            return a.GetString() == b.GetString();
        case ValueType::Number: {
            const double x = a.GetNumber();
            const double y = b.GetNumber();
            const double scale = std::max(std::fabs(x), std::fabs(y));
            return std::fabs(x - y) <= 1e-5 * scale || scale < 1e-300;
        }
        case ValueType::Boolean:
            return a.GetBool() == b.GetBool();
        case ValueType::Null:
            return true;
    }
    return false;
}

bool Read(const std::string& text, JsonValue& value, std::uint32_t depthLimit, std::uint32_t listLimit,
          ReadError& error) {
    std::istringstream stream(text);
    return ReadJson(value, stream, error, depthLimit, listLimit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the limits: every third input gets the library's own.
    std::uint32_t depthLimit = experimentation::ordwin::serialize::kDepthLimit;
    std::uint32_t listLimit = experimentation::ordwin::serialize::kNoListLimit;
    if (data[0] % 3 != 0) {
        depthLimit = (data[0] >> 2) % 8;
        listLimit = data[0] >> 5;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    JsonValue value;
    ReadError error;
    if (!Read(text, value, depthLimit, listLimit, error)) {
        Require(!error.message.empty(), "a refusal without a message");
        Require(error.position >= 0 && static_cast<std::size_t>(error.position) <= text.size(),
                "a refusal outside the text");
        return 0;
    }
    std::size_t longestArray = 0;
    const std::size_t depth = Depth(value, longestArray);
    Require(depthLimit == 0 || depth <= depthLimit + 1, "nesting beyond the depth limit");
    Require(listLimit == 0 || longestArray <= listLimit + 1, "an array beyond the list limit");

    for (bool pretty : {false, true}) {
        std::string written;
        WriteJson(value, written, pretty);
        JsonValue again;
        ReadError ignored;
        Require(Read(written, again, depthLimit, listLimit, ignored), "written text that does not read back");
        Require(SameValue(value, again), "written text that reads back as another value");
    }
    return 0;
}
