// The reader against the JSONTestSuite parsing corpus: every y_ text accepted, every n_ text
// refused, every i_ text read without a crash, except where the library's own rules differ from
// the corpus's. Each file is handed over as the library's callers hand text over: as a C string,
// so it ends at its first NUL byte.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "serialize/json_reader.h"
#include "serialize/json_value.h"

namespace experimentation {
namespace ordwin {
namespace serialize {
namespace {

// Files where the library's verdict is deliberately the opposite of the corpus's, with the reason.
// The test fails when a listed file gets the corpus's verdict after all, so the list stays exact.
// Unvalidated UTF-8 changes no verdict here: the corpus files whose only fault is their encoding
// are all i_ files.
const std::map<std::string, std::string>& DifferentVerdicts() {
    static const std::map<std::string, std::string> differences = {
        {"n_multidigit_number_then_00.json", "the text ends at its first NUL byte, leaving just 123"},
    };
    return differences;
}

// The file's bytes up to its first NUL byte.
std::string ReadAsCString(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return bytes.substr(0, bytes.find('\0'));
}

bool Accepts(const std::string& text) {
    std::istringstream stream(text);
    JsonValue value;
    ReadError error;
    return ReadJson(value, stream, error, kDepthLimit, kNoListLimit);
}

TEST(JsonTestSuiteTest, EveryParsingCaseHasTheExpectedVerdict) {
    const std::filesystem::path folder = EXPERIMENTATION_JSON_TEST_SUITE_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << "the corpus folder is missing: " << folder;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());

    std::set<std::string> seen;
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        SCOPED_TRACE(name);
        seen.insert(name);
        bool accepted = false;
        ASSERT_NO_THROW(accepted = Accepts(ReadAsCString(path)));
        const char verdict = name[0];
        if (verdict == 'i') continue;
        ASSERT_TRUE(verdict == 'y' || verdict == 'n') << "unexpected file name";
        const bool different = DifferentVerdicts().count(name) != 0;
        const bool expectAccepted = (verdict == 'y') != different;
        EXPECT_EQ(accepted, expectAccepted) << (different ? "listed as a different verdict" : "");
    }
    for (const auto& difference : DifferentVerdicts()) {
        EXPECT_EQ(seen.count(difference.first), 1u) << difference.first << " is listed but absent";
    }
}

}  // namespace
}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
