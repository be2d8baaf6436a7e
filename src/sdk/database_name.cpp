#include "sdk/database_name.h"

#include <boost/lexical_cast.hpp>

namespace experimentation {

std::uint64_t Fnv1a64(const std::string& text) noexcept {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char byte : text) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string ComposeDatabaseFileName(const std::string& directory, const std::string& guid,
                                    const std::string& appId, const std::string& suffix) {
    return directory + boost::lexical_cast<std::string>(Fnv1a64(guid)) + "_" + appId + "_" + suffix;
}

}  // namespace experimentation
