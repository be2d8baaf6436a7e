#include "serialize/json_reader.h"

#include <cstring>

#include "experimentation/Exceptions.h"
#include "serialize/json_events.h"
#include "serialize/json_tree_builder.h"
#include "serialize/rapidjson_config.h"
#include "serialize/stream_read_adapter.h"
#include "serialize/text_stream.h"
// RapidJSON headers come after the configuration above.
#include <cstdint>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

namespace experimentation {
namespace ordwin {
namespace serialize {
namespace reading {

// RapidJSON's handler concept over JsonEvents: numbers of every width as one double, the offsets
// of containers from the stream, and the depth limit, the same for every reading. With depth
// limit D, containers may nest D + 1 deep counting the root; 0 means no limit.
class EventRelay {
public:
    EventRelay(JsonEvents& events, const StreamReadAdapter& input, std::uint32_t depthLimit)
        : events_(events), input_(input), depthLimit_(depthLimit) {}

    bool Null() { return events_.Null(); }
    bool Bool(bool flag) { return events_.Bool(flag); }
    bool Int(int number) { return events_.Number(static_cast<double>(number)); }
    bool Uint(unsigned number) { return events_.Number(static_cast<double>(number)); }
    bool Int64(std::int64_t number) { return events_.Number(static_cast<double>(number)); }
    bool Uint64(std::uint64_t number) { return events_.Number(static_cast<double>(number)); }
    bool Double(double number) { return events_.Number(number); }
    // Numbers as text come only when the reader is asked for them, which it never is.
    bool RawNumber(const char*, std::size_t, bool) { return false; }
    bool String(const char* text, std::size_t length, bool copy) {
        return events_.String(text, length, !copy);
    }
    bool Key(const char* text, std::size_t length, bool copy) { return events_.Key(text, length, !copy); }
    // The reader has taken the bracket when it reports it.
    bool StartObject() { return Opened(events_.StartObject(input_.Tell() - 1)); }
    bool EndObject(std::size_t) {
        --open_;
        return events_.EndObject(input_.Tell());
    }
    bool StartArray() { return Opened(events_.StartArray(input_.Tell() - 1)); }
    bool EndArray(std::size_t) {
        --open_;
        return events_.EndArray(input_.Tell());
    }

private:
    // The root container is opened without a limit.
    bool Opened(bool goOn) {
        if (open_ != 0 && depthLimit_ != 0 && open_ > depthLimit_) throw ExceededDepthLimit();
        ++open_;
        return goOn;
    }

