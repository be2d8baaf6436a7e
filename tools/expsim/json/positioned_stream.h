// A RapidJSON input stream over a text in memory that knows where in the text it reads.
#ifndef EXPSIM_JSON_POSITIONED_STREAM_H
#define EXPSIM_JSON_POSITIONED_STREAM_H

#include <cassert>
#include <cstddef>
#include <string>

#include "json/text_position.h"

namespace expsim {

// Reads the bytes of a text for RapidJSON's reader, as the library's own stream adapter does: the
// end of the text, and a NUL byte in it, read as NUL. On the way it keeps the line and column of
// the token the reader began last, so that the reader's events, which come once a token has been
// read, can be told where it started.
class PositionedStream {
public:
    using Ch = char;

    // REQUIRES: text outlives the stream.
    explicit PositionedStream(const std::string& text) : text_(text) {}

    Ch Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    Ch Take() {
        if (at_ >= text_.size()) return '\0';
        const char c = text_[at_++];
        Track(c);
        AdvancePosition(position_, c);
        return c;
    }
    std::size_t Tell() const { return at_; }

    // Where the last token taken began: the value whose event the reader is sending, or the member
    // name of a Key event.
    const TextPosition& TokenStart() const { return tokenStart_; }

    // RapidJSON's interface for writing in place, which a reader that copies never calls.
    Ch* PutBegin() {
        assert(false);
        return nullptr;
    }
    void Put(Ch) { assert(false); }
    void Flush() { assert(false); }
    std::size_t PutEnd(Ch*) {
        assert(false);
        return 0;
    }

private:
    // A token begins at the first byte other than a blank after a structural character (or at
    // the start); inside a string nothing begins.
    void Track(char c) {
        if (inString_) {
            if (escaped_) {
                escaped_ = false;
            } else if (c == '\\') {
                escaped_ = true;
            } else if (c == '"') {
                inString_ = false;
            }
            return;
        }
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (betweenTokens_ && !blank) {
            tokenStart_ = position_;
            betweenTokens_ = false;
        }
        if (c == '"') {
            inString_ = true;
        } else if (c == '{' || c == '[' || c == ',' || c == ':' || c == ']' || c == '}') {
            betweenTokens_ = true;
        }
    }

    const std::string& text_;
    std::size_t at_ = 0;
    TextPosition position_;
    TextPosition tokenStart_;
    bool betweenTokens_ = true;
    bool inString_ = false;
    bool escaped_ = false;
};

}  // namespace expsim

#endif  // EXPSIM_JSON_POSITIONED_STREAM_H
