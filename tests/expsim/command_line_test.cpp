/*
 * Runs the expsim commands in-process and checks exit status, output and error text for malformed
 * scenarios, usage mistakes, lint findings, graphs and colour. A test writes its input files
 * through the fixture into folder_, hands their paths to Expsim and compares the Invocation that
 * comes back. The path Write returns serves both as argument and as part of the expected message,
 * so the two have to be the same string. Several expectations hold exact lines and columns counted
 * in the literals here, so respacing a literal can break them. The last test calls RunCommandLine
 * itself, because it needs an output stream that fails partway.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/exit_status.h"
#include "expsim_invocation.h"
#include "replay/database_folder.h"

namespace expsim {
namespace {

using testing::Expsim;
using ::testing::HasSubstr;
using testing::Invocation;
using ::testing::Not;
using testing::WriteFile;

// Counts overlapping matches as well, since the search resumes one character after the start of
// the last hit and not after its end: "aa" is found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A first step that is fine, so that a fault in a later one shows that nothing ran at all.
constexpr const char* kGoodStep = R"({"do": "response", "inline": {"SM_ID": "a", "SM_Version": 1}})";

// The caller's text starts at index 1 of the array, because kGoodStep takes index 0; this is why
// the errors expected below point at $.steps[1]. The text may hold several steps if it brings the
// commas between them.
std::string WithSteps(const std::string& steps) {
    return "{\"steps\": [" + std::string(kGoodStep) + ", " + steps + "]}";
}

// gtest builds a new fixture object for each test, so each calls DatabaseFolder::Fresh for itself
// and names such as s.json recur from test to test.
class CommandLineTest : public ::testing::Test {
protected:
    // Replaces a file of the same name, which lets a loop write scenario.json anew for row after
    // row. The name may contain folders, as in responses/a.json, because WriteFile creates the
    // parents first.
    std::string Write(const std::string& name, const std::string& text) {
        WriteFile(folder_.path() / name, text);
        return (folder_.path() / name).string();
    }

    DatabaseFolder folder_ = DatabaseFolder::Fresh();
};

// The place takes one of two forms: a line and column while the text is not yet JSON, or a path
// from the root $ once it parses but has the wrong shape.
struct BadScenario {
    const char* name;
    // Owns its text, unlike the neighbouring pointers to literals, because many rows are put
    // together at run time by WithSteps.
    std::string text;
    const char* place;   // where the one-line error must point
    const char* reason;  // and a part of what it says
};

TEST_F(CommandLineTest, BadScenariosAreRefusedWithOneLineAndNothingRuns) {
    const BadScenario rows[] = {
        {"not JSON", "{\"steps\": [\n  {\"do\": \"save\"},\n  {\"do\" \"save\"}\n]}", "line 3, column 14",
         "not JSON"},
        {"not an object", "[]", "$: ", "must be an object"},
        {"no steps", "{}", "$.steps", "missing"},
        {"steps not an array", "{\"steps\": {}}", "$.steps", "must be an array"},
        {"unknown top-level field", "{\"steps\": [], \"hots\": {}}", "$.hots", "unknown field"},
        {"misspelt steps", "{\"step\": []}", "$.step", "unknown field in the scenario"},
        {"unknown host setting", "{\"host\": {\"guidd\": \"x\"}, \"steps\": []}", "$.host.guidd",
         "unknown field"},
        {"mistyped host setting", "{\"host\": {\"completeDownloads\": \"yes\"}, \"steps\": []}",
         "$.host.completeDownloads", "must be true or false"},
        {"unknown feature", "{\"host\": {\"features\": [\"persistence\", \"turbo\"]}, \"steps\": []}",
         "$.host.features[1]", "unknown feature \"turbo\""},
        {"step not an object", WithSteps("\"save\""), "$.steps[1]", "must be an object"},
        {"step without do", WithSteps("{\"context\": \"x\"}"), "$.steps[1].do", "missing"},
        {"unknown step", WithSteps("{\"do\": \"contxt\", \"context\": \"x\"}"), "$.steps[1].do",
         "unknown step \"contxt\""},
        {"missing field", WithSteps("{\"do\": \"context\"}"), "$.steps[1].context", "missing"},
        {"mistyped field", WithSteps("{\"do\": \"is-valid\", \"smid\": 3}"), "$.steps[1].smid",
         "must be a string, not a number"},
        {"unknown field", WithSteps("{\"do\": \"event\", \"smid\": \"a\", \"name\": \"b\", \"smdi\": \"a\"}"),
         "$.steps[1].smdi", "unknown field"},
        {"mistyped flag", WithSteps("{\"do\": \"set-invalidate-experience\", \"value\": 1}"),
         "$.steps[1].value", "must be true or false"},
        {"response without a source", WithSteps("{\"do\": \"response\"}"), "$.steps[1]", "exactly one of"},
        {"response with two sources", WithSteps("{\"do\": \"response\", \"text\": \"{}\", \"inline\": {}}"),
         "$.steps[1]", "exactly one of"},
        {"missing response file", WithSteps("{\"do\": \"response\", \"file\": \"nowhere.json\"}"),
         "$.steps[1].file", "cannot read"},
        {"list with a number", WithSteps("{\"do\": \"list\", \"smids\": [\"a\", 2]}"), "$.steps[1].smids[1]",
         "must be a string"},
        {"download with half its fields", WithSteps("{\"do\": \"download-complete\", \"href\": \"u\"}"),
         "$.steps[1].localPath", "missing"},
    };
    for (const BadScenario& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = Write("scenario.json", row.text);
        const Invocation result = Expsim({"run", "--no-color", file});
        EXPECT_EQ(result.status, kExitBadInput);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // The place must follow the file name directly, so a path that merely turns up later in
        // the message does not satisfy the row.
        EXPECT_THAT(result.err, HasSubstr("expsim: " + file + ": " + row.place));
        EXPECT_THAT(result.err, HasSubstr(row.reason));
    }
}

// Nesting that would exhaust the stack: a scenario is read as deep as it can hold what the
// library reads, and refused past that with the place; a response file or text that is deeper
// still is the library's to refuse.
TEST_F(CommandLineTest, NestingPastWhatTheLibraryReadsIsRefusedWithItsPlaceNeverACrash) {
    // The brackets balance, so the text is well-formed JSON and its depth alone is at fault.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string prefix = "{\"steps\": [{\"do\": \"response\", \"inline\": ";
    // The second text puts the nesting in a list step, one object further down: the depth error
    // has to come whatever kind of step holds the value.
    for (const std::string& step :
         {prefix + deep + "}]}", "{\"steps\": [{\"do\": \"list\", \"inline\": {\"a\": " + deep + "}}]}"}) {
        const std::string file = Write("deep.json", step);
        ASSERT_GT(file.size(), 0u);
        const Invocation result = Expsim({"run", file});
        EXPECT_EQ(result.status, kExitBadInput);
        EXPECT_EQ(result.out, "");
        EXPECT_THAT(result.err, HasSubstr(": line 1, column "));
        EXPECT_THAT(result.err, HasSubstr("nested deeper than 504 levels"));
        // The failure message is cut to 400 characters, since an error that quoted its input could
        // run to 200000 brackets.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err.substr(0, 400);
    }
    // As deep as the library reads is fine inline; the library itself refuses one level more.
    const std::string deepest = std::string(500, '[') + std::string(500, ']');
    // This sits exactly on the limit of 504: the scenario object, the steps array and the step
    // make 3 levels, the object holding "a" is the fourth, and the arrays add 500. One more
    // bracket pair would be refused while the scenario is read.
    const std::string inlined = Write("deepest.json", prefix + "{\"a\": " + deepest + "}}]}");
    Invocation result = Expsim({"run", "--no-color", inlined});
    EXPECT_EQ(result.status, kExitClean) << result.err;

    Write("responses/deep.json", deep);
    // The raw string ends just after the quote that opens the value of "text", and the literal
    // behind deep closes it. The brackets need no escaping inside a JSON string, and to the
    // scenario's reader they are plain characters that add no depth.
    const std::string file = Write("file.json", WithSteps(
                                                    R"({"do": "response", "file": "responses/deep.json"},
        {"do": "response", "text": ")" + deep + "\"}"));
    result = Expsim({"run", "--no-color", file});
    // A response the library refuses is a result of the replay and not bad input: these steps have
    // no "expect" to contradict it, so the run stays clean.
    EXPECT_EQ(result.status, kExitClean) << result.err;
    // The transcript numbers steps from 1, while paths count from 0: $.steps[1], the response from
    // the file, is printed as [ 2], and the one from the text as [ 3].
    EXPECT_THAT(result.out, HasSubstr("[ 2] result   HandleExpResponse -> Failure"));
    EXPECT_THAT(result.out, HasSubstr("[ 3] result   HandleExpResponse -> Failure"));
}

// The library takes bytes that are no UTF-8 in and hands them on unchanged: run and test replay
// that, from response files and from the scenario itself.
TEST_F(CommandLineTest, TextsThatAreNoUtf8AreReplayedAsTheLibraryTakesThem) {
    // The bytes e9 and e0 stand alone here, each followed by an ASCII character, which UTF-8 does
    // not allow. WriteFile opens the file in binary mode, so they reach the disk as written.
    Write("responses/latin1.json",
          "{\"SM_ID\": \"caf\xe9\", \"SM_Version\": 1, \"SM_Type\": 0, \"AGE\": [\"home\"],\n"
          " \"AG\": {\"t\": {\"text\": \"d\xe9j\xe0 vu\"}}, \"EventActionMap\": {\"sm_end\": [\"t\"]}}");
    // The same bytes take both ways in, by a response file and by the scenario's own text. "home"
    // is the sole context of the first response, so setting it ends that experience and delivers
    // the action t; its text must then equal the expected one byte for byte. The last step looks
    // the SMID up by its raw bytes.
    const std::string scenario =
        Write("s.json",
              "{\"steps\": [{\"do\": \"response\", \"file\": \"responses/latin1.json\","
              " \"expect\": {\"result\": \"Success\"}},\n"
              " {\"do\": \"response\", \"inline\": {\"SM_ID\": \"x\xff\", \"SM_Version\": 1,"
              " \"AG\": {}, \"EventActionMap\": {}, \"SM_Type\": 1},"
              " \"expect\": {\"result\": \"Success\"}},\n"
              " {\"do\": \"context\", \"context\": \"home\","
              " \"expect\": {\"actions\": [{\"text\": \"d\xe9j\xe0 vu\"}]}},\n"
              " {\"do\": \"is-valid\", \"smid\": \"caf\xe9\", \"expect\": {\"result\": true}}]}");
    const Invocation run = Expsim({"run", "--no-color", scenario});
    EXPECT_EQ(run.status, kExitClean) << run.err;
    // Looks for the raw byte in the transcript, so replacing or escaping it on the way out would
    // fail here.
    EXPECT_THAT(run.out, HasSubstr("Data read for SMIDcaf\xe9\n"));
    EXPECT_THAT(run.out, HasSubstr("Data read for SMIDx\xff\n"));
    // One success for the file and one for the inline response; a plain substring check would be
    // content with either.
    EXPECT_EQ(Count(run.out, "HandleExpResponse -> Success"), 2u) << run.out;
    // The second pass goes through the test command, whose verdict rests on the "expect" entries.
    // The output is compared whole, so a passing scenario prints its path and the tally and
    // nothing else.
    const Invocation test = Expsim({"test", scenario});
    EXPECT_EQ(test.status, kExitClean) << test.out;
    EXPECT_EQ(test.out, "PASS " + scenario + "\n1 passed, 0 failed\n");
}

TEST_F(CommandLineTest, MissingScenarioIsBadInput) {
    // The path is put together by hand, because Write would create the file.
    const std::string file = (folder_.path() / "absent.json").string();
    const Invocation result = Expsim({"run", file});
    EXPECT_EQ(result.status, kExitBadInput);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, HasSubstr("expsim: " + file + ": cannot read"));
}

TEST_F(CommandLineTest, ResponseFileThatIsNotJsonIsNamedWithItsLineAndColumn) {
    const std::string response = Write("responses/r.json", "{\n  \"SM_ID\": \"a\"\n  \"SM_Version\": 1}");
    const std::string scenario =
        Write("s.json", WithSteps(R"({"do": "response", "file": "responses/r.json"})"));
    const Invocation result = Expsim({"run", scenario});
    EXPECT_EQ(result.status, kExitBadInput);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, HasSubstr("expsim: " + response + ": line 3, column 14: not JSON"));
    // The error starts with the file that has to be mended, here the response, and then says which
    // step of which scenario named it.
    EXPECT_THAT(result.err, HasSubstr("named by " + scenario + " at $.steps[1].file"));
}

TEST_F(CommandLineTest, ResponseFilesAreFoundBesideTheScenario) {
    Write("responses/a.json",
          R"({"SM_ID": "a", "SM_Version": 1, "SM_Type": 0, "AG": {}, "EventActionMap": {}})");
    // The step names its file relative to the scenario's folder, so the replay must not depend on
    // the directory the process was started in.
    const std::string scenario =
        Write("scenario.json", R"({"steps": [{"do": "response", "file": "responses/a.json"}]})");
    const Invocation result = Expsim({"run", "--no-color", scenario});
    EXPECT_EQ(result.status, kExitClean) << result.err;
    EXPECT_THAT(result.out, HasSubstr("Data read for SMIDa"));
    EXPECT_THAT(result.out, HasSubstr("HandleExpResponse -> Success"));
}

TEST_F(CommandLineTest, EveryCommandHasHelp) {
    for (const char* command : {"run", "lint", "graph"}) {
        SCOPED_TRACE(command);
        // Help that was asked for is no error: it goes to the output stream with a clean status,
        // and no file argument is demanded first.
        const Invocation result = Expsim({command, "--help"});
        EXPECT_EQ(result.status, kExitClean);
        EXPECT_THAT(result.out, HasSubstr(command));
        EXPECT_THAT(result.out, HasSubstr("--help"));
    }
    const Invocation top = Expsim({"--help"});
    EXPECT_EQ(top.status, kExitClean);
    EXPECT_THAT(top.out, HasSubstr("Exit status"));
}

TEST_F(CommandLineTest, VersionNamesTheLibrary) {
    const Invocation result = Expsim({"--version"});
    EXPECT_EQ(result.status, kExitClean);
    // MatchesRegex has to match the whole output, so this also fixes the single line and its
    // newline. The digits stay open, and a new version number needs no change here.
    EXPECT_THAT(result.out, ::testing::MatchesRegex("expsim [0-9]+\\.[0-9]+\\.[0-9]+ \\(experimentation "
                                                    "library [0-9.]+\\)\n"));
}

TEST_F(CommandLineTest, UsageErrorsSayWhatIsWrongWithStatusTwo) {
    // This scenario is sound, so in the rows that use it the arguments alone are at fault.
    const std::string scenario = Write("s.json", WithSteps("{\"do\": \"save\"}"));
    // Has an SM_ID and no steps, which is enough for run, test and report to recognise a response
    // and say so, where a bare {} is told that $.steps is missing.
    const std::string response = Write("response.json", R"({"SM_ID": "a", "SM_Version": 1, "AG": {}})");
    const std::string aFile = Write("plain.txt", "not a folder");
    // The parent folder is left out on purpose: opening a file there for writing must fail.
    const std::string nowhere = (folder_.path() / "no-such-folder" / "out").string();
    // The rows have no name of their own; the argument list, printed by SCOPED_TRACE, identifies a
    // failing one. An empty list stands for typing expsim alone.
    const struct {
        std::vector<std::string> arguments;
        std::string message;  // a part of the one line on the error stream
    } rows[] = {
        {{}, "expsim: a command is required: run, lint, test, report or graph"},
        {{"frobnicate"},
         "expsim: unknown command \"frobnicate\"; the commands are run, lint, test, report or graph"},
        {{"tset", scenario}, "unknown command \"tset\" (did you mean \"test\"?)"},
        {{"lnit", response}, "(did you mean \"lint\"?)"},
        {{"--version", "extra"}, "extra"},
        {{"--version", "run", scenario}, "expsim: --version takes no other argument"},
        {{"run"}, "SCENARIO is required"},
        {{"run", "--fast", scenario}, "--fast"},
        {{"run", scenario, "extra.json"}, "extra.json"},
        {{"graph", "a.json", "b.json"}, "b.json"},
        {{"lint"}, "RESPONSE is required"},
        {{"lint", "--now", "tomorrow", response}, "--now: must be a UTC time such as 2030-01-31T12:00:00"},
        {{"run", response},
         response + ": an experience response, not a scenario: lint it with \"expsim lint\""},
        {{"test", response}, response + ": an experience response, not a scenario"},
        {{"report", response}, response + ": an experience response, not a scenario"},
        {{"report", scenario, "-o", nowhere},
         nowhere + ": cannot write the report: No such file or directory"},
        {{"report", scenario, "-o", folder_.path().string()}, ": cannot write the report: it is a folder"},
        {{"test", "--junit", nowhere, scenario},
         nowhere + ": cannot write the JUnit XML: No such file or directory"},
        {{"run", "--db", aFile, scenario}, aFile + ": cannot use as the database folder: "},
        {{"run", folder_.path().string()}, folder_.path().string() + ": cannot read: it is a folder"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.arguments));
        const Invocation result = Expsim(row.arguments);
        EXPECT_EQ(result.status, kExitBadInput);
        // Usage errors belong on the error stream alone, so that output sent to a file or a pipe
        // does not pick them up.
        EXPECT_EQ(result.out, "");
        EXPECT_THAT(result.err, HasSubstr(row.message));
    }
    // Nothing was written where a page or a JUnit file could not go.
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "no-such-folder"));
}

TEST_F(CommandLineTest, LintExitStatusFollowsTheWorstFinding) {
    // The three files differ in one respect each: clean.json has no finding, warned.json maps
    // sm_end to an action that "AG" lacks, and refused.json has version 2. The last also has its
    // own SMID and context, so that linting it beside clean.json adds no finding about the pair.
    const std::string clean =
        Write("clean.json", R"({"SM_ID": "a", "SM_Version": 1, "SM_Type": 0, "AGE": ["x"],
        "AG": {"t": {}}, "EventActionMap": {"sm_end": ["t"]}})");
    const std::string warned =
        Write("warned.json", R"({"SM_ID": "a", "SM_Version": 1, "SM_Type": 0, "AGE": ["x"],
        "AG": {}, "EventActionMap": {"sm_end": ["t"]}})");
    const std::string refused =
        Write("refused.json", R"({"SM_ID": "b", "SM_Version": 2, "SM_Type": 0, "AGE": ["y"],
        "AG": {"t": {}}, "EventActionMap": {"sm_end": ["t"]}})");

    Invocation result = Expsim({"lint", clean});
    EXPECT_EQ(result.status, kExitClean);
    EXPECT_EQ(result.out, clean + ": clean\n");
    result = Expsim({"lint", warned});
    EXPECT_EQ(result.status, kExitWarnings);
    EXPECT_EQ(result.out, warned +
                              ":2:49: warning: $.EventActionMap.sm_end[0]: \"t\" is not an action in "
                              "\"AG\": it is delivered as null [unknown-action]\n");
    // The faulty file comes first and the clean one last, so a status taken from the last file
    // alone would show up.
    result = Expsim({"lint", refused, clean});
    EXPECT_EQ(result.status, kExitBadInput);
    // Column 30 is where the value 2 starts, not its key, which starts at column 16.
    EXPECT_THAT(result.out, HasSubstr(refused + ":1:30: error: $.SM_Version: version 2, not 1"));
}

TEST_F(CommandLineTest, LintReportsAnUnreadableFileAndGoesOnWithTheOthers) {
    const std::string clean =
        Write("clean.json", R"({"SM_ID": "a", "SM_Version": 1, "SM_Type": 0, "AGE": ["x"],
        "AG": {"t": {}}, "EventActionMap": {"sm_end": ["t"]}})");
    const std::string absent = (folder_.path() / "absent.json").string();
    const std::string folder = folder_.path().string();
    // The two paths fail in different ways, one for want of a file and one for being a folder, and
    // the clean file comes after both to show that neither stops the run.
    const Invocation result = Expsim({"lint", absent, folder, clean});
    EXPECT_EQ(result.status, kExitBadInput);
    // Lint treats an unreadable file as a finding, so it goes to the output with the others, in
    // the order of the arguments. With no text to point into, its place is 1:1 and the path $.
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, absent + ":1:1: error: $: cannot read: No such file or directory [unreadable]\n" +
                              folder + ":1:1: error: $: cannot read: it is a folder [unreadable]\n" + clean +
                              ": clean\n");
}

TEST_F(CommandLineTest, LintJsonGivesOneObjectPerFindingAndOneForACleanFile) {
    const std::string file = Write("r.json", R"({"SM_ID": 1, "SM_Version": 1, "SM_Type": 0, "AG": {},
        "EventActionMap": {}, "AGE": ["x"]})");
    const std::string clean =
        Write("clean.json", R"({"SM_ID": "a", "SM_Version": 1, "SM_Type": 0, "AGE": ["x"],
        "AG": {"t": {}}, "EventActionMap": {"sm_end": ["t"]}})");
    const Invocation result = Expsim({"lint", "--json", file, clean});
    EXPECT_EQ(result.status, kExitBadInput);
    std::istringstream lines(result.out);
    std::vector<nlohmann::json> findings;
    // Each line has to parse by itself; an object spread over several lines would make parse throw
    // and fail the test.
    for (std::string line; std::getline(lines, line);)
        findings.push_back(nlohmann::json::parse(line));
    // Two findings for r.json and one object for clean.json. The assertion stops the test here,
    // before the indexing below could run past the end.
    ASSERT_EQ(findings.size(), 3u) << result.out;
    // The whole object is compared, so an added key fails too. The message is taken from the
    // finding itself, which leaves its wording free. Column 11 is where the value of SM_ID starts.
    EXPECT_EQ(findings[0], (nlohmann::json{{"file", file},
                                           {"line", 1},
                                           {"column", 11},
                                           {"severity", "error"},
                                           {"path", "$.SM_ID"},
                                           {"code", "sm-id"},
                                           {"message", findings[0]["message"]}}));
    EXPECT_EQ(findings[1]["code"], "no-sm-end");
    // The empty EventActionMap is on the raw string's second line.
    EXPECT_EQ(findings[1]["line"], 2);
    // A clean file's object has no line, column or code, so a reader of this output has to look at
    // the severity first.
    EXPECT_EQ(findings[2], (nlohmann::json{{"file", clean}, {"severity", "clean"}}));
}

TEST_F(CommandLineTest, LintSaysWhenItIsHandedAScenario) {
    // Uses the scenario in the examples folder, so the 13:3 expected below depends on that file's
    // layout and may move when its opening lines are edited.
    const std::string scenario = (testing::ExamplesFolder() / "onboarding" / "scenario.json").string();
    const Invocation result = Expsim({"lint", scenario});
    EXPECT_EQ(result.status, kExitBadInput);
    EXPECT_THAT(result.out, ::testing::StartsWith(scenario + ":13:3: error: $: an expsim scenario, not an "
                                                             "experience response"));
    EXPECT_THAT(result.out, HasSubstr("[scenario-file]\n"));
    // One finding is all: the scenario is not also judged field by field as a poor response.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
}

TEST_F(CommandLineTest, LintJudgesExpiryAsOfNow) {
    const std::string file = Write("r.json", R"({"SM_ID": "a", "SM_Version": 1, "SM_Type": 0, "AGE": ["x"],
        "AG": {"t": {}}, "EventActionMap": {"sm_end": ["t"]}, "Expiry": "2040-01-01T00:00:00"})");
    // The time is given by --now, so the result does not change with the clock. One second before
    // the expiry the file is clean, and five seconds after it there is a warning, not an error.
    EXPECT_EQ(Expsim({"lint", "--now", "2039-12-31T23:59:59", file}).status, kExitClean);
    EXPECT_EQ(Expsim({"lint", "--now", "2040-01-01T00:00:05", file}).status, kExitWarnings);
}

TEST_F(CommandLineTest, GraphRefusesWhatTheLibraryRefuses) {
    const std::string notJson = Write("bad.json", "{\n  \"SM_ID\": \"a\",,\n}");
    Invocation result = Expsim({"graph", notJson});
    EXPECT_EQ(result.status, kExitBadInput);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, HasSubstr(notJson + ": line 2, column 16: not JSON"));

    const std::string refused =
        Write("refused.json", R"({"SM_ID": "a", "SM_Version": 1, "AG": {}, "EventActionMap": {}})");
    result = Expsim({"graph", refused});
    EXPECT_EQ(result.status, kExitBadInput);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, HasSubstr(refused + ": $.SM_Type: missing"));

    // The accepted case closes the test, so that a graph command refusing everything could not
    // pass.
    result =
        Expsim({"graph", (testing::ExamplesFolder() / "onboarding/responses/onboarding-tour.json").string()});
    EXPECT_EQ(result.status, kExitClean) << result.err;
    EXPECT_THAT(result.out, HasSubstr("digraph \"onboarding-tour\" {"));
}

TEST_F(CommandLineTest, ColourOnlyOnATerminalAndNeverInJson) {
    const std::string scenario = Write("s.json", WithSteps("{\"do\": \"save\"}"));
    const auto hasColour = [](const Invocation& result) {
        // ESC followed by [ opens a terminal colour sequence; finding one anywhere counts as
        // colour.
        return result.out.find("\x1b[") != std::string::npos;
    };
    // A set NO_COLOR conventionally asks programs for plain output, so colour can be expected only
    // without it. The checks that expect none hold either way.
    if (std::getenv("NO_COLOR") == nullptr) {
        EXPECT_TRUE(hasColour(Expsim({"run", scenario}, true)));
    }
    // Terminal is true here and for --json, so it has to be the option that turns the colour off;
    // the line between them tests the plain pipe.
    EXPECT_FALSE(hasColour(Expsim({"run", "--no-color", scenario}, true)));
    EXPECT_FALSE(hasColour(Expsim({"run", scenario}, false)));
    EXPECT_FALSE(hasColour(Expsim({"run", "--json", scenario}, true)));
}

// Takes the first limit characters, then fails every write.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::size_t limit) : left_(limit) {}

protected:
    // The class sets up no buffer area, so each character written arrives here one at a time and
    // left_ counts them exactly. Returning eof makes the stream set badbit.
    int overflow(int c) override {
        if (left_ == 0) return traits_type::eof();
        --left_;
        return c;
    }

private:
    std::size_t left_;
};

TEST_F(CommandLineTest, AnExceptionOutOfTheLibraryIsExitStatusThree) {
    const std::string scenario = Write("s.json", WithSteps("{\"do\": \"save\"}"));
    // The host's first call (the "InitExp" command) fails while the SDK is being constructed; the
    // library lets a host's exception through, and it must not get past the command line.
    const std::string transcript = Expsim({"run", "--no-color", scenario}).out;
    // "[ 0] " is 5 characters, so the buffer takes everything up to and including it and fails on
    // the c of "command". Both runs need the same arguments and no terminal, or the offset would
    // not fit the second.
    FailingBuffer buffer(transcript.find("[ 0] command") + 5);
    std::ostream out(&buffer);
    // Without this the stream would only record the failure and the run would go on; with it the
    // failed write throws std::ios_base::failure from within the host's call.
    out.exceptions(std::ios::badbit);
    std::ostringstream err;
    const std::vector<const char*> argv{"expsim", "run", "--no-color", scenario.c_str()};
    EXPECT_EQ(RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, false), kExitLibraryFault);
    const std::string message = err.str();
    EXPECT_THAT(message, HasSubstr("expsim: an exception left the library"));
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

}  // namespace
}  // namespace expsim
