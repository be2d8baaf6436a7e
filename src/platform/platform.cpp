#include "platform/platform.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define EXPERIMENTATION_MAPPED_BLOCKS 1
#include <sys/mman.h>
#endif

namespace experimentation {
namespace platform {

bool ToUtcCalendarTime(std::time_t moment, std::tm& calendar) noexcept {
#if defined(_WIN32)
    return gmtime_s(&calendar, &moment) == 0;
#else
    return gmtime_r(&moment, &calendar) != nullptr;
#endif
}

void* AllocateBlock(std::size_t size) noexcept {
#if defined(EXPERIMENTATION_MAPPED_BLOCKS)
    // Mapped with room to align it, the rest given back: a huge page needs an aligned range.
    const std::size_t mapped = size + kBlockSize;
    void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = (start + kBlockSize - 1) & ~(std::uintptr_t{kBlockSize} - 1);
    if (aligned != start) munmap(area, aligned - start);
    const std::uintptr_t end = start + mapped;
    if (end != aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    // Advice only: without transparent huge pages the block is still ordinary memory.
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
#else
    return std::malloc(size);
#endif
}

void ReleaseBlock(void* block, std::size_t size) noexcept {
#if defined(EXPERIMENTATION_MAPPED_BLOCKS)
    munmap(block, size);
#else
    (void)size;
    std::free(block);
#endif
}

}  // namespace platform
}  // namespace experimentation
