/*
 * Holds LintResponse to the real library: a finding of error severity must appear exactly when
 * LibraryVerdict refuses the same text, and warnings must go with texts that it accepts. Cases
 * come from a shared JSON table of single edits, from hand-laid texts whose line and column
 * matter, and from the example responses. Helpers turn findings into plain text, so one comparison
 * covers number, order and content and a mismatch shows them in full. Dates are judged against a
 * fixed time passed to the linter, not against the clock.
 */
#include "lint/response_linter.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/files.h"
#include "library_verdict.h"

namespace expsim {
namespace {

using nlohmann::json;

// A fixed present keeps the expiry cases stable: an Expiry in 2031 is still ahead and one in 2001
// is past, whenever the tests run.
constexpr const char* kNow = "2030-06-15T12:00:00";

// No findings give an empty string, so comparing with "" checks for a clean result and prints
// whatever was found instead.
std::string Describe(const std::vector<Finding>& findings) {
    std::string text;
    for (const Finding& finding : findings) {
        text += std::string(SeverityName(finding.severity)) + " " + finding.path + " [" + finding.code +
                "] " + finding.message + "\n";
    }
    return text;
}

bool HasError(const std::vector<Finding>& findings) {
    for (const Finding& finding : findings) {
        if (finding.severity == Severity::kError) return true;
    }
    return false;
}

// The table of single edits that the response schema's test shares: each edit of the clean
// response and the one finding it gives, or none.
json LintCases() {
    // The path starts from the source directory set at build time, so the tests do not depend on
    // the directory they are run from.
    return json::parse(
        ReadTextFile(std::filesystem::path(EXPSIM_SOURCE_DIR) / "tests/expsim/data/lint-cases.json"));
}

// A response that lints clean: every case of the table is one edit of it.
json CleanResponse() {
    // The table is read again on each call and the member is copied out, so a test may change its
    // response without affecting another.
    return LintCases()["clean"];
}

TEST(ResponseLinterTest, TheCleanResponseHasNoFinding) {
    EXPECT_EQ(Describe(LintResponse(CleanResponse().dump(), kNow)), "");
}

TEST(ResponseLinterTest, EachEditGivesItsOneFindingAndAnErrorIsWhatTheLibraryRefuses) {
    const json cases = LintCases();
    // The table carries its own "now", which its dates are written against; kNow is not used for
    // its edits.
    EXPECT_EQ(Describe(LintResponse(cases["clean"].dump(), cases["now"])), "");
    // Guards against a table that was emptied or cut down, with which the loop below would pass
    // while checking little or nothing.
    ASSERT_GT(cases["edits"].size(), 40u);
    for (const json& row : cases["edits"]) {
        SCOPED_TRACE(row["name"].get<std::string>());
        // Starts from the clean response for each row, so edits do not add up.
        json response = cases["clean"];
        const json::json_pointer pointer(row["pointer"].get<std::string>());
        if (row.value("remove", false)) {
            // A pointer such as /AG/t is split into its parent /AG and the key t. Erasing by key
            // works on objects only; nlohmann::json throws for an array, so a removing row has to
            // name an object member.
            response[pointer.parent_pointer()].erase(pointer.back());
        } else {
            // Assigning through the pointer replaces a member or adds one that is absent. The row
            // is const, so it must hold "value" unless it removes something: reading an absent key
            // of a const json is undefined.
            response[pointer] = row["value"];
        }
        const std::string text = response.dump();
        const std::vector<Finding> findings = LintResponse(text, cases["now"]);
        if (!row.contains("finding")) {
            EXPECT_EQ(Describe(findings), "");
        } else {
            // One edit must give one finding, so a defect that sets off a second check fails here,
            // and findings[0] below is sure to exist.
            ASSERT_EQ(findings.size(), 1u) << Describe(findings);
            EXPECT_EQ(SeverityName(findings[0].severity), row["finding"]["severity"]);
            EXPECT_EQ(findings[0].code, row["finding"]["code"]);
            EXPECT_EQ(findings[0].path, row["finding"]["path"]);
            EXPECT_FALSE(findings[0].message.empty());
        }
        // Both directions count: an error on a text the library takes is as wrong as a mere
        // warning on one it refuses.
        EXPECT_EQ(HasError(findings), testing::LibraryVerdict(text) == experimentation::Failure);
    }
}

// "severity line:column code" for each finding, one a line.
std::string Places(const std::vector<Finding>& findings) {
    std::string text;
    for (const Finding& finding : findings) {
        text += std::string(SeverityName(finding.severity)) + " " + std::to_string(finding.position.line) +
                ":" + std::to_string(finding.position.column) + " " + finding.code + "\n";
    }
    return text;
}

// A response on two lines: the first holds what every case shares, the second the case's own
// members, from column 2 on.
std::string TwoLines(const std::string& smType, const std::string& members) {
    return "{\"SM_ID\": \"tour\", \"SM_Version\": 1, \"SM_Type\": " + smType +
           ", \"AGE\": [\"home\"], \"AG\": {\"t\": {}}, \"EventActionMap\": {\"sm_end\": [\"t\"]}" +
           (members.empty() ? "" : ",") + "\n " + members + "}";
}

struct PlacedCase {
    const char* name;
    std::string text;
    const char* findings;  // as Places writes them
    const char* message;   // a part of the first finding's message
};

// Each row's findings at their places, its first message, and an error exactly where the library
// refuses the text.
template <std::size_t N>
void ExpectPlacedFindings(const PlacedCase (&rows)[N]) {
    // Taking the array by reference lets the size be deduced, so tables of different lengths share
    // this helper.
    for (const PlacedCase& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<Finding> findings = LintResponse(row.text, kNow);
        EXPECT_EQ(Places(findings), row.findings) << Describe(findings);
        // Rows must expect at least one finding. An empty result leaves this helper at once,
        // skipping the remaining rows, since findings[0] could not be read.
        ASSERT_FALSE(findings.empty());
        EXPECT_NE(findings[0].message.find(row.message), std::string::npos) << findings[0].message;
        EXPECT_EQ(HasError(findings), testing::LibraryVerdict(row.text) == experimentation::Failure);
    }
}

TEST(ResponseLinterTest, NewCodesAtTheirLineAndColumnAndErrorsAreWhatTheLibraryRefuses) {
    // One slip may give several findings: without SM_Type the error stands at the object, 1:1,
    // while the misspelt name is reported at 2:2. Likewise 29 February 2001 is both impossible and
    // past, giving two warnings at the same column. The NUL row spells it as a JSON escape, so the
    // text has no raw NUL and reaches the library whole through c_str().
    const PlacedCase rows[] = {
        // unknown-member: at the member's name, with the member it most likely misspells.
        {"a misspelt limit", TwoLines("0", "\"PerSessionCounts\": 1"), "warning 2:2 unknown-member\n",
         "did you mean \"PerSessionCount\"? Without it there is no limit per session."},
        {"another case", TwoLines("0", "\"totalSessionsCount\": 3"), "warning 2:2 unknown-member\n",
         "did you mean \"TotalSessionsCount\"?"},
        {"expiry in lower case beside Expiry",
         TwoLines("0", "\"Expiry\": \"2031-01-01T00:00:00\", \"expiry\": 1"), "warning 2:35 unknown-member\n",
         "did you mean \"Expiry\"?"},
        {"a misspelt SM_Type, which is then missing",
         "{\"SM_ID\": \"t\", \"SM_Version\": 1,\n \"SM_Typ\": 1, \"AG\": {}, \"EventActionMap\": {}}",
         "error 1:1 sm-type\nwarning 1:1 no-state-machine\nwarning 2:2 unknown-member\n", "missing"},
        {"nothing close", TwoLines("0", "\"Name\": \"tour\""), "warning 2:2 unknown-member\n",
         "stored with the response and otherwise ignored"},
        // expiry-date: at the value.
        {"30 February", TwoLines("0", "\"Expiry\": \"2999-02-30T00:00:00\""), "warning 2:12 expiry-date\n",
         "(day 30 of February 2999, which has 28)"},
        {"hour 25 and the rest", TwoLines("0", "\"Expiry\": \"2999-01-01T25:61:61\""),
         "warning 2:12 expiry-date\n", "(hour 25, minute 61, second 61)"},
        {"impossible and past", TwoLines("0", "\"Expiry\": \"2001-02-29T00:00:00\""),
         "warning 2:12 expiry-date\nwarning 2:12 expiry-past\n", "which has 28"},
        // sm-type-value: at the value, saying how it is read.
        {"SM_Type 7", TwoLines("7", ""), "warning 1:47 sm-type-value\n", "read as 7, which works as 1 does"},
        {"SM_Type 0.9", TwoLines("0.9", ""), "warning 1:47 sm-type-value\n", "read as 0: any other context"},
        {"SM_Type -3", TwoLines("-3", ""), "warning 1:47 sm-type-value\n", "read as -3"},
        // The NUL that the stored table cannot give back.
        {"SM_ID with a NUL",
         "{\"SM_ID\": \"a\\u0000b\", \"SM_Version\": 1, \"SM_Type\": 0, \"AGE\": [\"x\"],\n"
         " \"AG\": {}, \"EventActionMap\": {\"sm_end\": []}}",
         "error 1:11 sm-id\nwarning 2:41 no-sm-end\n", "holds a NUL character"},
    };
    ExpectPlacedFindings(rows);
}

TEST(ResponseLinterTest, TextsThatAreNoResponseObjectAreErrors) {
    // One level apart, on either side of the limit: 502 arrays are refused for depth, whereas 501
    // are read and then refused for not being an object.
    const std::string deep = std::string(502, '[') + std::string(502, ']');
    const std::string deepestAccepted = std::string(501, '[') + std::string(501, ']');
    const struct {
        const char* name;
        std::string text;
        const char* code;
    } rows[] = {
        {"empty", "", "not-json"},
        {"syntax error", "{\"SM_ID\": }", "not-json"},
        {"trailing text", "{} {}", "not-json"},
        {"an array", "[1]", "not-object"},
        {"502 levels", deep, "too-deep"},
        {"501 levels is read, but is an array", deepestAccepted, "not-object"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<Finding> findings = LintResponse(row.text, kNow);
        // Such a text yields a single finding, with no follow-up complaints about missing members.
        ASSERT_EQ(findings.size(), 1u) << Describe(findings);
        EXPECT_EQ(findings[0].severity, Severity::kError);
        EXPECT_EQ(findings[0].code, row.code);
        EXPECT_EQ(testing::LibraryVerdict(row.text), experimentation::Failure);
    }
}

// The library reads bytes that are no UTF-8 as they are, inside strings, and hands them on
// unchanged: no error, but a warning where the first one is. Outside a string they are a syntax
// error to both.
TEST(ResponseLinterTest, BytesThatAreNoUtf8AreTakenInAsTheLibraryTakesThem) {
    // The line break after SM_Type and the fixed parts set the columns: the SMID's characters
    // start at 1:12, the context's at 2:11 and the action text's at 2:41. The place expected is
    // that of the first bad byte, not of its string: in "caf\xe9" three letters come before it,
    // hence 2:14.
    const auto response = [](const std::string& smid, const std::string& context, const std::string& text) {
        return "{\"SM_ID\": \"" + smid + "\", \"SM_Version\": 1, \"SM_Type\": 0,\n \"AGE\": [\"" + context +
               "\"], \"AG\": {\"t\": {\"text\": \"" + text +
               "\"}}, \"EventActionMap\": {\"sm_end\": [\"t\"]}}";
    };
    constexpr const char* kNoUtf8 = "holds bytes that are no UTF-8";
    const PlacedCase rows[] = {
        {"an SMID with 0xFF", response("x\xff", "home", "hi"), "warning 1:13 not-utf8\n", kNoUtf8},
        {"Latin-1 in a context", response("tour", "caf\xe9", "hi"), "warning 2:14 not-utf8\n", kNoUtf8},
        {"a lone continuation byte in an action", response("tour", "home", "\x80"), "warning 2:41 not-utf8\n",
         kNoUtf8},
        {"an overlong slash", response("tour", "home", "a\xc0\xaf"), "warning 2:42 not-utf8\n", kNoUtf8},
        {"an encoded surrogate", response("tour", "home", "\xed\xa0\x80"), "warning 2:41 not-utf8\n",
         kNoUtf8},
        {"a sequence cut short", response("tour", "home", "\xe2\x82"), "warning 2:41 not-utf8\n", kNoUtf8},
        {"outside a string", "{\"SM_ID\": \xff}", "error 1:11 not-json\n", "not JSON at line 1, column 11"},
    };
    ExpectPlacedFindings(rows);
}

TEST(ResponseLinterTest, NotJsonNamesTheLineAndColumn) {
    const std::vector<Finding> findings = LintResponse("{\n  \"SM_ID\": \"a\",\n  \"AG\": ,\n}", kNow);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].message.find("line 3, column 9"), std::string::npos) << findings[0].message;
}

TEST(ResponseLinterTest, ErrorsComeBeforeWarnings) {
    json response = CleanResponse();
    response["AGE"] = json::array({"home", 5});                   // a warning, checked early
    response["EventActionMap"]["sm_init"] = json::array({true});  // an error
    response["PerSessionCount"] = "1";                            // a warning
    response.erase("SM_Type");                                    // an error
    const std::vector<Finding> findings = LintResponse(response.dump(), kNow);
    // The two warnings were set before and between the errors above, so plain checking order would
    // not pass the severity tests that follow.
    ASSERT_EQ(findings.size(), 4u) << Describe(findings);
    EXPECT_EQ(findings[0].severity, Severity::kError);
    EXPECT_EQ(findings[1].severity, Severity::kError);
    EXPECT_EQ(findings[2].severity, Severity::kWarning);
    EXPECT_EQ(findings[3].severity, Severity::kWarning);
}

TEST(ResponseLinterTest, FindingsNameTheirLineAndColumnInDocumentOrderErrorsFirst) {
    const std::string text =
        "{\n"
        "  \"SM_ID\": \"tour\",\n"
        "  \"SM_Version\": 1,\n"
        "  \"AGE\": [\"home\", 5],\n"
        "  \"AG\": {\"a\": {\"content\": {\"file\": 7}}},\n"
        "  \"EventActionMap\": {\"sm_end\": [\"b\"]},\n"
        "  \"PerSessionCount\": \"1\"\n"
        "}\n";
    // "SM_Type" is missing: the object that lacks it is where it is reported.
    EXPECT_EQ(Places(LintResponse(text, kNow)),
              "error 1:1 sm-type\n"
              "error 5:36 file\n"
              "warning 4:19 age-element\n"
              "warning 6:33 unknown-action\n"
              "warning 7:22 limit-kind\n");
}

TEST(ResponseLinterTest, MemberNamesThatAreNoIdentifiersAreQuotedInPaths) {
    json response = CleanResponse();
    // The space in the name rules out the dotted form of the path. The finding is for the first
    // element, an action that AG does not define.
    response["EventActionMap"]["button clicked"] = json::array({"no such"});
    const std::vector<Finding> findings = LintResponse(response.dump(), kNow);
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    EXPECT_EQ(findings[0].path, "$.EventActionMap[\"button clicked\"][0]");
}

// The examples are what newcomers copy: they lint clean, but for the promotion that is expired
// on purpose.
TEST(ResponseLinterTest, TheExamplesLintCleanButTheDeliberatelyExpiredPromotion) {
    const std::filesystem::path examples = std::filesystem::path(EXPSIM_SOURCE_DIR) / "examples";
    int responses = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(examples)) {
        // Only files directly inside a directory called "responses" are linted; scenarios and
        // other example files are passed over.
        if (entry.path().parent_path().filename() != "responses") continue;
        SCOPED_TRACE(entry.path().string());
        ++responses;
        const std::vector<Finding> findings = LintResponse(ReadTextFile(entry.path()), kNow);
        if (entry.path().filename() == "winter-sale-expired.json") {
            ASSERT_EQ(findings.size(), 1u) << Describe(findings);
            EXPECT_EQ(findings[0].code, "expiry-past");
        } else {
            EXPECT_EQ(Describe(findings), "");
        }
    }
    // Shows that the examples were found at all, since a loop that matched nothing would pass.
    // Adding or removing an example response means changing this count.
    EXPECT_EQ(responses, 4);
}

}  // namespace
}  // namespace expsim
