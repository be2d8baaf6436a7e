// ListedExperiences: the SMIDs that a list response names, the keys of its one object, read in one
// pass over the text without building its tree, and set against the experiences known.
#ifndef EXPERIMENTATION_INTAKE_LISTED_EXPERIENCES_H
#define EXPERIMENTATION_INTAKE_LISTED_EXPERIENCES_H

#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace experimentation {

class ListedExperiences {
public:
    // Reads the list: true when it is a JSON object (whatever its members' values), false for any
    // other text, which then names nothing. The SMIDs refer to list's own bytes where they have no
    // escape: list must outlive the object.
    bool Read(const char* list);
    // The SMIDs of known that the list does not name, in known's order. One pass over each.
    std::vector<std::string> Unlisted(const std::set<std::string>& known) const;

private:
    std::vector<std::string_view> listed_;  // in byte order once Read is done
    std::deque<std::string> unescaped_;     // the SMIDs that held an escape, decoded
};

}  // namespace experimentation

#endif  // EXPERIMENTATION_INTAKE_LISTED_EXPERIENCES_H
