#include "base/near_miss.h"

#include <algorithm>
#include <cctype>

namespace expsim {

namespace {

std::string Lower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

std::size_t EditDistance(const std::string& first, const std::string& second) {
    // Optimal string alignment over the lower-case texts: three rows of the table suffice.
    const std::string a = Lower(first);
    const std::string b = Lower(second);
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                current[j] = std::min(current[j], before[j - 2] + 1);
            }
        }
        before.swap(previous);
        previous.swap(current);
    }
    return previous[b.size()];
}

std::string NearMiss(const std::string& name, const std::vector<std::string>& known,
                     const std::vector<std::string>& preferred) {
    for (const std::string& candidate : known) {
        if (Lower(candidate) == Lower(name)) return candidate;
    }
    std::string best;
    std::size_t bestDistance = 3;
    bool bestPreferred = false;
    for (const std::string& candidate : known) {
        const std::size_t distance = EditDistance(name, candidate);
        // Two edits turn a short name into almost any other: they must leave most of it.
        if (distance > 2 || 2 * distance >= candidate.size()) continue;
        const bool isPreferred = std::find(preferred.begin(), preferred.end(), candidate) != preferred.end();
        if (distance < bestDistance || (distance == bestDistance && isPreferred && !bestPreferred)) {
            best = candidate;
            bestDistance = distance;
            bestPreferred = isPreferred;
        }
    }
    return best;
}

}  // namespace expsim
