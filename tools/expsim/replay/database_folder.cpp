/*
 * Creates a temporary directory or adopts a named one, and ties the removal of the temporary one
 * to the lifetime of its object. Both factories pass a path and a flag to the private constructor,
 * and the destructor goes by that flag.
 */
#include "replay/database_folder.h"

#include <random>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "base/input_error.h"

namespace expsim {

DatabaseFolder DatabaseFolder::Fresh() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    std::error_code error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = base / ("expsim-" + std::to_string(random() % 1000000000ULL));
        // create_directory reports false for a folder that already exists: another run's.
        if (std::filesystem::create_directory(candidate, error)) return DatabaseFolder(candidate, true);
        // Without an error the name was merely taken, so another is drawn. A real error would most
        // likely recur, so it ends the loop and supplies the message below.
        if (error) break;
    }
    throw std::runtime_error("cannot create a temporary folder in " + base.string() + ": " +
                             (error ? error.message() : std::string("every name tried is taken")));
}

DatabaseFolder DatabaseFolder::Kept(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error).lexically_normal();
    if (error) throw InputError(path.string(), "", "cannot use as the database folder: " + error.message());
    std::filesystem::create_directories(absolute, error);
    if (error || !std::filesystem::is_directory(absolute)) {
        const std::string reason = error ? error.message() : "not a folder";
        throw InputError(path.string(), "", "cannot use as the database folder: " + reason);
    }
    // lexically_normal keeps a trailing separator as an empty last element; Prefix adds its own.
    std::filesystem::path clean = absolute;
    // "/data/db/" has an empty file name and becomes "/data/db".
    if (!clean.has_filename()) clean = clean.parent_path();
    return DatabaseFolder(clean, false);
}

// The error_code overload reports a failed removal without throwing, which a destructor must not
// do.
DatabaseFolder::~DatabaseFolder() {
    if (!removeAtEnd_ || path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// Clearing the flag matters: otherwise the moved-from object could delete the folder that the new
// one still uses.
DatabaseFolder::DatabaseFolder(DatabaseFolder&& other) noexcept
    : path_(std::move(other.path_)), removeAtEnd_(std::exchange(other.removeAtEnd_, false)) {
    other.path_.clear();
}

std::string FolderSeparator() {
    return std::string(1, static_cast<char>(std::filesystem::path::preferred_separator));
}

// Appending an empty element adds just the separator.
std::string DatabaseFolder::Prefix() const {
    return (path_ / "").string();
}

}  // namespace expsim
