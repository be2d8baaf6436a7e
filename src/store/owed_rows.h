// OwedRows: the experiences whose row a write could not bring up to date (a lock held past the
// wait, a full disk, the engine out of memory, another writer's trigger), each with what its row
// has to hold now. The store writes them whole in its next write transaction, whatever that
// transaction is for, so that what the session knows is what the file holds once a write gets
// through.
#ifndef EXPERIMENTATION_STORE_OWED_ROWS_H
#define EXPERIMENTATION_STORE_OWED_ROWS_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace experimentation {
namespace store {

struct OwedRow {
    // The response text, when the write that failed carried one (an insertion, a new text); a
    // row owed without it can only bring an existing row up to date.
    std::optional<std::string> content;
    std::int32_t sessionCount = 0;
    std::int32_t invalidated = 0;
};

class OwedRows {
public:
    bool Empty() const noexcept { return rows_.empty(); }
    // What is owed for smid, or nullptr; the caller may change it in place.
    OwedRow* Find(const std::string& smid);
    const OwedRow* Find(const std::string& smid) const;
    // Owes smid's row as row, in place of what was owed for it before.
    void Owe(const std::string& smid, OwedRow row);
    void Forget(const std::string& smid) { rows_.erase(smid); }
    void Clear() noexcept { rows_.clear(); }
    // The SMIDs whose rows are owed, in byte order.
    std::vector<std::string> Smids() const;

    // Inside the caller's open write transaction, writes every owed row whole: its text (when
    // owed) and both counters on every row of its SMID, or a new row when the file has none and the
    // text is owed. Each row in a savepoint of its own: one that the engine refuses alone stays
    // owed, with the reason, and the others are written. False when the transaction cannot go on.
    // Nothing is forgotten until Committed.
    bool WriteAll(sqlite3* connection);
    // The transaction of the last WriteAll committed: every row it placed is owed no longer. A row
    // refused, or that found no row of its SMID and had no text to insert, stays owed.
    void Committed();
    // Why the last WriteAll could not write smid's owed row; nullptr when it was not refused.
    const std::string* FailureOf(const std::string& smid) const;

private:
    struct Entry {
        OwedRow row;
        bool placed = false;  // written by the last WriteAll
        std::string failure;  // what the engine said when the last WriteAll's write of it failed
    };
    std::map<std::string, Entry> rows_;
};

}  // namespace store
}  // namespace experimentation

#endif  // EXPERIMENTATION_STORE_OWED_ROWS_H
