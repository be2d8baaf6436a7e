// The library's one door to the operating system. Everything here has a POSIX and a Windows form.
#ifndef EXPERIMENTATION_PLATFORM_PLATFORM_H
#define EXPERIMENTATION_PLATFORM_PLATFORM_H

#include <cstddef>
#include <ctime>

namespace experimentation {
namespace platform {

// The UTC calendar time of moment (gmtime_r on POSIX, gmtime_s on Windows). False when the moment
// cannot be represented.
bool ToUtcCalendarTime(std::time_t moment, std::tm& calendar) noexcept;

// The size of the blocks AllocateBlock hands out, and the large pages it asks for on Linux.
constexpr std::size_t kBlockSize = std::size_t{2} << 20;

// size bytes (a multiple of kBlockSize) for data that stays until ReleaseBlock, aligned to
// kBlockSize. On Linux the block is mapped and the kernel asked to back it with transparent huge
// pages, so that filling it takes one page fault rather than one per 4 KB; elsewhere it is the C
// library's memory. nullptr when there is none.
void* AllocateBlock(std::size_t size) noexcept;
// REQUIRES: block and size are those of one AllocateBlock.
void ReleaseBlock(void* block, std::size_t size) noexcept;

}  // namespace platform
}  // namespace experimentation

#endif  // EXPERIMENTATION_PLATFORM_PLATFORM_H
