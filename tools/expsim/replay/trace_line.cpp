/*
 * Gives each MachineChange its printed line and its short name. Beyond smid, an advance reads both
 * indexes, a reset or start only to, and a taken context reads context and by; the other changes
 * need nothing more.
 */
#include "replay/trace_line.h"

#include "json/json_text.h"

namespace expsim {

std::string TraceLine::Text() const {
    switch (change) {
        case MachineChange::kAdvanced:
            return smid + " " + std::to_string(from) + "\u2192" + std::to_string(to);
        case MachineChange::kReset:
            return smid + " reset to " + std::to_string(to);
        case MachineChange::kEnded:
            return smid + " ended";
        case MachineChange::kTaken:
            return smid + ": " + Quoted(context) + " taken by " + by + " (ended first)";
        case MachineChange::kStarted:
            return smid + " starts at " + std::to_string(to);
        case MachineChange::kGone:
            return smid + " gone";
    }
    // Reached only by a value outside the enumerators. Leaving out a default lets compilers that
    // check enum switches point at a missed case.
    return smid;
}

const char* TraceLine::ChangeName() const {
    switch (change) {
        case MachineChange::kAdvanced:
            return "advanced";
        case MachineChange::kReset:
            return "reset";
        case MachineChange::kEnded:
            return "ended";
        case MachineChange::kTaken:
            return "taken";
        case MachineChange::kStarted:
            return "started";
        case MachineChange::kGone:
            return "gone";
    }
    return "";
}

}  // namespace expsim
