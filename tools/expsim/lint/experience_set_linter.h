// Linting several experience responses together: each on its own, and then the traps that only
// appear when the library holds them all at once.
#ifndef EXPSIM_LINT_EXPERIENCE_SET_LINTER_H
#define EXPSIM_LINT_EXPERIENCE_SET_LINTER_H

#include <optional>
#include <string>
#include <vector>

#include "lint/lint_finding.h"

namespace expsim {

struct LintInput {
    // How the findings name the file.
    std::string name;
    // Its bytes, or nothing when it could not be read (unreadable says why).
    std::optional<std::string> text;
    std::string unreadable;
};

// The findings of each input, in the order given (see LintResponse), with those of the set added
// to the responses that the library would take in:
// - duplicate-smid (error): a later input with the SMID of an earlier one; the library takes in
//   the first response handed to it, and the later one only replaces its stored text.
// - context-taken (warning): a context of an experience that is the last context of another whose
//   SMID sorts before it; offered the context, the machines are tried in SMID order and the first
//   that ends takes it, so the later experience is not offered it whenever the earlier one awaits
//   it too.
std::vector<std::vector<Finding>> LintExperienceSet(const std::vector<LintInput>& inputs,
                                                    const std::string& nowUtc);

}  // namespace expsim

#endif  // EXPSIM_LINT_EXPERIENCE_SET_LINTER_H
