// The folder in which the library keeps its database during a replay.
#ifndef EXPSIM_REPLAY_DATABASE_FOLDER_H
#define EXPSIM_REPLAY_DATABASE_FOLDER_H

#include <filesystem>
#include <string>

namespace expsim {

// Either a fresh temporary folder, removed with everything in it when the object goes, or a
// folder the user named, created when missing and always kept (so that a second run finds the
// database of the first).
class DatabaseFolder {
public:
    // A new, empty folder under the system's temporary directory. Throws std::runtime_error
    // when none can be made.
    static DatabaseFolder Fresh();
    // The named folder, made absolute; created when missing. Throws InputError when it cannot be.
    static DatabaseFolder Kept(const std::filesystem::path& path);

    ~DatabaseFolder();
    DatabaseFolder(DatabaseFolder&& other) noexcept;
    DatabaseFolder& operator=(DatabaseFolder&&) = delete;
    DatabaseFolder(const DatabaseFolder&) = delete;
    DatabaseFolder& operator=(const DatabaseFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as the library's database prefix: its path with a trailing separator.
    std::string Prefix() const;

private:
    DatabaseFolder(std::filesystem::path path, bool removeAtEnd)
        : path_(std::move(path)), removeAtEnd_(removeAtEnd) {}

    std::filesystem::path path_;
    bool removeAtEnd_ = false;
};

// The system's separator of path elements, "/" or "\\", which ends DatabaseFolder::Prefix.
std::string FolderSeparator();

}  // namespace expsim

#endif  // EXPSIM_REPLAY_DATABASE_FOLDER_H
