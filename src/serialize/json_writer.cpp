#include "serialize/json_writer.h"

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "serialize/number_text.h"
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
// pointer when memory runs out; a std::string raises std::bad_alloc. The characters go straight
// into the string's storage, which grows by doubling; Finish trims it to what was written.
class StringOutput {
public:
    using Ch = char;
    explicit StringOutput(std::string& text) : text_(text) {}
    StringOutput(const StringOutput&) = delete;
    StringOutput& operator=(const StringOutput&) = delete;

    void Put(Ch character) {
        if (next_ == end_) Grow(1);
        *next_++ = character;
    }
    // Makes room for count more characters, for PutUnsafe.
    void Reserve(std::size_t count) {
        if (static_cast<std::size_t>(end_ - next_) < count) Grow(count);
    }
    // REQUIRES: room reserved.
    void PutUnsafe(Ch character) { *next_++ = character; }
    void Flush() {}
    // Leaves the string holding exactly what was written.
    void Finish() { text_.resize(Written()); }

private:
    std::size_t Written() const {
        return next_ == nullptr ? 0 : static_cast<std::size_t>(next_ - text_.data());
    }
    void Grow(std::size_t count) {
        constexpr std::size_t kFirstSize = 256;
        const std::size_t written = Written();
        std::size_t size = text_.size() < kFirstSize ? kFirstSize : 2 * text_.size();
        if (size < written + count) size = written + count;
        text_.resize(size);
        next_ = text_.data() + written;
        end_ = text_.data() + text_.size();
    }

    std::string& text_;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

// RapidJSON's writer reserves room before each token and then puts its characters unchecked.
void PutReserve(StringOutput& output, std::size_t count) {
    output.Reserve(count);
}
void PutUnsafe(StringOutput& output, char character) {
    output.PutUnsafe(character);
}

using CompactWriter = RAPIDJSON_NAMESPACE::Writer<StringOutput, RAPIDJSON_NAMESPACE::UTF8<>,
                                                  RAPIDJSON_NAMESPACE::UTF8<>, ThrowingStackAllocator>;
using IndentedWriter = RAPIDJSON_NAMESPACE::PrettyWriter<StringOutput, RAPIDJSON_NAMESPACE::UTF8<>,
                                                         RAPIDJSON_NAMESPACE::UTF8<>, ThrowingStackAllocator>;

constexpr unsigned kIndentWidth = 4;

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
    std::size_t length = FormatNumberDirectly(number, text);
    if (length == 0) {
        const int printed = std::snprintf(text, sizeof text, "%g", number);
        if (printed <= 0 || static_cast<std::size_t>(printed) >= sizeof text) return false;
        length = UseJsonDecimalPoint(text, static_cast<std::size_t>(printed));
    }
    return writer.RawValue(text, length, RAPIDJSON_NAMESPACE::kNumberType);
}

template <typename Writer>
bool WriteString(const std::string& text, Writer& writer) {
    return writer.String(text.data(), static_cast<SizeType>(text.size()));
}

// A string written in place of one value of the tree.
struct Replacement {
    const JsonValue* replaced;
    const std::string* text;
    bool Replaces(const JsonValue& value) const { return &value == replaced; }
};

// No replacement: the plain writer pays nothing for the other's test.
struct NoReplacement {
    const std::string* text = nullptr;
    static constexpr bool Replaces(const JsonValue&) { return false; }
};

