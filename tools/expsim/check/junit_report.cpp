/*
 * Builds the JUnit XML of a test run as one string. Counts are taken from the expectations before
 * any element is written, since they stand in the opening tags. Each expectation then becomes a
 * test case, closed at once when it passed and holding a failure element otherwise.
 */
#include "check/junit_report.h"

#include <algorithm>

#include "base/markup_text.h"

namespace expsim {

namespace {

// The value is escaped but the name is not, so name must be a plain attribute name. The leading
// space lets calls be chained straight after a tag.
std::string Attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + EscapeMarkup(value) + "\"";
}

std::size_t Failures(const ScenarioResults& scenario) {
    return static_cast<std::size_t>(
        std::count_if(scenario.expectations.begin(), scenario.expectations.end(),
                      [](const ExpectationResult& result) { return !result.passed; }));
}

}  // namespace

// A scenario without expectations has no failures and so passes.
bool ScenarioResults::Passed() const {
    return Failures(*this) == 0;
}

std::string JunitXml(const std::vector<ScenarioResults>& scenarios) {
    std::size_t tests = 0;
    std::size_t failures = 0;
    for (const ScenarioResults& scenario : scenarios) {
        tests += scenario.expectations.size();
        failures += Failures(scenario);
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += "<testsuites" + Attribute("name", "expsim test") + Attribute("tests", std::to_string(tests)) +
           Attribute("failures", std::to_string(failures)) + ">\n";
    for (const ScenarioResults& scenario : scenarios) {
        xml += "  <testsuite" + Attribute("name", scenario.file) +
               Attribute("tests", std::to_string(scenario.expectations.size())) +
               Attribute("failures", std::to_string(Failures(scenario))) + Attribute("errors", "0") + ">\n";
        for (const ExpectationResult& result : scenario.expectations) {
            // Gives names such as "step 6 context "share-dialog": actions"; the quotes are escaped
            // when the attribute is written.
            const std::string name =
                "step " + std::to_string(result.step) + " " + result.summary + ": " + result.member;
            xml += "    <testcase" + Attribute("classname", scenario.file) + Attribute("name", name);
            if (result.passed) {
                xml += "/>\n";
                continue;
            }
            // The body repeats the message and adds the step's note and the reasons, one per line.
            // It is gathered raw and escaped once below; escaping the parts as well would double
            // the entities.
            std::string text = result.message;
            if (!result.note.empty()) text += "\nstep note: " + result.note;
            for (const std::string& line : result.why)
                text += "\nwhy: " + line;
            xml += ">\n      <failure" + Attribute("message", result.message) +
                   Attribute("type", result.member) + ">" + EscapeMarkup(text) +
                   "</failure>\n    </testcase>\n";
        }
        xml += "  </testsuite>\n";
    }
    xml += "</testsuites>\n";
    return xml;
}

}  // namespace expsim
