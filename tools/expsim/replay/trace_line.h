// One change of one state machine on a step, as run --trace shows it.
#ifndef EXPSIM_REPLAY_TRACE_LINE_H
#define EXPSIM_REPLAY_TRACE_LINE_H

#include <cstddef>
#include <string>

namespace expsim {

enum class MachineChange {
    kAdvanced,  // "tour 1→2": the awaited context came
    kReset,     // "tour reset to 0": another context sent it back (SM_Type 0), or a restart did
    kEnded,     // "tour ended": its last context came; it starts again from 0
    kTaken,     // "tour: \"checkout\" taken by a-sale (ended first)": it awaited the context, but a
                // machine before it in SMID order ended on it, and the context went no further
    kStarted,   // "tour starts at 0": a new machine
    kGone,      // "tour gone": a restart did not load it again
};

struct TraceLine {
    std::string smid;
    MachineChange change = MachineChange::kAdvanced;
    // The index of the awaited context before and after the step.
    std::size_t from = 0;
    std::size_t to = 0;
    // kTaken: the context and the experience whose machine ended on it.
    std::string context;
    std::string by;

    // The line as the transcript prints it.
    std::string Text() const;
    // "advanced", "reset", "ended", "taken", "started" or "gone".
    const char* ChangeName() const;
};

}  // namespace expsim

#endif  // EXPSIM_REPLAY_TRACE_LINE_H
