#include "support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <random>
#include <system_error>

namespace experimentation {
namespace testing {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& base) {
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    for (;;) {
        auto name = "experimentation-test-" + std::to_string(seed()) + "-" + std::to_string(counter++);
        path_ = base / name;
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path MemoryBackedTempBase() {
    std::error_code error;
    const std::filesystem::path memory("/dev/shm");
    if (std::filesystem::is_directory(memory, error)) return memory;
    return std::filesystem::temp_directory_path();
}

std::string TempDir::prefix() const {
    return (path_ / "").u8string();
}

std::string TempDir::file(const std::string& name) const {
    return (path_ / name).u8string();
}

}  // namespace testing
}  // namespace experimentation
