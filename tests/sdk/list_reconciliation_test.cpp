// SMIDListResponse: experiences of this run that the list no longer names lose their content and
// their rows, and keep running in memory.
#include <gtest/gtest.h>

#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

using Lines = std::vector<std::string>;

// Takes in experiences, hands the SDK a list of SMIDs, and compares the host's transcript, the
// rows left in the database and what still runs. TakeIn puts the SMID into the context, the
// content names and the action text, so a command or action can be traced to its experience. It
// drains the transcript at the end, so a test that follows it sees just what the list caused.
class ListReconciliationTest : public SdkFixture {
protected:
    // For "a" this builds an experience that ends on "ctx-a", delivers {"say":"a"} at its end, and
    // names the content "man-a" and "file-a".
    void TakeIn(const std::vector<std::string>& smids) {
        for (const auto& smid : smids) {
            const std::string response =
                Response(smid, R"("SM_Type":0,"AGE":["ctx-)" + smid +
                                   R"("],"AG":{"m":{"content":{"url":"u","manifest":"man-)" + smid +
                                   R"(","file":"file-)" + smid + R"("}},"e":{"say":")" + smid +
                                   R"("}},"EventActionMap":{"sm_end":["e"]})");
            // A failed ASSERT returns from this helper alone, so the calling test would carry on
            // with fewer experiences taken in.
            ASSERT_EQ(sdk->HandleExpResponse(response.c_str(), false), Success);
        }
        host->Take();
    }
    std::vector<std::string> StoredSmids() const {
        std::vector<std::string> smids;
        for (const auto& row : Rows())
            smids.push_back(row.smid);
        return smids;
    }
};

TEST_F(ListReconciliationTest, AnEmptyListWithdrawsEveryExperienceInOrder) {
    Start(kFeaturePersistence);
    // Taken in out of order on purpose: the expected lines run a, b, c, so withdrawal goes by SMID
    // and not by arrival. Within an experience the manifest is deleted before the file.
    TakeIn({"c", "a", "b"});
    EXPECT_EQ(sdk->SMIDListResponse("{}"), Success);
    EXPECT_EQ(host->Take(), (Lines{"Log: Deleting URL content called for SMID: a",
                                   "Command: DeleteExp {\"href\":\"man-a\",\"refKey\":\"a\"}",
                                   "Command: DeleteExp {\"href\":\"file-a\",\"refKey\":\"a\"}",
                                   "Log: Deleting URL content called for SMID: b",
                                   "Command: DeleteExp {\"href\":\"man-b\",\"refKey\":\"b\"}",
                                   "Command: DeleteExp {\"href\":\"file-b\",\"refKey\":\"b\"}",
                                   "Log: Deleting URL content called for SMID: c",
                                   "Command: DeleteExp {\"href\":\"man-c\",\"refKey\":\"c\"}",
                                   "Command: DeleteExp {\"href\":\"file-c\",\"refKey\":\"c\"}"}));
    EXPECT_EQ(StoredSmids(), Lines{});
}

TEST_F(ListReconciliationTest, OnlyUnlistedExperiencesAreWithdrawn) {
    // Just the keys of the list count. A value of null, false or {} still keeps its experience,
    // keys are compared with case, so "A" does not keep "a", and names unknown to this run add no
    // row.
    struct Case {
        const char* list;
        Lines stored;
    } cases[] = {
        {R"({"b":1})", {"b"}},
        {R"({"a":null,"b":false,"c":{}})", {"a", "b", "c"}},
        {R"({"A":1,"b":1,"C":1})", {"b"}},
        {R"({"x":1,"y":2})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // The rows kept by the case before would otherwise be loaded at Start and mix with this
        // case's.
        UseFreshDirectory();
        Start(kFeaturePersistence);
        TakeIn({"a", "b", "c"});
        EXPECT_EQ(sdk->SMIDListResponse(c.list), Success);
        EXPECT_EQ(StoredSmids(), c.stored);
    }
}

// A list that cannot be read is refused, not taken for an empty one that withdraws everything.
TEST_F(ListReconciliationTest, UnreadableListsAreRefusedAndChangeNothing) {
    Start(kFeaturePersistence);
    TakeIn({"a"});
    // The cast gives the null entry the type of the string literals; a bare nullptr would leave
    // the braced list without a single element type.
    for (const char* list : {static_cast<const char*>(nullptr), "", "[]", "{", "\"a\"", "1", "null"}) {
        SCOPED_TRACE(list ? list : "null");
        EXPECT_EQ(sdk->SMIDListResponse(list), Failure);
        EXPECT_EQ(host->Take(), Lines{});
    }
    EXPECT_EQ(StoredSmids(), Lines{"a"});
}

TEST_F(ListReconciliationTest, AWithdrawnExperienceRunsOnAndIsGoneAfterARestart) {
    Start(kFeaturePersistence);
    TakeIn({"a", "b"});
    sdk->SMIDListResponse(R"({"b":1})");
    host->Take();
    // The list took the row and the content of "a", but its machine is still registered, so its
    // context still completes it.
    sdk->SetContext("ctx-a");
    EXPECT_EQ(host->Lines("Action: "), Lines{"Action: {\"say\":\"a\"} | "});
    // A response for it finds it known: only an update, which matches no row.
    sdk->HandleExpResponse(Response("a", R"("SM_Type":0,"AG":{},"EventActionMap":{})").c_str(), false);
    EXPECT_EQ(StoredSmids(), Lines{"b"});
    const Lines startup = Restart();
    EXPECT_EQ(startup.back(), "Log: Read1entries from database");
}

TEST_F(ListReconciliationTest, WithoutAStoreContentIsStillDeleted) {
    Start(0);
    TakeIn({"a"});
    sdk->SMIDListResponse("{}");
    // The two commands are for the manifest and the file of "a". With no rows to consult, the SDK
    // works from what it took in during this run.
    EXPECT_EQ(host->Lines("Command: ").size(), 2u);
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
