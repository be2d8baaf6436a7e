// The page's session, in-process on a real SQLite file: the same transcript whether the steps run
// in one go, one at a time as the author takes them, or across a page reload that resumes on the
// kept database.
#include "playground_session.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/input_error.h"
#include "replay/database_folder.h"

namespace playground {
namespace {

using nlohmann::json;

const std::filesystem::path kExamples = std::filesystem::path(PLAYGROUND_SOURCE_DIR) / "examples";

std::string Read(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// A copy of the onboarding example whose scenario holds the first `steps` of its steps.
class OnboardingCopy {
public:
    OnboardingCopy() : folder_(expsim::DatabaseFolder::Fresh()) {
        std::filesystem::create_directories(folder_.path() / "responses");
        std::ofstream(folder_.path() / "responses/onboarding-tour.json", std::ios::binary)
            << Read(kExamples / "onboarding/responses/onboarding-tour.json");
        std::filesystem::create_directories(folder_.path() / "db");
    }

    std::string Keep(std::size_t steps) const {
        json scenario = json::parse(Read(kExamples / "onboarding/scenario.json"));
        scenario["steps"].erase(scenario["steps"].begin() + static_cast<std::ptrdiff_t>(steps),
                                scenario["steps"].end());
        std::ofstream(folder_.path() / "scenario.json") << scenario.dump(2);
        return (folder_.path() / "scenario.json").string();
    }

    std::string database() const { return (folder_.path() / "db").string(); }

    // The transcript with the database folder written <db>, as the golden one has it.
    std::string Normalised(std::string text) const {
        const std::string folder = database();
        for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at + 4))
            text.replace(at, folder.size(), "<db>");
        return text;
    }

private:
    expsim::DatabaseFolder folder_;
};

// A scenario of its own steps in a fresh folder, with the host's defaults (persistence on).
class OwnScenario {
public:
    OwnScenario() : folder_(expsim::DatabaseFolder::Fresh()) {
        std::filesystem::create_directories(folder_.path() / "db");
    }

    // The scenario file holding steps, each a JSON object's text (bytes as they are).
    std::string Keep(const std::vector<std::string>& steps) const {
        std::string text = "{\"steps\": [";
        for (std::size_t i = 0; i < steps.size(); ++i)
            text += (i == 0 ? "" : ",\n") + steps[i];
        std::ofstream(folder_.path() / "scenario.json", std::ios::binary) << text << "]}";
        return (folder_.path() / "scenario.json").string();
    }

    std::string database() const { return (folder_.path() / "db").string(); }

private:
    expsim::DatabaseFolder folder_;
};

// A response step for smid whose map has the one event, refused by the library when
// version is not 1.
std::string TipResponse(const std::string& event, int version = 1, const std::string& smid = "tip") {
    return R"({"do": "response", "inline": {"SM_ID": ")" + smid + R"(", "SM_Version": )" +
           std::to_string(version) +
           R"(, "SM_Type": 0, "AGE": ["saved"], "AG": {"show": {}}, "EventActionMap": {")" + event +
           R"(": ["show"]}}})";
}

// The drawing of the one experience in the session's answer.
std::string DrawnMachine(const PlaygroundSession& session, const Progress& progress) {
    const json answer = json::parse(session.Answer(progress));
    if (answer["machines"].size() != 1) return "no single machine: " + answer["machines"].dump();
    return answer["machines"][0]["svg"].get<std::string>();
}

const std::string kName = "examples/onboarding/scenario.json";
constexpr std::size_t kSteps = 13;
constexpr std::size_t kBeforeRestart = 8;  // step 9 restarts the SDK

TEST(PlaygroundSessionTest, AllAtOnceOrStepByStepPrintsTheGoldenTranscript) {
    const std::string golden = Read(kExamples / "onboarding/expected-transcript.txt");
    {
        OnboardingCopy copy;
        Progress progress;
        PlaygroundSession session(copy.Keep(kSteps), kName, copy.database(), true, 0, true, progress);
        EXPECT_EQ(copy.Normalised(progress.transcript), golden);
        EXPECT_EQ(progress.steps.size(), kSteps + 1) << "each step and the start are settled";
    }
    OnboardingCopy copy;
    Progress progress;
    PlaygroundSession session(copy.Keep(0), kName, copy.database(), true, 0, false, progress);
    std::string transcript = progress.transcript;
    for (std::size_t steps = 1; steps <= kSteps; ++steps) {
        copy.Keep(steps);
        session.Advance(progress);
        ASSERT_EQ(progress.steps.size(), 1u);
        EXPECT_EQ(progress.steps[0], steps);
        transcript += progress.transcript;
    }
    EXPECT_EQ(copy.Normalised(transcript), golden);
    const json answer = json::parse(session.Answer(progress));
    EXPECT_EQ(answer["steps"], json::array({kSteps}));
    ASSERT_EQ(answer["settled"].size(), 1u);
    EXPECT_EQ(answer["settled"][0]["smid"], "onboarding-tour");
    ASSERT_EQ(answer["machines"].size(), 1u);
    EXPECT_EQ(answer["machines"][0]["smid"], "onboarding-tour");
    EXPECT_EQ(answer["machines"][0]["svg"].get<std::string>().rfind("<svg", 0), 0u);
}

