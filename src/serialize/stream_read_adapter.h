// StreamReadAdapter: a standard character input stream as RapidJSON's input-stream concept. The
// end of the input reads as NUL, which is how the reader recognises the end of the text, also
// inside a string.
#ifndef EXPERIMENTATION_SERIALIZE_STREAM_READ_ADAPTER_H
#define EXPERIMENTATION_SERIALIZE_STREAM_READ_ADAPTER_H

#include <cstddef>
#include <ios>
#include <istream>
#include <limits>
#include <streambuf>
#include <string>

#include "serialize/rapidjson_config.h"

namespace experimentation {
namespace ordwin {
namespace serialize {

// The get area of any stream buffer: the characters it holds in memory, [Next, End). Its pointers
// are protected members of std::streambuf; a pointer to such a member, named through a class
// derived from it, may be applied to any stream buffer. Never instantiated.
class StreamBufferGetArea : public std::streambuf {
public:
    StreamBufferGetArea() = delete;
    static const char* Next(std::streambuf& buffer) { return (buffer.*&StreamBufferGetArea::gptr)(); }
    static const char* End(std::streambuf& buffer) { return (buffer.*&StreamBufferGetArea::egptr)(); }
    // Consumes count characters of the get area. REQUIRES: count <= End - Next.
    static void Consume(std::streambuf& buffer, std::size_t count) {
        constexpr std::size_t kLargestStep = static_cast<std::size_t>(std::numeric_limits<int>::max());
        for (; count > kLargestStep; count -= kLargestStep)
            (buffer.*&StreamBufferGetArea::gbump)(static_cast<int>(kLargestStep));
        (buffer.*&StreamBufferGetArea::gbump)(static_cast<int>(count));
    }
};

// Reads the stream from its current position, straight from its buffer's get area: the reader asks
// for every character twice (Peek, then Take), and even the buffer's own sgetc and sbumpc would
// reload its pointers each time. What has been taken is handed back to the buffer whenever its get
// area runs out and when the adapter goes, so the stream then stands just past the last character
// taken. A buffer without a get area is read one sgetc or sbumpc at a time. The stream must outlive
// the adapter and must not be read by anyone else meanwhile. RapidJSON's local-copy optimisation
// is left off for it (no StreamTraits entry): measured, the copies cost more than they save.
class StreamReadAdapter {
public:
    using Ch = char;

    // A stream that is not in a good state reads as empty from the start.
    explicit StreamReadAdapter(std::istream& stream)
        : stream_(&stream), buffer_(stream.good() ? stream.rdbuf() : nullptr) {
        if (buffer_ != nullptr) start_ = buffer_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    }
    ~StreamReadAdapter() { HandBack(); }
    StreamReadAdapter(const StreamReadAdapter&) = delete;
    StreamReadAdapter& operator=(const StreamReadAdapter&) = delete;

    // The next character, or NUL at the end of the input.
    Ch Peek() { return next_ != end_ ? *next_ : PeekBeyondArea(); }

    // Consumes and returns the next character, or NUL at the end of the input.
    Ch Take() { return next_ != end_ ? *next_++ : TakeBeyondArea(); }

    // The characters of the get area not taken yet, [AreaNext, AreaEnd), for a reader that takes
    // a run of them at once; empty when the next Peek has to ask the buffer.
    const char* AreaNext() const { return next_; }
    const char* AreaEnd() const { return end_; }
    // Takes count characters of the area. REQUIRES: count <= AreaEnd() - AreaNext().
    void TakeFromArea(std::size_t count) { next_ += count; }

    // The stream's position: where reading started plus what has been taken since. A stream that
    // cannot report where it stands counts from 0 where reading started.
    std::size_t Tell() const {
        const std::streamoff start = start_ < 0 ? 0 : static_cast<std::streamoff>(start_);
        return static_cast<std::size_t>(start) + taken_ + static_cast<std::size_t>(next_ - areaStart_);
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

    // Consumes in the buffer what has been taken from its get area, and lets the area go.
    void HandBack();
    // The buffer's next character, once the characters of the area seen so far are handed back:
    // afterwards the area holds it (true), or the buffer has none in memory (false, next is set),
    // or the input has ended (false, next is eof and the end is recorded).
    bool LoadArea(Traits::int_type& next);
    // Peek and Take once the area is used up; out of line, so that the common case stays small
    // enough to be inlined into the reader.
    Ch PeekBeyondArea();
    Ch TakeBeyondArea();
    // The end of the input, as the stream's own peek would report it: eofbit on the stream, and
    // every later read NUL without asking the buffer again.
    void Exhausted();

    std::istream* stream_;
    std::streambuf* buffer_;  // null once the input has ended
    std::streampos start_ = -1;
    std::size_t taken_ = 0;  // handed back to the buffer already
    // The part of the buffer's get area being read: [areaStart_, end_), next_ the next character.
    const char* areaStart_ = nullptr;
    const char* next_ = nullptr;
    const char* end_ = nullptr;
};

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

#endif  // EXPERIMENTATION_SERIALIZE_STREAM_READ_ADAPTER_H
