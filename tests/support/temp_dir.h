#ifndef EXPERIMENTATION_TESTS_TEMP_DIR_H
#define EXPERIMENTATION_TESTS_TEMP_DIR_H

#include <filesystem>
#include <string>

namespace experimentation {
namespace testing {

// A fresh folder under the system's temporary directory, removed with everything in it when the
// object goes.
class TempDir {
public:
    TempDir();
    // A fresh folder under base instead.
    explicit TempDir(const std::filesystem::path& base);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as a database-directory prefix: its path with a trailing separator.
    std::string prefix() const;
    // The path of name inside the folder, as a UTF-8 string.
    std::string file(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// A folder in memory where the system has one (/dev/shm), else the temporary directory: for a test
// whose subject is the lock between processes, not the disk, so that a disk slowed down by the rest
// of the machine cannot make a commit outlast the lock's wait.
std::filesystem::path MemoryBackedTempBase();

}  // namespace testing
}  // namespace experimentation

#endif  // EXPERIMENTATION_TESTS_TEMP_DIR_H
