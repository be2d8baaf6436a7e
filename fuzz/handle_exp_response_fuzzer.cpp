// HandleExpResponse on any text: taken in as new, then again as known, from the service or from
// the store in either order, and replayed by the next start. A refused text must leave nothing; an
// accepted one exactly one experience, stored byte for byte by the close.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <boost/make_shared.hpp>

#include "experimentation/ExperimentationSDK.h"
#include "fuzz_host.h"
#include "stored_rows.h"

namespace {

using experimentation::ExperimentationSDK;
using experimentation::fuzz::FuzzFolder;
using experimentation::fuzz::FuzzHost;
using experimentation::fuzz::ReadStoredRows;
using experimentation::fuzz::Require;

// The number of experiences a DescribeExperience("") text lists.
std::size_t Described(ExperimentationSDK& sdk) {
    experimentation::ordwin::serialize::JsonValue all;
    Require(experimentation::fuzz::ReadsBack(sdk.DescribeExperience(""), all) &&
                all.GetType() == experimentation::ordwin::serialize::Array,
            "a description that is not an array");
    return all.GetArray().size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFolder folder;
    if (size == 0) return 0;
    folder.Clear();
    const bool fromStore = (data[0] & 1) != 0;
    auto host = boost::make_shared<FuzzHost>(folder.Prefix());
    host->flags = experimentation::kFeaturePersistence | ((data[0] >> 1) & 6);
    // The text ends at its first NUL, as the C string the host hands in does.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string response = text.c_str();

    auto sdk = std::make_unique<ExperimentationSDK>(host);
    const experimentation::Error first = sdk->HandleExpResponse(response.c_str(), fromStore);
    if (first != experimentation::Success) {
        Require(host->actions.empty() && host->commands.empty(), "a refused response delivered something");
        Require(Described(*sdk) == 0, "a refused response left a known experience");
    } else {
        Require(Described(*sdk) == 1, "an accepted response is not the one known experience");
    }
    const experimentation::Error second = sdk->HandleExpResponse(response.c_str(), !fromStore);
    Require(second == first, "the same text judged differently the second time");
    host->destroying = true;
    sdk.reset();
    host->destroying = false;

    const auto rows = ReadStoredRows(folder.Database());
    // An accepted text is stored either way: from the service it is inserted; from the store it
    // is known, so the service's copy that follows is owed to a file that has no row of it, and
    // the close writes it.
    const std::size_t stored = first == experimentation::Success ? 1 : 0;
    Require(rows.size() == stored, "stored " + std::to_string(rows.size()) + " rows");
    if (stored == 1) Require(rows[0].content == response, "the stored text is not the response");

    sdk = std::make_unique<ExperimentationSDK>(host);
    Require(Described(*sdk) == stored, "the next start did not replay the stored response");
    host->destroying = true;
    sdk.reset();
    return 0;
}
