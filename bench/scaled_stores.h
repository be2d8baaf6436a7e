// The stores and sessions that the scaling benchmarks share: N = 10 ... 100,000 stored
// experiences, written once per process, and SDK objects kept on copies of them, so that each
// benchmark's repetitions reuse what the first one built.
#ifndef EXPERIMENTATION_BENCH_SCALED_STORES_H
#define EXPERIMENTATION_BENCH_SCALED_STORES_H

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "discarding_host.h"
#include "experimentation/ExperimentationSDK.h"
#include "scratch_folder.h"
#include "stored_experiences.h"

namespace experimentation {
namespace bench {

// The counts of stored experiences measured: 10, 100, ... up to 100,000, or to the power of ten
// that EXPERIMENTATION_BENCH_SCALE_MAX names (a quicker run).
const std::vector<std::size_t>& ScaleCounts();

// The flags of a host with persistence, content caching and count limits on.
constexpr std::int32_t kFullFeatures =
    kFeaturePersistence | kFeatureContentCaching | kFeatureEnforceCountLimits;

// Experience i of a scaled store: a 2 KB definition whose machine ends on "done_<i>", with
// "PerSessionCount" 3 and no total limit, so that every session can complete it again.
std::string ScaledDefinition(std::size_t index);
// The same text with "PerSessionCount" 4: a new text for a known experience.
std::string RevisedScaledDefinition(std::size_t index);

// 0 .. count-1 in an order fixed by the count: rows are stored, and experiences visited, in no
// particular SMID order, as a store filled over months holds them.
std::vector<std::size_t> ShuffledOrder(std::size_t count);

// The database file of count scaled experiences with the store's lookup index, as this version
// writes it, or without it, as earlier versions did; written on first use, removed at exit.
const std::string& ScaledDatabase(std::size_t count, bool withIndex = true);
// Adds the rows (SMID, ScaledDefinition, 0, 0) of the numbered experiences to the table of
// connection, in one transaction.
void InsertScaledRows(const Connection& connection, const std::vector<std::size_t>& indices);
// Copies the database file source to target, replacing it.
void CopyDatabase(const std::string& source, const std::string& target);

// An SDK object with persistence on a copy of a scaled store, started from it. Even experiences
// are completed, odd ones invalidated; when either kind runs out, the session is restarted on
// counters set back to 0.
class ScaledSession {
public:
    explicit ScaledSession(std::size_t count);
    ExperimentationSDK& Sdk() { return *sdk_; }
    std::size_t Count() const { return count_; }
    // The next even experience not completed in this session, restarting it when none is left.
    std::size_t NextToComplete();
    // The next odd experience not invalidated yet, restarting when none is left.
    std::size_t NextToInvalidate();

private:
    void Restart();

    std::size_t count_;
    ScratchFolder folder_;
    boost::shared_ptr<DiscardingHost> host_;
    std::unique_ptr<ExperimentationSDK> sdk_;
    std::vector<std::size_t> toComplete_;
    std::vector<std::size_t> toInvalidate_;
    std::size_t completed_ = 0;
    std::size_t invalidated_ = 0;
};

// The session of count experiences, built on first use and kept.
ScaledSession& SharedSession(std::size_t count);

// Wall-clock time of what runs between its construction and Elapsed.
class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    double ElapsedNanoseconds() const {
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace bench
}  // namespace experimentation

#endif  // EXPERIMENTATION_BENCH_SCALED_STORES_H