// A reloaded page constructs the SDK again on the database it kept: the session goes on without
// its heading and start, its next step being the restart.
TEST(PlaygroundSessionTest, AResumedSessionGoesOnFromTheKeptDatabase) {
    OnboardingCopy copy;
    std::string transcript;
    {
        Progress progress;
        PlaygroundSession before(copy.Keep(kBeforeRestart), kName, copy.database(), true, 0, true, progress);
        transcript = progress.transcript;
    }
    Progress progress;
    PlaygroundSession after(copy.Keep(kSteps), kName, copy.database(), false, kBeforeRestart, true, progress);
    EXPECT_EQ(progress.steps.size(), kSteps - kBeforeRestart);
    EXPECT_EQ(copy.Normalised(transcript + progress.transcript),
              Read(kExamples / "onboarding/expected-transcript.txt"));
}

TEST(PlaygroundSessionTest, AScenarioThatCannotBeReadRunsNothing) {
    OnboardingCopy copy;
    Progress progress;
    PlaygroundSession session(copy.Keep(1), kName, copy.database(), true, 0, true, progress);
    std::ofstream(copy.Keep(1), std::ios::app) << "not JSON";
    EXPECT_THROW(session.Advance(progress), expsim::InputError);
    copy.Keep(2);
    session.Advance(progress);
    ASSERT_EQ(progress.steps.size(), 1u) << "the next good reading runs the step it adds";
    EXPECT_EQ(progress.steps[0], 2u);
}

// The drawing follows the definition the library runs: a refused text leaves no mark, a later text
// of a known experience waits in the store for the next start.
TEST(PlaygroundSessionTest, TheDrawnEventsAreThoseOfTheTextTheLibraryRuns) {
    OwnScenario own;
    std::vector<std::string> steps = {TipResponse("refused-event", 2), TipResponse("taken-event")};
    Progress progress;
    PlaygroundSession session(own.Keep(steps), "own", own.database(), true, 0, true, progress);
    EXPECT_NE(DrawnMachine(session, progress).find("taken-event"), std::string::npos);
    EXPECT_EQ(DrawnMachine(session, progress).find("refused-event"), std::string::npos);

    steps.push_back(TipResponse("later-event"));
    own.Keep(steps);
    session.Advance(progress);
    EXPECT_NE(DrawnMachine(session, progress).find("taken-event"), std::string::npos)
        << "the running definition stays the first taken in";

    steps.push_back(R"({"do": "restart"})");
    own.Keep(steps);
    session.Advance(progress);
    EXPECT_NE(DrawnMachine(session, progress).find("later-event"), std::string::npos)
        << "the restarted library runs the stored text";
    EXPECT_EQ(DrawnMachine(session, progress).find("taken-event"), std::string::npos);
}

// The library passes an SMID's bytes through as they are: its description is still read, and the
// page is given it as UTF-8, the stray byte shown as U+FFFD.
TEST(PlaygroundSessionTest, AnSmidThatIsNoUtf8IsDescribedAndDrawn) {
    OwnScenario own;
    Progress progress;
    PlaygroundSession session(own.Keep({TipResponse("taken-event", 1, "tip\xff")}), "own", own.database(),
                              true, 0, true, progress);
    const json answer = json::parse(session.Answer(progress));
    ASSERT_EQ(answer["settled"].size(), 1u) << answer["settled"];
    EXPECT_EQ(answer["settled"][0]["smid"], "tip\xef\xbf\xbd");
    ASSERT_EQ(answer["machines"].size(), 1u);
    EXPECT_EQ(answer["machines"][0]["smid"], "tip\xef\xbf\xbd");
    EXPECT_NE(answer["machines"][0]["svg"].get<std::string>().find("taken-event"), std::string::npos);
}

}  // namespace
}  // namespace playground
