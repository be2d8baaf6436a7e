#include "report/html_text.h"

#include <cctype>

#include <fmt/format.h>

namespace expsim {

std::string HtmlId(const std::string& prefix, const std::string& text) {
    std::string id = prefix;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // "_" itself is escaped too, so that "_2d" in a text cannot meet an escaped "-".
        if (std::isalnum(byte) != 0 || c == '-') {
            id += c;
        } else {
            id += fmt::format("_{:02x}", byte);
        }
    }
    return id;
}

std::string Shortened(const std::string& text, std::size_t maxCharacters) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (characters == maxCharacters - 1) {
            // Is there more than one character left?
            std::size_t rest = 0;
            for (std::size_t j = i; j < text.size(); ++j)
                rest += (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80 ? 1 : 0;
            if (rest <= 1) return text;
            return text.substr(0, i) + "\u2026";
        }
        ++characters;
    }
    return text;
}

}  // namespace expsim
