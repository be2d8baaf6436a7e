// A database directory whose name is not ASCII: the host hands it over as UTF-8, and the database
// must land in that very folder and be found again at the next start. On Windows this is where a
// path passed to the engine as anything but UTF-8 would break.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

namespace fs = std::filesystem;

class UnicodePathTest : public SdkFixture {
protected:
    // The regular files in folder, as UTF-8 names.
    static std::vector<std::string> FileNames(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) names.push_back(entry.path().filename().u8string());
        }
        return names;
    }
};

TEST_F(UnicodePathTest, StoredExperiencesAreReloadedFromANonAsciiFolder) {
    struct Case {
        const char* what;
        const char* folderName;  // UTF-8
    };
    const Case cases[] = {
        {"Latin-1 and CJK", u8"exp-\u00fc-\u65e5\u672c"},
        {"outside the Basic Multilingual Plane", u8"exp-\U0001D11E"},
        {"spaces and an apostrophe", u8"exp \u00e9t\u00e9 l'an"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir.path() / fs::u8path(c.folderName);
        ASSERT_TRUE(fs::create_directory(folder));
        host->databaseDirectory = (folder / "").u8string();

        Start(kFeaturePersistence);
        ASSERT_EQ(sdk->HandleExpResponse(SimpleResponse("exp").c_str(), false), Success);
        const std::vector<std::string> startup = Restart();

        // The stored experience was read back and replayed: its "sm_init" action came again.
        EXPECT_THAT(startup, ::testing::Contains("Action: {\"say\":\"hi exp\"} | "));
        ASSERT_FALSE(startup.empty());
        EXPECT_EQ(startup.back(), "Log: Read1entries from database");
        const std::vector<std::string> files = FileNames(folder);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_THAT(files[0], ::testing::EndsWith("_app_suffix"));
        EXPECT_EQ(ReadRows((folder / fs::u8path(files[0])).u8string()),
                  (std::vector<StoredRow>{{"exp", SimpleResponse("exp"), 0, 0}}));
        sdk.reset();
    }
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
