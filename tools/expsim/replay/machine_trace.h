// Working out, from the library's descriptions before and after a step, how each state machine
// moved: the library reports where machines stand, not how they got there.
#ifndef EXPSIM_REPLAY_MACHINE_TRACE_H
#define EXPSIM_REPLAY_MACHINE_TRACE_H

#include <optional>
#include <string>
#include <vector>

#include "replay/trace_line.h"

namespace expsim {

// Where one experience's machine stands, as DescribeExperience tells it.
struct MachineState {
    std::string smid;
    std::vector<std::string> contexts;
    std::size_t next = 0;
    int smType = 0;
};

// The machines of a DescribeExperience("") text, in its order (ascending SMID); experiences
// without a machine are left out.
std::vector<MachineState> ReadMachines(const std::string& descriptions);

// The changes between before and after. context is the context the step offered, when it was a
// SetContext that the library processed: the machines are then walked as the library walks them
// (ascending SMID, each offered the context until the first ends), which tells an end from a
// reset and names the machines whose awaited context another one took. Where that walk does not
// arrive at after, or for any other step, the changes are read off the two states alone.
std::vector<TraceLine> TraceChanges(const std::vector<MachineState>& before,
                                    const std::vector<MachineState>& after,
                                    const std::optional<std::string>& context);

}  // namespace expsim

#endif  // EXPSIM_REPLAY_MACHINE_TRACE_H
