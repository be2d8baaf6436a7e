#include "engine/text_arena.h"

#include <cstring>
#include <new>

#include "platform/platform.h"

namespace experimentation {

TextArena::~TextArena() {
    for (const Block& block : blocks_)
        platform::ReleaseBlock(block.data, block.size);
}

std::string_view TextArena::Store(std::string_view text) {
    if (text.empty()) return std::string_view();
    if (blocks_.empty() || blocks_.back().size - used_ < text.size()) {
        // A text longer than a block gets a block of its own size, rounded up.
        const std::size_t size =
            (text.size() + platform::kBlockSize - 1) / platform::kBlockSize * platform::kBlockSize;
        blocks_.reserve(blocks_.size() + 1);
        void* data = platform::AllocateBlock(size);
        if (data == nullptr) throw std::bad_alloc();
        blocks_.push_back(Block{static_cast<char*>(data), size});
        used_ = 0;
    }
    char* stored = blocks_.back().data + used_;
    std::memcpy(stored, text.data(), text.size());
    used_ += text.size();
    return std::string_view(stored, text.size());
}

}  // namespace experimentation
