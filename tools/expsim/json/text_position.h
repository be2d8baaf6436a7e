// A place in a text as editors and compilers name it.
#ifndef EXPSIM_JSON_TEXT_POSITION_H
#define EXPSIM_JSON_TEXT_POSITION_H

#include <cstddef>
#include <string>

namespace expsim {

// Line and column, both from 1; the column counts characters (UTF-8 code points), not bytes.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};

// The position of the byte at offset in text (offset may be text.size(): just past the end).
TextPosition PositionOf(const std::string& text, std::size_t offset);

// Moves position over one byte of text, as PositionOf counts.
void AdvancePosition(TextPosition& position, char byte);

}  // namespace expsim

#endif  // EXPSIM_JSON_TEXT_POSITION_H
