// HandleExpResponse: the new and known paths, fromStore, content requests, and the refusals that
// leave everything as it was.
#include <gtest/gtest.h>

#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

using Lines = std::vector<std::string>;

// Feeds response texts to HandleExpResponse and checks the result, the host's transcript and the
// stored rows together. An accepted text for a new SMID sets up a machine, adds a row when there
// is a store, requests content when caching is on, and then delivers the "sm_init" actions; for a
// known SMID it just replaces the stored text. A refused text must leave no trace beyond its log
// lines. Tests drain the transcript with Take() before the step they examine, since start-up and
// earlier responses write to it too.
class ResponseIntakeTest : public SdkFixture {};

TEST_F(ResponseIntakeTest, FirstResponseSetsTheExperienceUpAndStoresItsText) {
    Start(kFeaturePersistence);
    host->Take();
    // The trailing blanks must come back in the row below: the text is stored as received, not
    // written out again from the parsed JSON.
    const std::string response = SimpleResponse("exp") + "  ";
    EXPECT_EQ(sdk->HandleExpResponse(response.c_str(), false), Success);
    // The order matters as well as the content: the row is added before the "sm_init" action
    // reaches the host.
    EXPECT_EQ(host->Take(),
              (Lines{"Log: Data read for SMIDexp", "Log: Data read from DB?false", "Log: New entry?true",
                     "Log: Fresh config data added", "Log: New entry added to the database for the SMID",
                     "Log: Processing SM_Init for the SMID", "Action: {\"say\":\"hi exp\"} | "}));
    // The two numbers are the count of sessions with a completion and the permanent invalidation
    // flag, both zero for a new row.
    EXPECT_EQ(Rows(), (std::vector<StoredRow>{{"exp", response, 0, 0}}));
}

TEST_F(ResponseIntakeTest, WithoutPersistenceNothingIsStoredOrAnnounced) {
    Start(0);
    host->Take();
    EXPECT_EQ(sdk->HandleExpResponse(SimpleResponse("exp").c_str(), false), Success);
    EXPECT_EQ(host->Lines("Log: New entry added"), Lines{});
    // The missing store does not hold back the "sm_init" delivery.
    EXPECT_EQ(host->Lines("Action: ").size(), 1u);
}

TEST_F(ResponseIntakeTest, UnreadableTextsAreRefusedWithTheirLine) {
    // Texts fail at three stages: a null pointer, text that does not parse (empty and blank
    // included), and JSON that is not an object. Version failures come later, so the SMID is
    // logged first. The version is turned into a 32-bit integer before it is compared and printed:
    // 0.5 becomes 0, and 1e20 is held at 2147483647 rather than overflowing.
    struct Case {
        const char* text;
        Lines expected;
    } cases[] = {
        {nullptr, {"Log: Data received from Korvel is empty"}},
        {"", {"Log: Error decoding response data read"}},
        {"  ", {"Log: Error decoding response data read"}},
        {"{\"SM_ID\":", {"Log: Error decoding response data read"}},
        {"[1]", {"Log: Response data is not map type"}},
        {"\"text\"", {"Log: Response data is not map type"}},
        {R"({"SM_ID":"e","SM_Version":2})", {"Log: Data read for SMIDe", "Log: SM Version 2 not compatible"}},
        {R"({"SM_ID":"e","SM_Version":0.5})",
         {"Log: Data read for SMIDe", "Log: SM Version 0 not compatible"}},
        {R"({"SM_ID":"e","SM_Version":-1})",
         {"Log: Data read for SMIDe", "Log: SM Version -1 not compatible"}},
        {R"({"SM_ID":"e","SM_Version":1e20})",
         {"Log: Data read for SMIDe", "Log: SM Version 2147483647 not compatible"}},
    };
    Start(kFeaturePersistence | kFeatureContentCaching);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        host->Take();
        EXPECT_EQ(sdk->HandleExpResponse(c.text, false), Failure);
        EXPECT_EQ(host->Take(), c.expected);
    }
    // One SDK served the whole loop, so this covers every case at once.
    EXPECT_EQ(Rows(), std::vector<StoredRow>{});
}

TEST_F(ResponseIntakeTest, VersionIsTruncatedTowardZero) {
    Start(0);
    // 1.9 counts as 1 and is accepted; rounding to the nearest would give 2, which the cases above
    // show refused. Empty "AG" and "EventActionMap" objects are valid as long as they are present.
    const std::string response = Response("e", R"("SM_Version":1.9,"SM_Type":0,"AG":{},"EventActionMap":{})");
    EXPECT_EQ(sdk->HandleExpResponse(response.c_str(), false), Success);
}