// Drives writer through value and its subtree; false as soon as the writer refuses an event.
template <typename Writer, typename Substitution>
bool WriteValue(const JsonValue& value, Writer& writer, const Substitution& replacement) {
    if (replacement.Replaces(value)) return WriteString(*replacement.text, writer);
    switch (value.GetType()) {
        case Object: {
            if (!writer.StartObject()) return false;
            for (const auto& member : value.GetObject()) {
                if (!writer.Key(member.first.data(), static_cast<SizeType>(member.first.size())))
                    return false;
                if (!WriteValue(member.second, writer, replacement)) return false;
            }
            return writer.EndObject();
        }
        case Array: {
            if (!writer.StartArray()) return false;
            for (const JsonValue& element : value.GetArray()) {
                if (!WriteValue(element, writer, replacement)) return false;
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

// With neither encoding validation nor a non-Unicode target, RapidJSON refuses no event that a
// well-formed tree produces; a refusal is a broken invariant, not bad input.
void RequireComplete(bool complete) {
    if (!complete) FailRapidJsonAssertion("WriteValue(value, writer)");
}

}  // namespace

void WriteJson(const JsonValue& value, std::string& text, bool pretty) {
    std::string built;
    StringOutput output(built);
    if (pretty) {
        IndentedWriter writer(output);
        writer.SetIndent(' ', kIndentWidth);
        RequireComplete(WriteValue(value, writer, NoReplacement()));
    } else {
        CompactWriter writer(output);
        RequireComplete(WriteValue(value, writer, NoReplacement()));
    }
    output.Finish();
    text.swap(built);
}

void WriteJsonReplacing(const JsonValue& value, const JsonValue* replaced, const std::string& replacement,
                        std::string& text) {
    std::string built;
    StringOutput output(built);
    CompactWriter writer(output);
    RequireComplete(WriteValue(value, writer, Replacement{replaced, &replacement}));
    output.Finish();
    text.swap(built);
}

namespace {

// Whether the writer would write text as it is between its quotes: no quote, backslash or control
// character to escape. Eight bytes at a time, as the reader scans its strings.
bool WrittenAsItIs(const char* text, std::size_t size) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (std::uint64_t block; size - i >= sizeof block; i += sizeof block) {
        std::memcpy(&block, text + i, sizeof block);
        const std::uint64_t quotes = block ^ (kOnes * '"');
        const std::uint64_t backslashes = block ^ (kOnes * '\\');
        const std::uint64_t stops = ((quotes - kOnes) & ~quotes) | ((backslashes - kOnes) & ~backslashes) |
                                    ((block - kOnes * 0x20) & ~block);
        if ((stops & kHighs) != 0) break;
    }
    for (; i < size; ++i) {
        const unsigned char character = static_cast<unsigned char>(text[i]);
        if (character < 0x20 || character == '"' || character == '\\') return false;
    }
    return true;
}

// Copies size bytes of text to out and returns the end of what it wrote.
char* CopyBytes(char* out, const char* text, std::size_t size) {
    std::memcpy(out, text, size);
    return out + size;
}

}  // namespace

void WriteStringMembers(std::initializer_list<StringMember> members, std::string& text) {
    // The common case, plain texts, is put together at once; a text with something to escape goes
    // through the writer, whose escapes are the contract.
    std::size_t size = 1;
    bool plain = true;
    for (const StringMember& member : members) {
        const std::size_t keySize = std::strlen(member.key);
        plain = plain && WrittenAsItIs(member.key, keySize) &&
                WrittenAsItIs(member.value.data(), member.value.size());
        size += keySize + member.value.size() + 6;  // "key":"value" and a comma or the brace
    }
    if (plain) {
        // Written into text's own storage, which a caller that sends many payloads reuses.
        text.resize(members.size() == 0 ? 2 : size);
        char* out = CopyBytes(text.data(), "{", 1);
        for (const StringMember& member : members) {
            if (out != text.data() + 1) out = CopyBytes(out, ",", 1);
            out = CopyBytes(out, "\"", 1);
            out = CopyBytes(out, member.key, std::strlen(member.key));
            out = CopyBytes(out, "\":\"", 3);
            out = CopyBytes(out, member.value.data(), member.value.size());
            out = CopyBytes(out, "\"", 1);
        }
        CopyBytes(out, "}", 1);
        return;
    }
    std::string built;
    StringOutput output(built);
    CompactWriter writer(output);
    bool complete = writer.StartObject();
    for (const StringMember& member : members) {
        complete = complete && writer.Key(member.key, static_cast<SizeType>(std::strlen(member.key))) &&
                   writer.String(member.value.data(), static_cast<SizeType>(member.value.size()));
    }
    RequireComplete(complete && writer.EndObject());
    output.Finish();
    text.swap(built);
}

StringPairWriter::StringPairWriter(const char* firstKey, const char* secondKey, std::string_view second)
    : firstKey_(firstKey), secondKey_(secondKey), second_(second) {
    if (!WrittenAsItIs(firstKey, std::strlen(firstKey)) ||
        !WrittenAsItIs(secondKey, std::strlen(secondKey)) || !WrittenAsItIs(second.data(), second.size())) {
        return;
    }
    head_.append("{\"").append(firstKey).append("\":\"");
    tail_.append("\",\"").append(secondKey).append("\":\"").append(second).append("\"}");
}

void StringPairWriter::Write(std::string_view first, std::string& text) const {
    if (tail_.empty() || !WrittenAsItIs(first.data(), first.size())) {
        WriteStringMembers({{firstKey_, first}, {secondKey_, second_}}, text);
        return;
    }
    text.resize(head_.size() + first.size() + tail_.size());
    char* out = CopyBytes(text.data(), head_.data(), head_.size());
    out = CopyBytes(out, first.data(), first.size());
    CopyBytes(out, tail_.data(), tail_.size());
}

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
