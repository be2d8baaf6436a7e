#include "serialize/json_writer.h"

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "serialize/rapidjson_config.h"
// RapidJSON headers come after the configuration above.
#include <rapidjson/prettywriter.h>
#include <rapidjson/writer.h>

namespace experimentation {
namespace ordwin {
namespace serialize {

namespace {

using RAPIDJSON_NAMESPACE::SizeType;

// RapidJSON's output-stream concept over a std::string. Its own StringBuffer writes through a null
// pointer when memory runs out; a std::string raises std::bad_alloc.
class StringOutput {
public:
    using Ch = char;
    explicit StringOutput(std::string& text) : text_(text) {}
    void Put(Ch character) { text_.push_back(character); }
    void Flush() {}

private:
    std::string& text_;
};

using CompactWriter = RAPIDJSON_NAMESPACE::Writer<StringOutput, RAPIDJSON_NAMESPACE::UTF8<>,
                                                  RAPIDJSON_NAMESPACE::UTF8<>, ThrowingStackAllocator>;
using IndentedWriter = RAPIDJSON_NAMESPACE::PrettyWriter<StringOutput, RAPIDJSON_NAMESPACE::UTF8<>,
                                                         RAPIDJSON_NAMESPACE::UTF8<>, ThrowingStackAllocator>;

constexpr unsigned kIndentWidth = 4;
constexpr std::size_t kNumberTextSize = 100;

// "%g" writes the decimal point of the C library's LC_NUMERIC locale. A host that set one with a
// decimal comma must still receive JSON numbers, so the locale's point becomes '.'. Returns the
// new length of text.
std::size_t UseJsonDecimalPoint(char* text, std::size_t length) {
    const char* point = std::localeconv()->decimal_point;
    if (point == nullptr || point[0] == '\0' || (point[0] == '.' && point[1] == '\0')) return length;
    const std::size_t pointLength = std::strlen(point);
    char* found = std::strstr(text, point);
    if (found == nullptr) return length;
    *found = '.';
    std::memmove(found + 1, found + pointLength,
                 length - static_cast<std::size_t>(found - text) - pointLength + 1);
    return length - pointLength + 1;
}

// Numbers go out as "%g" writes them (six significant digits, 2 and never 2.0), not in
// RapidJSON's shortest round-trip form: the host receives exactly these bytes. JSON has no form
// for NaN or an infinity, so they go out as null.
template <typename Writer>
bool WriteNumber(double number, Writer& writer) {
    if (!std::isfinite(number)) return writer.Null();
    char text[kNumberTextSize];
    int length = std::snprintf(text, sizeof text, "%g", number);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) return false;
    length = static_cast<int>(UseJsonDecimalPoint(text, static_cast<std::size_t>(length)));
    return writer.RawValue(text, static_cast<std::size_t>(length), RAPIDJSON_NAMESPACE::kNumberType);
}

template <typename Writer>
bool WriteString(const std::string& text, Writer& writer) {
    return writer.String(text.data(), static_cast<SizeType>(text.size()));
}

// Drives writer through value and its subtree; false as soon as the writer refuses an event.
template <typename Writer>
bool WriteValue(const JsonValue& value, Writer& writer) {
    switch (value.GetType()) {
        case Object: {
            if (!writer.StartObject()) return false;
            for (const auto& member : value.GetObject()) {
                if (!writer.Key(member.first.data(), static_cast<SizeType>(member.first.size())))
                    return false;
                if (!WriteValue(member.second, writer)) return false;
            }
            return writer.EndObject();
        }
        case Array: {
            if (!writer.StartArray()) return false;
            for (const JsonValue& element : value.GetArray()) {
                if (!WriteValue(element, writer)) return false;
            }
            return writer.EndArray();
        }
        case String:
            return WriteString(value.GetString(), writer);
        case Number:
            return WriteNumber(value.GetNumber(), writer);
        case Boolean:
            return writer.Bool(value.GetBool());
        case Null:
            return writer.Null();
    }
    return false;
}

}  // namespace

void WriteJson(const JsonValue& value, std::string& text, bool pretty) {
    std::string built;
    StringOutput output(built);
    bool complete = false;
    if (pretty) {
        IndentedWriter writer(output);
        writer.SetIndent(' ', kIndentWidth);
        complete = WriteValue(value, writer);
    } else {
        CompactWriter writer(output);
        complete = WriteValue(value, writer);
    }
    // With neither encoding validation nor a non-Unicode target, RapidJSON refuses no event that
    // a well-formed tree produces; a refusal is a broken invariant, not bad input.
    if (!complete) FailRapidJsonAssertion("WriteValue(value, writer)");
    text.swap(built);
}

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
