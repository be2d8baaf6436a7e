// Suggestions for misspelt names.
#ifndef EXPSIM_BASE_NEAR_MISS_H
#define EXPSIM_BASE_NEAR_MISS_H

#include <string>
#include <vector>

namespace expsim {

// The name of known that name most likely misspells, or empty when none is close: the same
// letters in another case first, then the fewest edits (insertions, deletions, substitutions and
// swaps of two neighbours, letter case ignored), at most 2 and fewer than half the known name's
// length; among equals, the first that preferred holds, then the first in known.
std::string NearMiss(const std::string& name, const std::vector<std::string>& known,
                     const std::vector<std::string>& preferred = {});

// The edit distance between a and b as NearMiss counts it.
std::size_t EditDistance(const std::string& a, const std::string& b);

}  // namespace expsim

#endif  // EXPSIM_BASE_NEAR_MISS_H
