#include "response_linter.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "json_text.h"

namespace expsim {
namespace {

using nlohmann::json;

constexpr const char* kNow = "2030-06-15T12:00:00";
constexpr const char* kRemove = "<remove>";

// A response that lints clean: every rule below is broken from here by one edit.
json CleanResponse() {
    return json::parse(R"({
      "SM_ID": "tour", "SM_Version": 1, "SM_Type": 0, "AGE": ["home", "editor"],
      "AG": {
        "greet": {"type": "toast", "content": {"url": "https://cdn/x/", "manifest": "https://cdn/x/m.json",
                                               "file": "https://cdn/x/greet.png"}},
        "finish": {"type": "toast"}
      },
      "EventActionMap": {"sm_init": ["greet"], "clicked": ["finish"], "sm_end": ["finish"]},
      "PerSessionCount": 1, "TotalSessionsCount": 3, "Expiry": "2031-01-01T00:00:00"
    })");
}

std::string Describe(const std::vector<Finding>& findings) {
    std::string text;
    for (const Finding& finding : findings) {
        text += std::string(SeverityName(finding.severity)) + " " + finding.path + " [" + finding.code +
                "] " + finding.message + "\n";
    }
    return text;
}

TEST(ResponseLinterTest, TheCleanResponseHasNoFinding) {
    EXPECT_EQ(Describe(LintResponse(CleanResponse().dump(), kNow)), "");
}

struct EditCase {
    const char* name;
    const char* pointer;  // the JSON pointer of the member to change
    const char* value;    // its new JSON text, or kRemove
    Severity severity;
    const char* code;
    const char* path;
};

// One edit of the clean response per row, and the one finding it must give.
const EditCase kEditCases[] = {
    // What makes the library refuse the response.
    {"SM_ID missing", "/SM_ID", kRemove, Severity::kError, "sm-id", "$.SM_ID"},
    {"SM_ID a number", "/SM_ID", "7", Severity::kError, "sm-id", "$.SM_ID"},
    {"SM_Version missing", "/SM_Version", kRemove, Severity::kError, "sm-version", "$.SM_Version"},
    {"SM_Version a string", "/SM_Version", "\"1\"", Severity::kError, "sm-version", "$.SM_Version"},
    {"SM_Version 2", "/SM_Version", "2", Severity::kError, "version", "$.SM_Version"},
    {"SM_Version 0.5 truncates to 0", "/SM_Version", "0.5", Severity::kError, "version", "$.SM_Version"},
    {"SM_Type missing", "/SM_Type", kRemove, Severity::kError, "sm-type", "$.SM_Type"},
    {"SM_Type null", "/SM_Type", "null", Severity::kError, "sm-type", "$.SM_Type"},
    {"AG missing", "/AG", kRemove, Severity::kError, "ag", "$.AG"},
    {"AG an array", "/AG", "[]", Severity::kError, "ag", "$.AG"},
    {"EventActionMap missing", "/EventActionMap", kRemove, Severity::kError, "event-action-map",
     "$.EventActionMap"},
    {"sm_init not an array", "/EventActionMap/sm_init", "\"greet\"", Severity::kError, "sm-init",
     "$.EventActionMap.sm_init"},
    {"sm_init holds a number", "/EventActionMap/sm_init", "[\"greet\", 3]", Severity::kError, "sm-init",
     "$.EventActionMap.sm_init[1]"},
    {"url without manifest", "/AG/greet/content/manifest", kRemove, Severity::kError, "manifest",
     "$.AG.greet.content.manifest"},
    {"manifest not a string", "/AG/greet/content/manifest", "false", Severity::kError, "manifest",
     "$.AG.greet.content.manifest"},
    {"file not a string", "/AG/greet/content/file", "{}", Severity::kError, "file",
     "$.AG.greet.content.file"},
    // The traps the library accepts without a word.
    {"action that AG lacks", "/EventActionMap/sm_end", "[\"finsh\"]", Severity::kWarning, "unknown-action",
     "$.EventActionMap.sm_end[0]"},
    {"no sm_end", "/EventActionMap/sm_end", kRemove, Severity::kWarning, "no-sm-end",
     "$.EventActionMap.sm_end"},
    {"empty sm_end", "/EventActionMap/sm_end", "[]", Severity::kWarning, "no-sm-end",
     "$.EventActionMap.sm_end"},
    {"event entry not an array", "/EventActionMap/clicked", "\"finish\"", Severity::kWarning, "event-list",
     "$.EventActionMap.clicked"},
    {"AGE missing", "/AGE", kRemove, Severity::kWarning, "no-state-machine", "$.AGE"},
    {"AGE a string", "/AGE", "\"home\"", Severity::kWarning, "no-state-machine", "$.AGE"},
    {"AGE without strings", "/AGE", "[1, null]", Severity::kWarning, "no-state-machine", "$.AGE"},
    {"AGE element skipped", "/AGE", "[\"home\", 2, \"editor\"]", Severity::kWarning, "age-element",
     "$.AGE[1]"},
    {"Expiry with a blank", "/Expiry", "\"2031-01-01 00:00:00\"", Severity::kWarning, "expiry-layout",
     "$.Expiry"},
    {"Expiry without leading zeros", "/Expiry", "\"2031-1-1T00:00:00\"", Severity::kWarning, "expiry-layout",
     "$.Expiry"},
    {"Expiry a number", "/Expiry", "2031", Severity::kWarning, "expiry-kind", "$.Expiry"},
    {"Expiry past", "/Expiry", "\"2000-01-01T00:00:00\"", Severity::kWarning, "expiry-past", "$.Expiry"},
    {"Expiry in the ten seconds of now", "/Expiry", "\"2030-06-15T12:00:09\"", Severity::kWarning,
     "expiry-past", "$.Expiry"},
    {"PerSessionCount a string", "/PerSessionCount", "\"3\"", Severity::kWarning, "limit-kind",
     "$.PerSessionCount"},
    {"TotalSessionsCount a boolean", "/TotalSessionsCount", "true", Severity::kWarning, "limit-kind",
     "$.TotalSessionsCount"},
    {"PerSessionCount 0", "/PerSessionCount", "0", Severity::kWarning, "limit-never-valid",
     "$.PerSessionCount"},
    {"PerSessionCount 0.5 truncates to 0", "/PerSessionCount", "0.5", Severity::kWarning, "limit-never-valid",
     "$.PerSessionCount"},
    {"TotalSessionsCount 0", "/TotalSessionsCount", "0", Severity::kWarning, "limit-never-valid",
     "$.TotalSessionsCount"},
    {"PerSessionCount -2", "/PerSessionCount", "-2", Severity::kWarning, "limit-never-valid",
     "$.PerSessionCount"},
};

TEST(ResponseLinterTest, EachEditGivesItsOneFinding) {
    for (const EditCase& row : kEditCases) {
        SCOPED_TRACE(row.name);
        json response = CleanResponse();
        const json::json_pointer pointer(row.pointer);
        if (std::string(row.value) == kRemove) {
            response[pointer.parent_pointer()].erase(pointer.back());
        } else {
            response[pointer] = json::parse(row.value);
        }
        const std::vector<Finding> findings = LintResponse(response.dump(), kNow);
        ASSERT_EQ(findings.size(), 1u) << Describe(findings);
        EXPECT_EQ(findings[0].severity, row.severity);
        EXPECT_EQ(findings[0].code, row.code);
        EXPECT_EQ(findings[0].path, row.path);
        EXPECT_FALSE(findings[0].message.empty());
    }
}

// Values the library reads the way they look, although they are written unusually.
TEST(ResponseLinterTest, ValuesThatTruncateToGoodOnesAreClean) {
    const std::pair<const char*, const char*> edits[] = {
        {"/SM_Version", "1.9"},
        {"/PerSessionCount", "-1"},
        {"/PerSessionCount", "-1.5"},
        {"/TotalSessionsCount", "2.7"},
        {"/Expiry", "\"2030-06-15T12:00:10\""},
        {"/EventActionMap/sm_init", "[]"},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(std::string(edit.first) + " = " + edit.second);
        json response = CleanResponse();
        response[json::json_pointer(edit.first)] = json::parse(edit.second);
        EXPECT_EQ(Describe(LintResponse(response.dump(), kNow)), "");
    }
}

TEST(ResponseLinterTest, TextsThatAreNoResponseObjectAreErrors) {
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
        ASSERT_EQ(findings.size(), 1u) << Describe(findings);
        EXPECT_EQ(findings[0].severity, Severity::kError);
        EXPECT_EQ(findings[0].code, row.code);
    }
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
    std::string seen;
    for (const Finding& finding : LintResponse(text, kNow)) {
        seen += std::string(SeverityName(finding.severity)) + " " + std::to_string(finding.position.line) +
                ":" + std::to_string(finding.position.column) + " " + finding.code + "\n";
    }
    // "SM_Type" is missing: the object that lacks it is where it is reported.
    EXPECT_EQ(seen,
              "error 1:1 sm-type\n"
              "error 5:36 file\n"
              "warning 4:19 age-element\n"
              "warning 6:33 unknown-action\n"
              "warning 7:22 limit-kind\n");
}

TEST(ResponseLinterTest, MemberNamesThatAreNoIdentifiersAreQuotedInPaths) {
    json response = CleanResponse();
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
    EXPECT_EQ(responses, 4);
}

}  // namespace
}  // namespace expsim
