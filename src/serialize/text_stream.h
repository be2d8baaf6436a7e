// An input stream over text that the caller holds, read in place: a response of megabytes is
// parsed without the copy that a std::istringstream would make of it.
#ifndef EXPERIMENTATION_SERIALIZE_TEXT_STREAM_H
#define EXPERIMENTATION_SERIALIZE_TEXT_STREAM_H

#include <cstddef>
#include <istream>
#include <streambuf>

namespace experimentation {
namespace ordwin {
namespace serialize {

// The text must outlive the stream and stay unchanged; the stream never writes to it.
class TextStream : public std::istream {
public:
    TextStream(const char* text, std::size_t size) : std::istream(nullptr), buffer_(text, size) {
        rdbuf(&buffer_);
    }
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

private:
    class Buffer : public std::streambuf {
    public:
        Buffer(const char* text, std::size_t size) {
            // The get area is only ever read: std::streambuf merely declares it writable.
            char* begin = const_cast<char*>(text);
            setg(begin, begin, begin + size);
        }
    };
    Buffer buffer_;
};

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

#endif  // EXPERIMENTATION_SERIALIZE_TEXT_STREAM_H
