// An experience's state machine drawn as a Graphviz graph.
#ifndef EXPSIM_REPORT_STATE_MACHINE_GRAPH_H
#define EXPSIM_REPORT_STATE_MACHINE_GRAPH_H

#include <string>

#include <nlohmann/json.hpp>

namespace expsim {

// DOT text of the machine the library builds from response: one node per expected context (the
// string elements of "AGE", in order) and one for the final state, an edge for each advance, the
// dashed edges back to the first state that "SM_Type" 0 takes on any other context, and the
// actions that "sm_init" (on the way in) and "sm_end" (at the final state) deliver.
// REQUIRES: response is an object whose "SM_Type" is a number.
std::string StateMachineDot(const nlohmann::json& response);

}  // namespace expsim

#endif  // EXPSIM_REPORT_STATE_MACHINE_GRAPH_H
