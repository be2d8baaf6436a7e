// A 64-bit hash of a text, eight bytes at a time, for the engine's lookups by SMID and by context.
// Every match it suggests is confirmed on the text, so it needs to be well mixed, not proof against
// a chosen collision.
#ifndef EXPERIMENTATION_ENGINE_TEXT_HASH_H
#define EXPERIMENTATION_ENGINE_TEXT_HASH_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace experimentation {

inline std::uint64_t HashText(const char* text, std::size_t size) noexcept {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    std::uint64_t hash = 0x9e3779b97f4a7c15ULL ^ static_cast<std::uint64_t>(size);
    std::uint64_t word = 0;
    std::size_t at = 0;
    for (; size - at >= kWord; at += kWord) {
        std::memcpy(&word, text + at, kWord);
        hash = (hash ^ word) * 0xbf58476d1ce4e5b9ULL;
        hash ^= hash >> 31;
    }
    word = 0;
    std::memcpy(&word, text + at, size - at);
    hash = (hash ^ word) * 0x94d049bb133111ebULL;
    return hash ^ (hash >> 29);
}

}  // namespace experimentation

#endif  // EXPERIMENTATION_ENGINE_TEXT_HASH_H
