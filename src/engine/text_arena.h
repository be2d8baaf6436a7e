// TextArena: texts that stay as long as it does, one after another in large blocks
// (platform::AllocateBlock). Each text costs its bytes alone, and a start-up that stores the
// actions of many experiences takes a page fault per block rather than per page where the system
// backs blocks with large pages. Nothing is given back before the arena goes: an experience's
// actions stay for the session.
#ifndef EXPERIMENTATION_ENGINE_TEXT_ARENA_H
#define EXPERIMENTATION_ENGINE_TEXT_ARENA_H

#include <cstddef>
#include <string_view>
#include <vector>

namespace experimentation {

class TextArena {
public:
    TextArena() = default;
    ~TextArena();
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    // A copy of text, valid until the arena goes. Throws std::bad_alloc when no block can be had;
    // the arena is then as it was.
    std::string_view Store(std::string_view text);

private:
    struct Block {
        char* data;
        std::size_t size;
    };
    std::vector<Block> blocks_;
    std::size_t used_ = 0;  // of the last block
};

}  // namespace experimentation

#endif  // EXPERIMENTATION_ENGINE_TEXT_ARENA_H
