// What the SDK notes about each experience beyond the engine's record: what DescribeExperience
// reports, and whether the start-up met a row of it.
#ifndef EXPERIMENTATION_SDK_DIAGNOSTICS_BOOK_H
#define EXPERIMENTATION_SDK_DIAGNOSTICS_BOOK_H

#include <map>
#include <string>

namespace experimentation {

struct ExperienceNotes {
    bool fromStore = false;             // taken in as new from a stored row
    bool invalidatedInSession = false;  // by ExpInvalidateInSession or ExpInvalidate
    bool invalidatedForGood = false;    // by ExpInvalidate with a store, or restored from its row
    bool withdrawn = false;             // the last list response did not name it
    bool hasStoredRow = false;          // the start-up read a row of it, taken in or not
    bool rowsWithdrawn = false;         // a list response left it out: its rows were deleted
    std::string lastRefusal;            // why its last refused response was refused
};

class DiagnosticsBook {
public:
    ExperienceNotes& Note(const std::string& smid) { return notes_[smid]; }
    // nullptr when nothing was noted.
    const ExperienceNotes* Find(const std::string& smid) const {
        auto it = notes_.find(smid);
        return it != notes_.end() ? &it->second : nullptr;
    }

private:
    std::map<std::string, ExperienceNotes> notes_;
};

}  // namespace experimentation

#endif  // EXPERIMENTATION_SDK_DIAGNOSTICS_BOOK_H
