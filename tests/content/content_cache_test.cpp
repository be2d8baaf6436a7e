// The content cache on its own: which actions it resolves and which references it collects.
#include "content/content_cache.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "content/content_references.h"
#include "serialize/json_reader.h"
#include "serialize/json_writer.h"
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

std::string Write(const JsonValue& value) {
    std::string text;
    ordwin::serialize::WriteJson(value, text, false);
    return text;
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
        EXPECT_EQ(Write(action), Write(Parse(c.action))) << "ResolveContent leaves the action as it is";
    }
    EXPECT_EQ(host->transcript, std::vector<std::string>{});
}

TEST(ContentCacheTest, NothingIsLoggedOrSentForAnActionMapThatIsNoObject) {
    auto host = boost::make_shared<RecordingHost>();
    ContentCache cache(host);
    cache.CacheExperienceContent(Parse("[]"), "e");
    cache.CacheExperienceContent(JsonValue(), "e");
    EXPECT_EQ(host->transcript, std::vector<std::string>{});
}

TEST(ContentCacheTest, FaultyReferencesAreNamedByTheirPath) {
    struct Case {
        const char* ag;
        const char* fault;
    } cases[] = {
        {R"({"a":{"content":{"url":"u","manifest":"m","file":"f"}}})", ""},
        {R"({"a":{"content":{"url":1}}})",
         "AG.a.content.manifest is missing (an object with \"url\" needs one)"},
        {R"({"a":{"content":{}},"b":{"content":{"file":[]}}})", "AG.b.content.file is not a string"},
        {R"({"a":{"content":{"manifest":7}}})", ""},  // a manifest without "url" is never read
        {R"([{"content":{"file":1}}])", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ag);
        EXPECT_EQ(FindContentReferenceFault(Parse(c.ag)), c.fault);
    }
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
