// ListedExperiences: the SMIDs that a list response names, the keys of its one object, read in one
// pass over the text without building its tree, and set against the experiences known.
#ifndef EXPERIMENTATION_INTAKE_LISTED_EXPERIENCES_H
#define EXPERIMENTATION_INTAKE_LISTED_EXPERIENCES_H

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace experimentation {

// An SMID as the list reconciliation orders it: its first sixteen bytes as two numbers (zero-padded,
// most significant first) and its length, which settle every comparison of SMIDs of up to
// sixteen bytes in the key's own memory, and the SMID itself for longer ones.
struct SmidKey {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::string_view smid;

    static constexpr std::size_t kInKey = 16;
    explicit SmidKey(std::string_view text) noexcept;
    friend bool operator<(const SmidKey& a, const SmidKey& b) noexcept {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        // Equal padded heads: of two short SMIDs the shorter is the other's head.
        if (a.smid.size() <= kInKey && b.smid.size() <= kInKey) return a.smid.size() < b.smid.size();
        return a.smid < b.smid;
    }
    friend bool operator==(const SmidKey& a, const SmidKey& b) noexcept {
        return a.high == b.high && a.low == b.low && a.smid.size() == b.smid.size() &&
               (a.smid.size() <= kInKey || a.smid == b.smid);
    }
};

// KnownOrder: the SMIDs of the known experiences in byte order, as keys of the strings of the set
// that holds them, which never go (it never shrinks). A list response walks them front to back,
// in one array, rather than through the set's nodes, which lie wherever each experience's intake
// left them.
class KnownOrder {
public:
    // Room for one more Add, which then cannot fail: called before the SMID is inserted into the
    // set, so that an SMID is never in the one without the other.
    void MakeRoom();
    // smid: the set's own string of an SMID just inserted. REQUIRES: MakeRoom since the last Add.
    void Add(const std::string& smid) noexcept { added_.emplace_back(smid); }
    // Every SMID of known, which holds every SMID added, in byte order. Many added since the last
    // call (a start-up) are taken from the set in its order; a few are sorted in.
    const std::vector<SmidKey>& Sorted(const std::set<std::string>& known);

private:
    std::vector<SmidKey> sorted_;
    std::vector<SmidKey> added_;
};

class ListedExperiences {
public:
    // Reads the list: true when it is a JSON object (whatever its members' values), false for any
    // other text, which then names nothing. The SMIDs refer to list's own bytes where they have no
    // escape: list must outlive the object.
    bool Read(const char* list);
    // The SMIDs of known (in byte order) that the list does not name, in known's order. One pass
    // over each.
    std::vector<std::string> Unlisted(const std::vector<SmidKey>& known) const;

private:
    std::vector<SmidKey> listed_;        // in byte order once Read is done
    std::deque<std::string> unescaped_;  // the SMIDs that held an escape, decoded
};

}  // namespace experimentation

#endif  // EXPERIMENTATION_INTAKE_LISTED_EXPERIENCES_H
