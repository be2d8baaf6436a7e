// Reading a scenario file: the whole of it is checked, and every response file it names read,
// before any step runs.
#ifndef EXPSIM_SCENARIO_SCENARIO_READER_H
#define EXPSIM_SCENARIO_SCENARIO_READER_H

#include <filesystem>

#include "scenario/scenario.h"

namespace expsim {

// The scenario in the file. Response and list files are found relative to the scenario's folder.
// Throws InputError naming the file and the JSON path of the first fault: unreadable or non-JSON
// files, unknown steps, settings or fields, missing or mistyped fields.
Scenario LoadScenario(const std::filesystem::path& file);

}  // namespace expsim

#endif  // EXPSIM_SCENARIO_SCENARIO_READER_H
