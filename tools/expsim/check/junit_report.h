// The results of expsim test as JUnit XML, which CI systems read.
#ifndef EXPSIM_CHECK_JUNIT_REPORT_H
#define EXPSIM_CHECK_JUNIT_REPORT_H

#include <string>
#include <vector>

#include "check/expectations.h"

namespace expsim {

struct ScenarioResults {
    // The scenario file as it was named.
    std::string file;
    std::vector<ExpectationResult> expectations;

    bool Passed() const;
};

// One <testsuite> per scenario (named by its file) holding one <testcase> per expectation
// ("step 6 context \"share-dialog\": actions"), a failed one with a <failure> whose message is
// what was expected and what came and whose text adds why; every text escaped.
std::string JunitXml(const std::vector<ScenarioResults>& scenarios);

}  // namespace expsim

#endif  // EXPSIM_CHECK_JUNIT_REPORT_H
