// StreamReadAdapter: a standard character input stream as RapidJSON's input-stream concept. The
// end of the input reads as NUL, which is how the reader recognises the end of the text, also
// inside a string.
#ifndef EXPERIMENTATION_SERIALIZE_STREAM_READ_ADAPTER_H
#define EXPERIMENTATION_SERIALIZE_STREAM_READ_ADAPTER_H

#include <cstddef>
#include <ios>
#include <istream>
#include <streambuf>
#include <string>

#include "serialize/rapidjson_config.h"

namespace experimentation {
namespace ordwin {
namespace serialize {

// Reads the stream from its current position, straight from its buffer: the reader asks for every
// character twice (Peek, then Take), and the stream's own peek and get would build a sentry each
// time. The stream must outlive the adapter and must not be read by anyone else meanwhile.
// RapidJSON's local-copy optimisation is left off for it (no StreamTraits entry):
// measured, the copies made every scanned token slower.
class StreamReadAdapter {
public:
    using Ch = char;

    // A stream that is not in a good state reads as empty from the start.
    explicit StreamReadAdapter(std::istream& stream)
        : stream_(&stream), buffer_(stream.good() ? stream.rdbuf() : nullptr) {
        if (buffer_ != nullptr) start_ = buffer_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    }

    // The next character, or NUL at the end of the input.
    Ch Peek() {
        if (buffer_ == nullptr) return '\0';
        const Traits::int_type next = buffer_->sgetc();
        if (Traits::eq_int_type(next, Traits::eof())) return Exhausted();
        return Traits::to_char_type(next);
    }

    // Consumes and returns the next character, or NUL at the end of the input.
    Ch Take() {
        if (buffer_ == nullptr) return '\0';
        const Traits::int_type next = buffer_->sbumpc();
        if (Traits::eq_int_type(next, Traits::eof())) return Exhausted();
        ++taken_;
        return Traits::to_char_type(next);
    }

    // The stream's position: where reading started plus what has been taken since. A stream that
    // cannot report where it stands counts from 0 where reading started.
    std::size_t Tell() const {
        const std::streamoff start = start_ < 0 ? 0 : static_cast<std::streamoff>(start_);
        return static_cast<std::size_t>(start) + taken_;
    }

    // Output half of the concept, used only by in-place parsing, which the library never asks for.
    Ch* PutBegin() {
        RAPIDJSON_ASSERT(false);
        return nullptr;
    }
    void Put(Ch) { RAPIDJSON_ASSERT(false); }
    void Flush() { RAPIDJSON_ASSERT(false); }
    std::size_t PutEnd(Ch*) {
        RAPIDJSON_ASSERT(false);
        return 0;
    }

private:
    using Traits = std::char_traits<char>;

    // The end of the input, as the stream's own peek would report it: eofbit on the stream, and
    // every later read NUL without asking the buffer again.
    Ch Exhausted() {
        buffer_ = nullptr;
        stream_->setstate(std::ios_base::eofbit);
        return '\0';
    }

    std::istream* stream_;
    std::streambuf* buffer_;  // null once the input has ended
    std::streampos start_ = -1;
    std::size_t taken_ = 0;
};

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

#endif  // EXPERIMENTATION_SERIALIZE_STREAM_READ_ADAPTER_H