// Each malformed response is refused whole: one line saying why, no machine, no record change, no
// row, no command, no action, and the SMID is still new for the next response.
TEST_F(ResponseIntakeTest, MalformedDefinitionsAreRefusedAndChangeNothing) {
    // Sent after each refusal under the SMID "e", which most of the cases use as well.
    const std::string good =
        R"("SM_Type":0,"AGE":["ctx"],"AG":{"a":{"x":1}},"EventActionMap":{"sm_init":["a"],"sm_end":["a"]})";
    // A refusal names the first problem found, not all of them: {"SM_ID":"e"} also lacks
    // "SM_Type", "AG" and "EventActionMap", yet its line speaks of "SM_Version". A null value
    // counts as a wrong type, not as a missing field. Problems inside lists and content are given
    // with their position, such as [1] for the second action name.
    struct Case {
        std::string text;
        std::string line;
    } cases[] = {
        {R"({"SM_Version":1})", "Log: Response refused: \"SM_ID\" is missing"},
        {R"({"SM_ID":7,"SM_Version":1})", "Log: Response refused: \"SM_ID\" is a number, not a string"},
        {R"({"SM_ID":"e"})", "Log: Response refused for SMID e: \"SM_Version\" is missing"},
        {R"({"SM_ID":"e","SM_Version":"1"})",
         "Log: Response refused for SMID e: \"SM_Version\" is a string, not a number"},
        {Response("e", R"("AGE":["ctx"],"AG":{},"EventActionMap":{})"),
         "Log: Response refused for SMID e: \"SM_Type\" is missing"},
        {Response("e", R"("SM_Type":null,"AG":{},"EventActionMap":{})"),
         "Log: Response refused for SMID e: \"SM_Type\" is null, not a number"},
        {Response("e", R"("SM_Type":0,"EventActionMap":{})"),
         "Log: Response refused for SMID e: \"AG\" is missing"},
        {Response("e", R"("SM_Type":0,"AG":[],"EventActionMap":{})"),
         "Log: Response refused for SMID e: \"AG\" is an array, not an object"},
        {Response("e", R"("SM_Type":0,"AG":{})"),
         "Log: Response refused for SMID e: \"EventActionMap\" is missing"},
        {Response("e", R"("SM_Type":0,"AG":{},"EventActionMap":{"sm_init":"a"})"),
         "Log: Response refused for SMID e: \"EventActionMap\".\"sm_init\" is a string, not an array of "
         "action "
         "names"},
        {Response("e", R"("SM_Type":0,"AG":{},"EventActionMap":{"sm_init":["a",3]})"),
         "Log: Response refused for SMID e: \"EventActionMap\".\"sm_init\"[1] is a number, not a string"},
        {Response("e", R"("SM_Type":0,"AG":{"a":{"content":{"url":"u"}}},"EventActionMap":{})"),
         "Log: Response refused for SMID e: AG.a.content.manifest is missing (an object with \"url\" needs "
         "one)"},
        {Response("e", R"("SM_Type":0,"AG":{"a":{"content":{"url":"u","manifest":1}}},"EventActionMap":{})"),
         "Log: Response refused for SMID e: AG.a.content.manifest is not a string"},
        {Response("e", R"("SM_Type":0,"AG":{"a":{"content":{"file":false}}},"EventActionMap":{})"),
         "Log: Response refused for SMID e: AG.a.content.file is not a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The good response at the end of each pass stores a row for "e"; in the same database the
        // next pass would load it and find the SMID known.
        UseFreshDirectory();
        Start(kFeaturePersistence | kFeatureContentCaching | kFeatureEnforceCountLimits);
        host->Take();
        EXPECT_EQ(sdk->HandleExpResponse(c.text.c_str(), false), Failure);
        Lines lines = host->Take();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.line);
        // The line that reports the SMID may come before the refusal, but there is no room for
        // more, so a stray command or action would fail here.
        EXPECT_LE(lines.size(), 2u);
        EXPECT_EQ(Rows(), std::vector<StoredRow>{});
        // No machine was registered: the context ends nothing.
        EXPECT_EQ(sdk->SetContext("ctx"), Success);
        EXPECT_EQ(host->Take(), Lines{});
        // The SMID is still new: a good response takes the new-experience path.
        EXPECT_EQ(sdk->HandleExpResponse(Response("e", good).c_str(), false), Success);
        EXPECT_EQ(host->Lines("Log: New entry?"), Lines{"Log: New entry?true"});
        EXPECT_EQ(Rows().size(), 1u);
    }
}

TEST_F(ResponseIntakeTest, AKnownExperienceOnlyReplacesItsStoredText) {
    // Caching is on so that the missing DownloadFile command means something: the second text
    // names the file "f", yet a known experience requests no content.
    Start(kFeaturePersistence | kFeatureContentCaching);
    const std::string first = SimpleResponse("exp");
    const std::string second = Response(
        "exp",
        R"("SM_Type":0,"AGE":["other"],"AG":{"hello":{"say":"new"},"c":{"content":{"file":"f"}}},"EventActionMap":{"sm_init":["hello"],"sm_end":["hello"]})");
    ASSERT_EQ(sdk->HandleExpResponse(first.c_str(), false), Success);
    host->Take();
    EXPECT_EQ(sdk->HandleExpResponse(second.c_str(), false), Success);
    EXPECT_EQ(host->Take(), (Lines{"Log: Data read for SMIDexp", "Log: Data read from DB?false",
                                   "Log: New entry?false", "Log: Database updated with new content"}));
    // The new text replaces the old one in the same row, and the counters stay as they were.
    EXPECT_EQ(Rows(), (std::vector<StoredRow>{{"exp", second, 0, 0}}));
    // Memory still runs the first definition.
    sdk->SetContext("ctx");
    // "ctx" is the first definition's context; the second one names "other" and would say "new".
    EXPECT_EQ(host->Lines("Action: "), Lines{"Action: {\"say\":\"bye exp\"} | "});
}

