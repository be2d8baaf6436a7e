#ifndef EXPERIMENTATION_SDK_DATABASE_NAME_H
#define EXPERIMENTATION_SDK_DATABASE_NAME_H

#include <cstdint>
#include <string>

namespace experimentation {

// FNV-1a, 64 bits, over the bytes of text.
std::uint64_t Fnv1a64(const std::string& text) noexcept;

// The database file: directory, the guid's hash in decimal, "_", appId, "_", suffix, with nothing
// in between. The digits follow the process-wide locale (Boost's lexical conversion), as the
// names of files stored by earlier versions do.
std::string ComposeDatabaseFileName(const std::string& directory, const std::string& guid,
                                    const std::string& appId, const std::string& suffix);

}  // namespace experimentation

#endif  // EXPERIMENTATION_SDK_DATABASE_NAME_H
