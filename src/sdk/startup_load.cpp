// The start-up load: every stored experience is rebuilt through the same intake path as a fresh
// service response, after its persistent counters have been restored.
#include <cctype>
#include <climits>
#include <memory>

#include <boost/lexical_cast.hpp>

#include "engine/experience_registry.h"
#include "experimentation/ExperimentationSDK.h"
#include "protocol/host_texts.h"
#include "sdk/sdk_parts.h"
#include "sdk/stored_number.h"
#include "store/experience_store.h"

namespace experimentation {

namespace {

struct RowsReleaser {
    void operator()(char** rows) const { ExperienceStore::FreeRows(rows); }
};

}  // namespace

std::int32_t ParseStoredNumber(const char* text) noexcept {
    if (text == nullptr) return 0;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + (*text - '0');
        if (value > static_cast<long long>(INT32_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

void ExperimentationSDK::LoadStoredExperiences() {
    char** rawRows = nullptr;
    int rowCount = 0;
    int columnCount = 0;
    if (store->ReadAll(&rawRows, &rowCount, &columnCount) != 0) {
        // A table that is there but could not be read may hold rows this session never saw: a
        // response handed in again would add a second row, whose fresh counters override the
        // stored ones at the next start. Such a session writes nothing and goes on in memory.
        if (!store->HoldsNoTable()) store->Close();
        return;
    }
    // Released on every path, also when a host call raises during the replay.
    std::unique_ptr<char*, RowsReleaser> rows(rawRows);
    for (int row = 1; row <= rowCount && columnCount >= 4; ++row) {
        char** entry = rawRows + static_cast<std::ptrdiff_t>(row) * columnCount;
        ExperienceCounters counters;
        counters.ExpSessionCount = ParseStoredNumber(entry[2]);
        counters.Invalidated = ParseStoredNumber(entry[3]) != 0;
        const std::string smid = entry[0] != nullptr ? entry[0] : "";
        experiences->SetCounters(smid, counters);
        SessionOf(host).Notes().Note(smid).invalidatedForGood = counters.Invalidated;
        // A refused row keeps its counters and the load goes on with the next.
        HandleExpResponse(entry[1], true);
    }
    host->Log(texts::kLogReadPrefix + boost::lexical_cast<std::string>(rowCount) + texts::kLogReadSuffix);
}

}  // namespace experimentation
