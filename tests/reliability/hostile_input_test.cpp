// What a broken or hostile service can send: nesting at and past the reader's limit, huge texts
// and arrays, duplicate and empty keys, NUL escapes, bytes that are not UTF-8, numbers outside
// every range, and SMIDs that are huge or full of characters that mean something elsewhere. Each
// gets its documented result, with no crash, no leak, no sanitizer report and a bounded memory
// footprint; an SMID that is taken in keeps its counters across a restart.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "serialize/json_reader.h"
#include "serialize/json_writer.h"
#include "store_checks.h"
#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

using Lines = std::vector<std::string>;
using ordwin::serialize::JsonValue;

constexpr std::int32_t kFlags = kFeaturePersistence | kFeatureEnforceCountLimits;

// The SMID as a JSON string, quotes included.
std::string Quoted(const std::string& text) {
    std::string quoted;
    ordwin::serialize::WriteJson(JsonValue(text), quoted, false);
    return quoted;
}

// A well-formed response for smid (JSON text of the SMID) with more members appended.
std::string ResponseWith(const std::string& quotedSmid, const std::string& members) {
    return "{\"SM_ID\":" + quotedSmid +
           ",\"SM_Version\":1,\"SM_Type\":0,\"AGE\":[\"ctx\"],\"AG\":{\"hello\":{\"say\":\"hi\"}},"
           "\"EventActionMap\":{\"sm_init\":[\"hello\"],\"sm_end\":[\"hello\"]}" +
           members + "}";
}

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// n nested arrays around 0, as one member: with the response itself, n + 1 containers deep.
std::string NestedArrays(std::size_t n) {
    return ",\"deep\":" + Repeated("[", n) + "0" + Repeated("]", n);
}

std::string ArrayOfZeros(std::size_t n) {
    std::string text = "[0";
    text.reserve(2 * n + 1);
    for (std::size_t i = 1; i < n; ++i)
        text += ",0";
    return text + "]";
}

// A field of a DescribeExperience text, by a path of member names, as compact JSON.
std::string Field(const std::string& description, const std::vector<std::string>& path) {
    JsonValue value;
    if (!ordwin::serialize::ReadJsonObject(description.c_str(), value)) return "unreadable";
    const JsonValue* at = &value;
    for (const auto& name : path) {
        if (at->GetType() != ordwin::serialize::Object) return "absent";
        at = ordwin::serialize::FindMember(at->GetObject(), name);
        if (at == nullptr) return "absent";
    }
    std::string text;
    ordwin::serialize::WriteJson(*at, text, false);
    return text;
}

// The peak resident memory of the process in kB, after resetting it; 0 where it cannot be read.
long PeakResidentKb(bool reset) {
#if defined(__linux__)
    if (reset) std::ofstream("/proc/self/clear_refs") << "5";
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
#else
    (void)reset;
#endif
    return 0;
}

struct HostileResponse {
    const char* name;
    std::function<std::string()> text;
    Error expected;
    // The line that tells the result: a refusal, or the one of the stored experience.
    std::string line;
    // The SMID stored when taken in.
    std::string storedSmid = {};
    // Further checks on the transcript and the description, when given.
    std::function<void(const Lines& transcript, ExperimentationSDK& sdk)> check = {};
};

const std::string kStored = "Log: New entry added to the database for the SMID";
const std::string kUndecodable = "Log: Error decoding response data read";

