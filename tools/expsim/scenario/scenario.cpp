/*
 * Excludes the two queries by name, so any other kind counts as changing.
 */
#include "scenario/scenario.h"

namespace expsim {

bool ChangesExperiences(StepKind kind) {
    return kind != StepKind::kIsValid && kind != StepKind::kDescribe;
}

}  // namespace expsim