TEST_F(ResponseIntakeTest, AMalformedUpdateKeepsTheGoodStoredDefinition) {
    Start(kFeaturePersistence);
    const std::string first = SimpleResponse("exp");
    ASSERT_EQ(sdk->HandleExpResponse(first.c_str(), false), Success);
    host->Take();
    // The definition is checked before the SDK decides between new and known, so no "New entry?"
    // line appears and the stored text is not touched.
    EXPECT_EQ(sdk->HandleExpResponse(Response("exp", R"("SM_Type":0,"AG":{})").c_str(), false), Failure);
    EXPECT_EQ(host->Take(), (Lines{"Log: Data read for SMIDexp",
                                   "Log: Response refused for SMID exp: \"EventActionMap\" is missing"}));
    EXPECT_EQ(Rows(), (std::vector<StoredRow>{{"exp", first, 0, 0}}));
    // And the next start-up still loads it.
    const Lines startup = Restart();
    // A stored text goes through set-up again at start-up, so the "sm_init" delivery in the
    // start-up lines shows that the row was readable.
    EXPECT_NE(std::find(startup.begin(), startup.end(), "Action: {\"say\":\"hi exp\"} | "), startup.end());
}

TEST_F(ResponseIntakeTest, FromStoreSkipsTheFreshCountersAndTheInsertion) {
    Start(kFeaturePersistence | kFeatureEnforceCountLimits);
    host->Take();
    // With fromStore true the text is taken to come from an existing row, so none is added. No
    // such row exists here, which is why the table stays empty although the machine is set up and
    // greets.
    EXPECT_EQ(sdk->HandleExpResponse(SimpleResponse("exp").c_str(), true), Success);
    EXPECT_EQ(host->Take(),
              (Lines{"Log: Data read for SMIDexp", "Log: Data read from DB?true", "Log: New entry?true",
                     "Log: Processing SM_Init for the SMID", "Action: {\"say\":\"hi exp\"} | "}));
    EXPECT_EQ(Rows(), std::vector<StoredRow>{});
}

TEST_F(ResponseIntakeTest, ContentCachingRequestsEachReference) {
    Start(kFeatureContentCaching);
    host->Take();
    // "b" is written before "a", but requests follow the order of the action names. Content with a
    // "url" sends its manifest as CacheExp and then its file as DownloadFile; the url itself is
    // not sent. Content that is not an object, as in "c", is passed over without a refusal.
    const std::string response = Response("exp", R"("SM_Type":0,"AG":{
        "b":{"content":{"url":"u","manifest":"m","file":"f"}},
        "a":{"content":{"file":"f\"2"}},
        "c":{"content":"not an object"},
        "d":{"text":"no content"}},"EventActionMap":{})");
    EXPECT_EQ(sdk->HandleExpResponse(response.c_str(), false), Success);
    // The quote in f"2 is escaped again in the command, so its parameters remain valid JSON.
    EXPECT_EQ(host->Lines("Command: "),
              (Lines{"Command: CacheExp {\"href\":\"m\",\"refKey\":\"exp\"}",
                     "Command: DownloadFile {\"href\":\"f\\\"2\",\"refKey\":\"exp\"}",
                     "Command: DownloadFile {\"href\":\"f\",\"refKey\":\"exp\"}"}));
    EXPECT_EQ(host->Lines("Log: Caching"), Lines{"Log: Caching URL content called for SMID: exp"});
}

TEST_F(ResponseIntakeTest, WithoutAnInitEntryNothingIsDelivered) {
    Start(0);
    host->Take();
    EXPECT_EQ(
        sdk->HandleExpResponse(
            Response("exp", R"("SM_Type":0,"AG":{"a":1},"EventActionMap":{"sm_end":["a"]})").c_str(), false),
        Success);
    EXPECT_EQ(host->Lines("Action: "), Lines{});
    // Even the line that announces the processing is left out when the map has no "sm_init" entry.
    EXPECT_EQ(host->Lines("Log: Processing"), Lines{});
}

TEST_F(ResponseIntakeTest, AnInitNameMissingFromTheActionsIsDeliveredAsNull) {
    Start(0);
    host->Take();
    sdk->HandleExpResponse(
        Response("exp", R"("SM_Type":0,"AG":{"a":[1,2]},"EventActionMap":{"sm_init":["a","zz","a"]})")
            .c_str(),
        false);
    // A name without an action does not refuse the response or stop the list: the host gets null
    // in its place. Names are delivered in list order and repeats are kept, so "a" arrives twice.
    EXPECT_EQ(host->Lines("Action: "), (Lines{"Action: [1,2] | ", "Action: null | ", "Action: [1,2] | "}));
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