const std::vector<HostileResponse>& HostileResponses() {
    static const std::vector<HostileResponse> cases = {
        {"arrays nested to the limit", [] { return ResponseWith("\"x\"", NestedArrays(500)); }, Success,
         kStored, "x"},
        {"arrays nested one past the limit", [] { return ResponseWith("\"x\"", NestedArrays(501)); }, Failure,
         kUndecodable},
        {"a million opening brackets", [] { return Repeated("[", 1000000); }, Failure, kUndecodable},
        {"objects nested past the limit",
         [] {
             return ResponseWith("\"x\"", ",\"deep\":" + Repeated("{\"a\":", 600) + "0" + Repeated("}", 600));
         },
         Failure, kUndecodable},
        {"a 1,000,000-element array",
         [] { return ResponseWith("\"x\"", ",\"list\":" + ArrayOfZeros(1000000)); }, Success, kStored, "x"},
        {"1,000,000 expected contexts",
         [] {
             return "{\"SM_ID\":\"x\",\"SM_Version\":1,\"SM_Type\":0,\"AGE\":[" + Repeated("\"c\",", 999999) +
                    "\"c\"],\"AG\":{},\"EventActionMap\":{}}";
         },
         Success, kStored, "x",
         [](const Lines&, ExperimentationSDK& sdk) {
             for (int i = 0; i < 3; ++i)
                 EXPECT_EQ(sdk.SetContext("c"), Success);
         }},
        {"duplicate SM_ID keys: the last one counts",
         [] { return ResponseWith("\"first\"", ",\"SM_ID\":\"second\""); }, Success,
         "Log: Data read for SMIDsecond", "second"},
        // An empty SMID's machine could never complete, and it would take every context it ends on
        // from the other experiences.
        {"an empty key and an empty SM_ID", [] { return ResponseWith("\"\"", ",\"\":{\"\":[]}"); }, Failure,
         "Log: Response refused: \"SM_ID\" is empty"},
        {"NUL escapes in the actions",
         [] {
             return R"({"SM_ID":"x","SM_Version":1,"SM_Type":0,"AG":{"a\u0000":{"say":"a\u0000b"}},)"
                    R"("EventActionMap":{"sm_init":["a\u0000"]}})";
         },
         Success, "Action: {\"say\":\"a\\u0000b\"} | ", "x"},
        // The table hands an SMID back only up to its first NUL: stored, it would come back as
        // another experience and lose its counters.
        {"an SM_ID with a NUL escape", [] { return ResponseWith("\"a\\u0000b\"", ""); }, Failure,
         "Log: Response refused: \"SM_ID\" holds a NUL character"},
        {"bytes that are not UTF-8",
         [] {
             return "{\"SM_ID\":\"\xff\xfe\",\"SM_Version\":1,\"SM_Type\":0,\"AG\":{\"a\":{\"say\":"
                    "\"\xc3\x28\xed\xa0\x80\"}},"
                    "\"EventActionMap\":{\"sm_init\":[\"a\"]}}";
         },
         Success, "Action: {\"say\":\"\xc3\x28\xed\xa0\x80\"} | ", "\xff\xfe"},
        {"SM_Version 1e308", [] { return R"({"SM_ID":"x","SM_Version":1e308})"; }, Failure,
         "Log: SM Version 2147483647 not compatible"},
        {"SM_Version -1e308", [] { return R"({"SM_ID":"x","SM_Version":-1e308})"; }, Failure,
         "Log: SM Version -2147483648 not compatible"},
        {"SM_Version 1e-400, which reads as 0", [] { return R"({"SM_ID":"x","SM_Version":1e-400})"; },
         Failure, "Log: SM Version 0 not compatible"},
        {"SM_Version 1e400, which no double holds", [] { return R"({"SM_ID":"x","SM_Version":1e400})"; },
         Failure, kUndecodable},
        {"SM_Version a 30-digit integer",
         [] { return R"({"SM_ID":"x","SM_Version":123456789012345678901234567890})"; }, Failure,
         "Log: SM Version 2147483647 not compatible"},
        {"SM_Type and limits outside the int32 range",
         [] {
             return R"({"SM_ID":"x","SM_Version":1.9,"SM_Type":1e308,"AGE":["ctx"],"AG":{},"EventActionMap":{},)"
                    R"("PerSessionCount":1e308,"TotalSessionsCount":-1e308})";
         },
         Success, kStored, "x",
         [](const Lines&, ExperimentationSDK& sdk) {
             // Saturated at the int32 range; a total below -1 always holds.
             EXPECT_EQ(Field(sdk.DescribeExperience("x"), {"verdict", "failedRule"}),
                       "\"TotalSessionsCount\"");
             EXPECT_FALSE(sdk.IsExpValidInSession("x"));
         }},
        // 171e308 is beyond the largest double, yet the reader takes it, as infinity (found by the
        // JSON reader's fuzz target); JSON has no infinity, so it goes out as null.
        {"numbers outside every range in an action",
         [] {
             return R"({"SM_ID":"x","SM_Version":1,"SM_Type":0,"AG":{"a":{"n":[1e308,-1e308,1e-400,)"
                    R"(123456789012345678901234567890,-0.0,171e308]}},"EventActionMap":{"sm_init":["a"]}})";
         },
         Success, "Action: {\"n\":[1e+308,-1e+308,0,1.23457e+29,-0,null]} | ", "x"},
    };
    return cases;
}

class HostileInputTest : public SdkFixture {};

TEST_F(HostileInputTest, EveryHostileResponseGetsItsDocumentedResult) {
    for (const HostileResponse& c : HostileResponses()) {
        SCOPED_TRACE(c.name);
        UseFreshDirectory();
        Start(kFlags);
        host->Take();
        const std::string text = c.text();
        EXPECT_EQ(sdk->HandleExpResponse(text.c_str(), false), c.expected);
        const Lines transcript = host->Take();
        EXPECT_NE(std::find(transcript.begin(), transcript.end(), c.line), transcript.end())
            << ::testing::PrintToString(transcript).substr(0, 2000);
        if (c.check) c.check(transcript, *sdk);
        sdk.reset();
        const std::vector<StoredRow> rows = ReadRows(DatabaseFile());
        if (c.expected == Success) {
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].smid, c.storedSmid);
            EXPECT_TRUE(rows[0].content == text);
            EXPECT_EQ(IntegrityCheck(DatabaseFile()), "ok");
        } else {
            EXPECT_TRUE(rows.empty());
            EXPECT_EQ(host->Lines("Action: "), Lines{});
        }
    }
}