    JsonEvents& events_;
    const StreamReadAdapter& input_;
    std::uint32_t depthLimit_;
    std::uint32_t open_ = 0;
};

}  // namespace reading
}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

RAPIDJSON_NAMESPACE_BEGIN
namespace {

// Whether any of the eight bytes of block is a quote, a backslash or below 0x20 (a byte of 0x80
// or more is none of them). Exact for "none"; a block it flags is then looked at byte by byte.
bool MayHoldStringStop(std::uint64_t block) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const std::uint64_t quotes = block ^ (kOnes * '"');
    const std::uint64_t backslashes = block ^ (kOnes * '\\');
    const std::uint64_t zeroOrControl = ((quotes - kOnes) & ~quotes) |
                                        ((backslashes - kOnes) & ~backslashes) |
                                        ((block - kOnes * 0x20) & ~block);
    return (zeroOrControl & kHighs) != 0;
}

bool IsStringStop(char character) {
    return character == '"' || character == '\\' || static_cast<unsigned char>(character) < 0x20;
}

}  // namespace

// The reader's hook for copying the plain run of a string at once, before it goes on character by
// character at the first quote, backslash or control character; RapidJSON fills it in only for
// its own in-memory streams. Here the run is taken straight from the adapter's get area, byte for
// byte as the character loop would copy it (no encoding is validated), so that strings, most of a
// definition's bytes, cost a scan of eight bytes at a time and one copy instead of a Peek, a Take
// and a Put per character.
template <>
template <>
inline void GenericReader<UTF8<>, UTF8<>, experimentation::ordwin::serialize::ThrowingStackAllocator>::
    ScanCopyUnescapedString(experimentation::ordwin::serialize::StreamReadAdapter& is,
                            StackStream<char>& os) {
    // At most a gigabyte at once, well within the reader's length type; the loop calls again.
    constexpr std::size_t kLongestRun = std::size_t{1} << 30;
    const char* const first = is.AreaNext();
    const std::size_t available = static_cast<std::size_t>(is.AreaEnd() - first);
    const char* const end = first + (available < kLongestRun ? available : kLongestRun);
    const char* past = first;
    std::uint64_t block;
    while (static_cast<std::size_t>(end - past) >= sizeof block) {
        std::memcpy(&block, past, sizeof block);
        if (MayHoldStringStop(block)) break;
        past += sizeof block;
    }
    while (past != end && !IsStringStop(*past))
        ++past;
    const std::size_t length = static_cast<std::size_t>(past - first);
    if (length == 0) return;
    std::memcpy(os.Push(static_cast<SizeType>(length)), first, length);
    is.TakeFromArea(length);
}

// A string is read in one of two ways. Most strings of a definition have no escape and lie whole
// in the adapter's get area: they are handed to the builder straight from there, which copies them
// once into the tree, instead of through the reader's stack as well. Any other string (an escape,
// a control character, the area ending inside it) is read as RapidJSON reads it, below.
template <>
template <>
inline void GenericReader<UTF8<>, UTF8<>, experimentation::ordwin::serialize::ThrowingStackAllocator>::
    ParseString<kParseDefaultFlags, experimentation::ordwin::serialize::StreamReadAdapter,
                experimentation::ordwin::serialize::reading::EventRelay>(
        experimentation::ordwin::serialize::StreamReadAdapter& is,
        experimentation::ordwin::serialize::reading::EventRelay& handler, bool isKey) {
    RAPIDJSON_ASSERT(is.Peek() == '\"');
    const char* const quote = is.AreaNext();
    const char* const end = is.AreaEnd();
    if (quote != end && *quote == '"') {
        constexpr std::size_t kLongestRun = std::size_t{1} << 30;
        const char* const first = quote + 1;
        const std::size_t available = static_cast<std::size_t>(end - first);
        const char* const last = first + (available < kLongestRun ? available : kLongestRun);
        const char* past = first;
        std::uint64_t block;
        while (static_cast<std::size_t>(last - past) >= sizeof block) {
            std::memcpy(&block, past, sizeof block);
            if (MayHoldStringStop(block)) break;
            past += sizeof block;
        }
        while (past != last && !IsStringStop(*past))
            ++past;
        if (past != last && *past == '"') {
            const SizeType length = static_cast<SizeType>(past - first);
            is.TakeFromArea(static_cast<std::size_t>(past - quote) + 1);
            const bool success =
                isKey ? handler.Key(first, length, false) : handler.String(first, length, false);
            if (RAPIDJSON_UNLIKELY(!success)) RAPIDJSON_PARSE_ERROR(kParseErrorTermination, is.Tell());
            return;
        }
    }
    // RapidJSON's own reading of a string into its stack, for a stream without in-place parsing.
    internal::StreamLocalCopy<experimentation::ordwin::serialize::StreamReadAdapter> copy(is);
    experimentation::ordwin::serialize::StreamReadAdapter& s(copy.s);
    s.Take();
    StackStream<char> stackStream(stack_);
    ParseStringToStream<kParseDefaultFlags, UTF8<>, UTF8<>>(s, stackStream);
    RAPIDJSON_PARSE_ERROR_EARLY_RETURN_VOID;
    const SizeType length = static_cast<SizeType>(stackStream.Length()) - 1;
    const char* const str = stackStream.Pop();
    const bool success = isKey ? handler.Key(str, length, true) : handler.String(str, length, true);
    if (RAPIDJSON_UNLIKELY(!success)) RAPIDJSON_PARSE_ERROR(kParseErrorTermination, s.Tell());
}
RAPIDJSON_NAMESPACE_END

namespace experimentation {
namespace ordwin {
namespace serialize {

namespace {

using Reader = RAPIDJSON_NAMESPACE::GenericReader<RAPIDJSON_NAMESPACE::UTF8<>, RAPIDJSON_NAMESPACE::UTF8<>,
                                                  ThrowingStackAllocator>;

std::streampos AsStreamPosition(std::size_t offset) {
    return std::streampos(static_cast<std::streamoff>(offset));
}

// Reads stream into events within depthLimit; error filled on failure only.
bool Read(std::istream& stream, JsonEvents& events, ReadError& error, std::uint32_t depthLimit) {
    StreamReadAdapter input(stream);
    reading::EventRelay relay(events, input, depthLimit);
    Reader reader;
    try {
        const RAPIDJSON_NAMESPACE::ParseResult result = reader.Parse(input, relay);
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

}  // namespace

bool ReadJson(JsonValue& value, std::istream& stream, ReadError& error, std::uint32_t depthLimit,
              std::uint32_t listLimit) {
    value.SetNull();
    JsonTreeBuilder builder(value, listLimit);
    return Read(stream, builder, error, depthLimit);
}

bool ReadJsonEvents(const char* text, JsonEvents& events) {
    if (text == nullptr) return false;
    TextStream stream(text, std::strlen(text));
    ReadError error;
    return Read(stream, events, error, kDepthLimit);
}

bool ReadJsonText(const char* text, JsonValue& value) {
    if (text == nullptr) return false;
    return ReadJsonText(text, std::strlen(text), value);
}

bool ReadJsonText(const char* text, std::size_t size, JsonValue& value) {
    TextStream stream(text, size);
    ReadError error;
    return ReadJson(value, stream, error, kDepthLimit, kNoListLimit);
}

bool ReadJsonObject(const char* text, JsonValue& value) {
    return ReadJsonText(text, value) && value.GetType() == Object;
}

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
