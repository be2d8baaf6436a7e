// SMIDListResponse on any text, against three stored experiences loaded at start-up. It always
// succeeds; when the text is an object, exactly the experiences it does not name lose their rows
// and have their content deleted; otherwise nothing changes. A second identical list deletes
// nothing more.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <boost/make_shared.hpp>

#include "experimentation/ExperimentationSDK.h"
#include "fuzz_host.h"
#include "serialize/json_reader.h"
#include "stored_rows.h"

namespace {

using experimentation::ExperimentationSDK;
using experimentation::fuzz::FuzzFolder;
using experimentation::fuzz::FuzzHost;
using experimentation::fuzz::ReadStoredRows;
using experimentation::fuzz::Require;

const char* const kSmids[] = {"a", "b", "c\"%/"};

std::string Definition(const std::string& quotedSmid, const std::string& file) {
    return "{\"SM_ID\":" + quotedSmid +
           ",\"SM_Version\":1,\"SM_Type\":0,\"AGE\":[\"home\"],\"AG\":{\"show\":" +
           "{\"content\":{\"file\":\"" + file + "\"}}},\"EventActionMap\":{\"sm_init\":[\"show\"]}}";
}

// A folder holding a database of the three experiences, made once and copied for every input.
const FuzzFolder& Template() {
    static const FuzzFolder folder;
    static const bool made = [] {
        auto host = boost::make_shared<FuzzHost>(folder.Prefix());
        ExperimentationSDK sdk(host);
        sdk.HandleExpResponse(Definition("\"a\"", "https://cdn/a").c_str(), false);
        sdk.HandleExpResponse(Definition("\"b\"", "https://cdn/b").c_str(), false);
        sdk.HandleExpResponse(Definition("\"c\\\"%/\"", "https://cdn/c").c_str(), false);
        return true;
    }();
    (void)made;
    return folder;
}

std::set<std::string> StoredSmids(const FuzzFolder& folder) {
    std::set<std::string> smids;
    for (const auto& row : ReadStoredRows(folder.Database()))
        smids.insert(row.smid);
    return smids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFolder folder;
    const std::filesystem::path seed = Template().Database();
    folder.Clear();
    std::filesystem::copy_file(seed, std::filesystem::path(folder.Prefix()) / seed.filename());

    auto host = boost::make_shared<FuzzHost>(folder.Prefix());
    host->flags = experimentation::kFeaturePersistence | experimentation::kFeatureContentCaching;
    auto sdk = std::make_unique<ExperimentationSDK>(host);
    host->commands.clear();
    const std::string list(reinterpret_cast<const char*>(data), size);

    std::set<std::string> kept(std::begin(kSmids), std::end(kSmids));
    experimentation::ordwin::serialize::JsonValue parsed;
    const bool readable = experimentation::ordwin::serialize::ReadJsonObject(list.c_str(), parsed);
    if (readable) {
        for (const char* smid : kSmids) {
            if (parsed.GetObject().count(smid) == 0) kept.erase(smid);
        }
    }
    // A list that is no JSON object is refused and withdraws nothing.
    const experimentation::Error expected = readable ? experimentation::Success : experimentation::Failure;
    Require(sdk->SMIDListResponse(list.c_str()) == expected, "a list got the wrong result");
    std::set<std::string> deleted;
    for (const auto& command : host->commands) {
        Require(command.rfind("DeleteExp ", 0) == 0, "a list sent " + command);
        deleted.insert(command.substr(10));
    }
    for (const char* smid : kSmids)
        Require((deleted.count(smid) != 0) == (kept.count(smid) == 0), std::string("the content of ") + smid);
    Require(StoredSmids(folder) == kept, "the rows left are not those listed");

    Require(sdk->SMIDListResponse(list.c_str()) == expected, "a repeated list got another result");
    Require(StoredSmids(folder) == kept, "a repeated list changed the rows");
    host->destroying = true;
    sdk.reset();
    return 0;
}
