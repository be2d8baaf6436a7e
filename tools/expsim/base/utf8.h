// Telling UTF-8 from other bytes: the library takes any bytes in, and passes them on as they are.
#ifndef EXPSIM_BASE_UTF8_H
#define EXPSIM_BASE_UTF8_H

#include <cstddef>
#include <string>

namespace expsim {

// The length of the well-formed UTF-8 sequence that begins at text[at] (1 for ASCII), or 0 when
// the bytes there are no UTF-8: a stray continuation byte, a sequence cut short, an overlong
// form, a surrogate or a code point past U+10FFFF. REQUIRES: at < text.size().
std::size_t Utf8SequenceLength(const std::string& text, std::size_t at);

// The offset of the first byte of text that is no UTF-8, or std::string::npos when it all is.
std::size_t FirstNonUtf8Byte(const std::string& text);

}  // namespace expsim

#endif  // EXPSIM_BASE_UTF8_H
