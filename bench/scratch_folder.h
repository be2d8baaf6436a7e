// A fresh folder for the database files of one benchmark, removed with its content afterwards.
#ifndef EXPERIMENTATION_BENCH_SCRATCH_FOLDER_H
#define EXPERIMENTATION_BENCH_SCRATCH_FOLDER_H

#include <filesystem>
#include <string>

namespace experimentation {
namespace bench {

class ScratchFolder {
public:
    // Under the system's temporary directory, on the same file system as the library's databases.
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder with a trailing separator, as AppInterface::GetDatabaseDirectory returns it.
    std::string Prefix() const;
    // The file the library opens for DiscardingHost's guid, appId and suffix in this folder.
    std::string DatabaseFile() const;
    // Removes every file in the folder, leaving it empty.
    void Clear() const;

private:
    std::filesystem::path path_;
};

}  // namespace bench
}  // namespace experimentation

#endif  // EXPERIMENTATION_BENCH_SCRATCH_FOLDER_H