TEST_F(HostileInputTest, HostileListsAndNotificationsChangeNothingTheyShouldNot) {
    Start(kFlags);
    ASSERT_EQ(sdk->HandleExpResponse(ResponseWith("\"x\"", "").c_str(), false), Success);
    const struct {
        const char* name;
        std::string list;
        Error expected;
    } kLists[] = {
        {"a list nested past the limit", "{\"y\":" + Repeated("[", 600) + Repeated("]", 600) + "}", Failure},
        {"a million opening brackets", Repeated("[", 1000000), Failure},
        {"a number too big for a double", R"({"y":1e400})", Failure},
        {"a 1,000,000-element array naming x", "{\"x\":" + ArrayOfZeros(1000000) + "}", Success},
        {"x named twice, once empty", R"({"x":1,"x":2,"":3})", Success},
    };
    for (const auto& c : kLists) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sdk->SMIDListResponse(c.list.c_str()), c.expected);
        EXPECT_EQ(Rows().size(), 1u);
    }

    const struct {
        const char* name;
        std::string notification;
        Error expected;
    } kNotifications[] = {
        {"nested past the limit", "{\"href\":\"u\",\"localPath\":" + Repeated("[", 600) + "}", Success},
        {"a NUL in the url", R"({"href":"u\u0000v","localPath":"p"})", Success},
        {"a 10 MB local path", "{\"href\":\"u\",\"localPath\":\"" + std::string(10 << 20, 'p') + "\"}",
         Success},
        {"a number for a path", R"({"href":"u","localPath":1e308})", Failure},
    };
    for (const auto& c : kNotifications) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sdk->FileDownloadCompleteNotification(c.notification.c_str()), c.expected);
    }
}

// Identifiers that are quotes, format directives, paths, SQL or megabytes long: each is taken in,
// counted, invalidated for good, restored by the next start and withdrawn, byte for byte.
TEST_F(HostileInputTest, AnSmidOfAnyBytesKeepsItsCountersAcrossARestart) {
    const std::string kSmids[] = {
        "quote\" and backslash\\",     "100%s%n%d%%",         "../../etc/passwd",   "C:\\Windows\\System32\\",
        "'; DROP TABLE datastore; --", "tab\tnew line\n\x01", "\xff\xfe not UTF-8", std::string(1 << 20, 'm'),
    };
    for (const std::string& smid : kSmids) {
        SCOPED_TRACE(smid.substr(0, 40));
        UseFreshDirectory();
        Start(kFlags);
        ASSERT_EQ(sdk->HandleExpResponse(ResponseWith(Quoted(smid), "").c_str(), false), Success);
        EXPECT_EQ(sdk->SetContext("ctx"), Success);
        EXPECT_EQ(sdk->ExpInvalidate(smid), Success);
        Restart();
        const std::string description = sdk->DescribeExperience(smid);
        EXPECT_EQ(Field(description, {"counters", "ExpSessionCount"}), "1");
        EXPECT_EQ(Field(description, {"invalidation", "forGood"}), "true");
        EXPECT_EQ(Field(description, {"fromStore"}), "true");
        EXPECT_EQ(sdk->SMIDListResponse(("{" + Quoted(smid) + ":0}").c_str()), Success);
        ASSERT_EQ(Rows().size(), 1u);
        EXPECT_TRUE(Rows()[0].smid == smid);
        EXPECT_EQ(sdk->SMIDListResponse("{}"), Success);
        EXPECT_EQ(Rows().size(), 0u);
    }
}

// The 50 MB response goes through the reader, the tree, the store and the replay at the next
// start; the memory it takes stays within a small multiple of its size.
TEST_F(HostileInputTest, ALargeResponseTakesMemoryInProportionToItsSize) {
    const std::size_t size = 50 << 20;
    const std::string text = ResponseWith("\"x\"", ",\"blob\":\"" + std::string(size, 'b') + "\"");
    const long before = PeakResidentKb(/*reset=*/true);
    Start(kFlags);
    EXPECT_EQ(sdk->HandleExpResponse(text.c_str(), false), Success);
    Restart();
    EXPECT_EQ(Field(sdk->DescribeExperience("x"), {"fromStore"}), "true");
    sdk.reset();
    const long after = PeakResidentKb(false);
    if (before == 0 || after == 0) GTEST_SKIP() << "no peak memory figure on this system";
    const long growthKb = after - before;
    std::cout << "[  figures ] 50 MB response: peak memory grew by " << growthKb / 1024 << " MB\n";
    EXPECT_LT(growthKb, static_cast<long>(12 * size / 1024));
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
