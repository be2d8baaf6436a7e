/*
 * Builds database files of numbered experiences and keeps SDK objects running on copies of them.
 * ScaledDatabase fills a template file once per count and index choice, taking its rows from
 * ShuffledOrder and ScaledDefinition through InsertScaledRows. ScaledSession copies such a
 * template into its own folder before starting an SDK on it, so the template keeps its initial
 * counters. Templates and sessions live in function-local static maps, which is how later
 * benchmarks in the process reuse them.
 */
#include "scaled_stores.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>

#include <boost/make_shared.hpp>

#include "bench_setup.h"
#include "definition_texts.h"
#include "stored_experiences.h"

namespace experimentation {
namespace bench {

namespace {

// Swaps the limits 3 and 10 in the generated text for count and -1. The match is on exact text, so
// a change in how DefinitionText writes these fields aborts the run instead of measuring the wrong
// limits.
std::string WithPerSessionCount(std::string text, const char* count) {
    const std::string from = "\"PerSessionCount\":3,\"TotalSessionsCount\":10";
    const std::string to = std::string("\"PerSessionCount\":") + count + ",\"TotalSessionsCount\":-1";
    const std::size_t at = text.find(from);
    if (at == std::string::npos) std::abort();
    return text.replace(at, from.size(), to);
}

}  // namespace

const std::vector<std::size_t>& ScaleCounts() {
    static const std::vector<std::size_t> counts = [] {
        std::size_t largest = 100000;
        if (const char* limit = std::getenv("EXPERIMENTATION_BENCH_SCALE_MAX"))
            largest = static_cast<std::size_t>(std::strtoull(limit, nullptr, 10));
        std::vector<std::size_t> all;
        // Stops at the last power of ten within the limit: 5000 gives 10, 100 and 1000, and a
        // limit below 10 gives an empty list.
        for (std::size_t count = 10; count <= largest; count *= 10)
            all.push_back(count);
        return all;
    }();
    return counts;
}

std::string ScaledDefinition(std::size_t index) {
    return WithPerSessionCount(DefinitionText(NumberedSmid(index), kSmallDefinition, {OwnContext(index)}),
                               "3");
}

std::string RevisedScaledDefinition(std::size_t index) {
    return WithPerSessionCount(DefinitionText(NumberedSmid(index), kSmallDefinition, {OwnContext(index)}),
                               "4");
}

std::vector<std::size_t> ShuffledOrder(std::size_t count) {
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    std::uint64_t state = 0x9e3779b97f4a7c15ULL ^ count;
    // A Fisher-Yates shuffle from the end: position i - 1 is swapped with one in 0 .. i - 1. The
    // index comes from the generator's high bits, because the low bits of such a generator repeat
    // in short cycles.
    for (std::size_t i = count; i > 1; --i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        std::swap(order[i - 1], order[(state >> 33) % i]);
    }
    return order;
}

const std::string& ScaledDatabase(std::size_t count, bool withIndex) {
    struct Template {
        ScratchFolder folder;
        std::string file;
    };
    static std::map<std::pair<std::size_t, bool>, std::unique_ptr<Template>> templates;
    auto& entry = templates[{count, withIndex}];
    if (!entry) {
        entry = std::make_unique<Template>();
        entry->file = entry->folder.DatabaseFile();
        Connection connection(entry->file);
        connection.Run(kCreateTable);
        if (withIndex) connection.Run(kCreateIndex);
        InsertScaledRows(connection, ShuffledOrder(count));
    }
    return entry->file;
}

void InsertScaledRows(const Connection& connection, const std::vector<std::size_t>& indices) {
    connection.Run("BEGIN");
    {
        const PreparedStatement insertion(connection, kInsertRow);
        for (std::size_t index : indices) {
            // Bound as they stand: they must outlive the step.
            const std::string smid = NumberedSmid(index);
            const std::string content = ScaledDefinition(index);
            insertion.BindText(1, smid);
            insertion.BindText(2, content);
            insertion.BindInt(3, 0);
            insertion.BindInt(4, 0);
            insertion.RunAndReset();
        }
    }
    connection.Run("COMMIT");
}

void CopyDatabase(const std::string& source, const std::string& target) {
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
}

ScaledSession::ScaledSession(std::size_t count) : count_(count) {
    // The two lists share no index, so completing an experience never uses up one meant for
    // invalidation. A count of 10 gives five of each.
    for (std::size_t index : ShuffledOrder(count))
        (index % 2 == 0 ? toComplete_ : toInvalidate_).push_back(index);
    CopyDatabase(ScaledDatabase(count), folder_.DatabaseFile());
    host_ = boost::make_shared<DiscardingHost>(kFullFeatures, folder_.Prefix());
    sdk_ = std::make_unique<ExperimentationSDK>(host_);
}

void ScaledSession::Restart() {
    // The old SDK object goes before the rows change, and the new one is built after, so that it
    // starts from the cleared counters.
    sdk_.reset();
    {
        const Connection connection(folder_.DatabaseFile());
        connection.Run(
            "UPDATE datastore SET ExpSessionCount = 0, ExpInvalidated = 0 "
            "WHERE ExpSessionCount != 0 OR ExpInvalidated != 0");
    }
    sdk_ = std::make_unique<ExperimentationSDK>(host_);
    // The update clears both kinds of row, so both positions rewind, whichever list ran out.
    completed_ = 0;
    invalidated_ = 0;
}

std::size_t ScaledSession::NextToComplete() {
    // Restart sets the position back to 0, which keeps the index below in range.
    if (completed_ == toComplete_.size()) Restart();
    return toComplete_[completed_++];
}

std::size_t ScaledSession::NextToInvalidate() {
    if (invalidated_ == toInvalidate_.size()) Restart();
    return toInvalidate_[invalidated_++];
}

ScaledSession& SharedSession(std::size_t count) {
    static std::map<std::size_t, std::unique_ptr<ScaledSession>> sessions;
    auto& session = sessions[count];
    if (!session) session = std::make_unique<ScaledSession>(count);
    return *session;
}

}  // namespace bench
}  // namespace experimentation
