/*
 * Makes a uniquely named directory, derives paths from path_, and deletes the tree on destruction.
 */
#include "scratch_folder.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "discarding_host.h"
#include "sdk/database_name.h"

namespace experimentation {
namespace bench {

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "experimentation-bench-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so path_ must be taken from pattern only
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, which in a destructor
    // would terminate the process.
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::Prefix() const {
    // Joining an empty component appends the separator: "/tmp/a" gives "/tmp/a/".
    return (path_ / "").string();
}

std::string ScratchFolder::DatabaseFile() const {
    return ComposeDatabaseFileName(Prefix(), kBenchGuid, kBenchAppId, kBenchDatabaseSuffix);
}

void ScratchFolder::Clear() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        // Deletes entries, not path_ itself, so the folder stays usable; a failure throws here.
        std::filesystem::remove_all(entry.path());
    }
}

}  // namespace bench
}  // namespace experimentation
