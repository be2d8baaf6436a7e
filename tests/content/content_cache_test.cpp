// The content cache on its own: which actions it resolves and which references it collects.
#include "content/content_cache.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "serialize/json_reader.h"
#include "support/json_text.h"
#include "support/recording_host.h"

namespace experimentation {
namespace testing {
namespace {

using ordwin::serialize::JsonValue;

JsonValue Parse(const std::string& text) {
    JsonValue value;
    std::istringstream stream(text);
    ordwin::serialize::ReadError error;
    EXPECT_TRUE(ordwin::serialize::ReadJson(value, stream, error, 500, 0)) << text;
    return value;
}

TEST(ContentCacheTest, ResolvesOnlyARecordedFileOfAContentObject) {
    auto host = boost::make_shared<RecordingHost>();
    ContentCache cache(host);
    ASSERT_EQ(cache.RecordDownload(R"({"href":"u","localPath":"p"})"), 0);
    ASSERT_EQ(cache.RecordDownload(R"({"href":"q","localPath":"C:\\dir\"x"})"), 0);
    struct Case {
        const char* action;
        const char* expected;
    } cases[] = {
        {R"({"content":{"file":"u","x":1},"y":2})", R"({"content":{"file":"p","x":1},"y":2})"},
        {R"({"content":{"file":"other"}})", R"({"content":{"file":"other"}})"},
        {R"({"content":{"file":"q"}})", R"({"content":{"file":"C:\\dir\"x"}})"},
        {R"({"content":{"url":"u","manifest":"u"}})", R"({"content":{"manifest":"u","url":"u"}})"},
        {R"({"content":"u"})", R"({"content":"u"})"},
        {R"({"file":"u"})", R"({"file":"u"})"},
        {R"(["u"])", R"(["u"])"},
        {"null", "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        JsonValue action = Parse(c.action);
        std::string written;
        cache.ResolveContent(action, written);
        EXPECT_EQ(written, c.expected);
        EXPECT_EQ(CompactText(action), CompactText(Parse(c.action)))
            << "ResolveContent leaves the action as it is";
    }
    EXPECT_EQ(host->transcript, std::vector<std::string>{});
}

// One line, then the manifests, then the files, in the list's order; the payloads written as JSON,
// escapes included.
TEST(ContentCacheTest, RequestsGoOutInTheListsOrder) {
    auto host = boost::make_shared<RecordingHost>();
    ContentCache cache(host);
    const ContentList content{{"m1", "m\"2"}, {"f1"}};
    cache.CacheExperienceContent(content, "e");
    cache.DeleteExperienceContent(content, "e");
    cache.CacheExperienceContent(ContentList(), "none");
    EXPECT_EQ(host->transcript, (std::vector<std::string>{
                                    "Log: Caching URL content called for SMID: e",
                                    R"(Command: CacheExp {"href":"m1","refKey":"e"})",
                                    R"(Command: CacheExp {"href":"m\"2","refKey":"e"})",
                                    R"(Command: DownloadFile {"href":"f1","refKey":"e"})",
                                    "Log: Deleting URL content called for SMID: e",
                                    R"(Command: DeleteExp {"href":"m1","refKey":"e"})",
                                    R"(Command: DeleteExp {"href":"m\"2","refKey":"e"})",
                                    R"(Command: DeleteExp {"href":"f1","refKey":"e"})",
                                    "Log: Caching URL content called for SMID: none",
                                }));
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
