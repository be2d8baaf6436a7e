#include "json/text_position.h"

#include <algorithm>

namespace expsim {

void AdvancePosition(TextPosition& position, char byte) {
    if (byte == '\n') {
        ++position.line;
        position.column = 1;
        return;
    }
    // The bytes that continue a UTF-8 sequence belong to the character their lead byte began.
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++position.column;
}

TextPosition PositionOf(const std::string& text, std::size_t offset) {
    TextPosition position;
    const std::size_t end = std::min(offset, text.size());
    for (std::size_t i = 0; i < end; ++i)
        AdvancePosition(position, text[i]);
    return position;
}

}  // namespace expsim
