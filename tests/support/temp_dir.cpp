#include "support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <random>
#include <system_error>

namespace experimentation {
namespace testing {

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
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

std::string TempDir::prefix() const {
    return (path_ / "").u8string();
}

std::string TempDir::file(const std::string& name) const {
    return (path_ / name).u8string();
}

}  // namespace testing
}  // namespace experimentation
