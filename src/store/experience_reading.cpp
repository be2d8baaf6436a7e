// ExperienceStore::ReadRows: the start-up's one read of the table, and what it tells of the file.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "store/experience_store.h"
#include "store/sqlite_statement.h"
#include "store/stored_number.h"

namespace experimentation {

using store::Prepare;
using store::Statement;

namespace {

// By name: a table that another writer gave more columns, or its columns in another order, reads
// the same. No order is asked for: the rows come as the engine keeps them.
constexpr char kSelectRows[] = "SELECT SMID,Content,ExpSessionCount,ExpInvalidated FROM datastore";
constexpr char kQuickCheck[] = "PRAGMA quick_check(1)";
constexpr char kEncoding[] = "PRAGMA encoding";
// Table names compare without regard to case: "DataStore" would answer kSelectRows too.
constexpr char kCountTables[] = "SELECT count(*) FROM sqlite_master WHERE name = 'datastore' COLLATE NOCASE";

// Whether an engine result means the file itself is damaged, not merely unreadable now.
bool IsDamage(int result) {
    const int primary = result & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

const char* ColumnText(sqlite3_stmt* statement, int column) {
    return reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
}

std::optional<std::string> OwnedText(sqlite3_stmt* statement, int column) {
    const char* text = ColumnText(statement, column);
    if (text == nullptr) return std::nullopt;
    return std::string(text);
}

// The file's text encoding ("UTF-8", "UTF-16le", "UTF-16be"), or "" when it cannot be asked: a
// file that cannot be read is left to the read to say what is wrong.
std::string TextEncodingOf(sqlite3* connection) {
    Statement pragma = Prepare(connection, kEncoding);
    if (!pragma || sqlite3_step(pragma.get()) != SQLITE_ROW) return std::string();
    const char* name = ColumnText(pragma.get(), 0);
    return name != nullptr ? name : "";
}

// What PRAGMA quick_check finds wrong with the file (or why it could not run), nothing for a sound one.
std::optional<std::string> DamageFound(sqlite3* connection) {
    Statement check = Prepare(connection, kQuickCheck);
    const char* verdict = nullptr;
    if (check && sqlite3_step(check.get()) == SQLITE_ROW) verdict = ColumnText(check.get(), 0);
    if (verdict == nullptr) return std::string(sqlite3_errmsg(connection));
    if (std::string(verdict) == "ok") return std::nullopt;
    return std::string(verdict);
}

}  // namespace

ReadReport ExperienceStore::ReadRows(std::vector<StoredExperience>& rows) {
    ReadReport report;
    auto stop = [&](ReadOutcome outcome) {
        Fail();
        report.outcome = outcome;
        report.reason = lastError_;
        return report;
    };
    if (connection_ == nullptr) return stop(ReadOutcome::Unreadable);
    const std::string encoding = TextEncodingOf(connection_);
    const bool foreignText = !encoding.empty() && encoding != "UTF-8";
    auto finish = [&](ReadOutcome outcome) {
        if (foreignText) {
            report.outcome = ReadOutcome::ForeignText;
            report.reason = lastError_ = encoding;
        } else {
            report.outcome = outcome;
        }
        return report;
    };

    Statement select = Prepare(connection_, kSelectRows);
    // Another instance of the host may create the table between the two looks: then it is read.
    for (int look = 0; !select; ++look) {
        if (IsDamage(sqlite3_errcode(connection_))) return stop(ReadOutcome::Damaged);
        const std::string why = sqlite3_errmsg(connection_);
        // No table yet, or one that is there but cannot be read (a missing column, a lock held
        // past the wait, a failing disk)?
        Statement count = Prepare(connection_, kCountTables);
        const int counted = count ? sqlite3_step(count.get()) : sqlite3_errcode(connection_);
        if (counted == SQLITE_ROW && sqlite3_column_int(count.get(), 0) == 0)
            return finish(ReadOutcome::NoTable);
        if (counted != SQLITE_ROW && IsDamage(sqlite3_errcode(connection_)))
            return stop(ReadOutcome::Damaged);
        if (counted != SQLITE_ROW || look == 1) {
            report.outcome = ReadOutcome::Unreadable;
            report.reason = lastError_ = why;
            return report;
        }
        select = Prepare(connection_, kSelectRows);
    }

    bool checked = false;
    bool damaged = false;
    for (;;) {
        const int stepped = sqlite3_step(select.get());
        if (stepped == SQLITE_DONE) break;
        if (stepped != SQLITE_ROW)
            return stop(IsDamage(stepped) || damaged ? ReadOutcome::Damaged : ReadOutcome::Unreadable);
        StoredExperience row;
        row.smid = OwnedText(select.get(), 0);
        row.content = OwnedText(select.get(), 1);
        row.sessionCount = ParseStoredNumber(ColumnText(select.get(), 2));
        row.invalidated = ParseStoredNumber(ColumnText(select.get(), 3));
        const bool suspicious = !row.smid || !row.content;
        if (suspicious && !checked) {
            // This library never writes a NULL there; a file cut short reads as such rows.
            checked = true;
            if (std::optional<std::string> fault = DamageFound(connection_)) {
                damaged = true;
                report.reason = std::move(*fault);
            }
        }
        // A damaged file's empty rows are no experiences; the others are still taken in.
        if (suspicious && damaged) continue;
        rows.push_back(std::move(row));
        ++report.rowCount;
    }
    if (damaged) {
        report.outcome = ReadOutcome::Damaged;
        lastError_ = report.reason;
        return report;
    }
    return finish(ReadOutcome::Read);
}

}  // namespace experimentation
