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
    unsigned withdrawnBy = 0;           // the last list response that did not name it, from 1; 0: none
    bool hasStoredRow = false;          // the start-up read a row of it, taken in or not
    std::string lastRefusal;            // why its last refused response was refused

    // A list response left it out: its rows were deleted.
    bool RowsWithdrawn() const noexcept { return withdrawnBy != 0; }
};

class DiagnosticsBook {
public:
    // A list response has been read: it withdraws the experiences marked with MarkWithdrawn from
    // now on, and no other, so that a list names its experiences without a note written for each.
    void StartList() noexcept { ++lists_; }
    // Its rows go too: the file keeps no row of it from here on, even when a later list names it
    // again.
    void MarkWithdrawn(const std::string& smid) {
        ExperienceNotes& note = Note(smid);
        note.withdrawnBy = lists_;
    }
    // Whether the last list response did not name the experience of notes.
    bool IsWithdrawn(const ExperienceNotes& notes) const noexcept {
        return lists_ != 0 && notes.withdrawnBy == lists_;
    }

    ExperienceNotes& Note(const std::string& smid) { return notes_[smid]; }
    // nullptr when nothing was noted.
    const ExperienceNotes* Find(const std::string& smid) const {
        auto it = notes_.find(smid);
        return it != notes_.end() ? &it->second : nullptr;
    }

private:
    std::map<std::string, ExperienceNotes> notes_;
    unsigned lists_ = 0;  // list responses read
};

}  // namespace experimentation

#endif  // EXPERIMENTATION_SDK_DIAGNOSTICS_BOOK_H
