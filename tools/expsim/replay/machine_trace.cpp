/*
 * Parses machine states out of JSON descriptions and derives what changed between two sets of
 * them. When a context was offered, a copy of the earlier states is walked to predict the result,
 * and that trace counts only if it lands on the later states. Otherwise the sets are compared by
 * smid, which tells less: neither the context nor a machine that took it can be named.
 */
#include "replay/machine_trace.h"

#include <map>

#include <nlohmann/json.hpp>

#include "json/json_reader.h"

namespace expsim {

namespace {

using nlohmann::json;

// The walk of one SetContext over the machines: the trace and the states it leaves.
std::vector<TraceLine> WalkContext(const std::string& context, std::vector<MachineState>& machines) {
    std::vector<TraceLine> lines;
    std::string ended;
    for (MachineState& machine : machines) {
        const std::size_t from = machine.next;
        // The bounds test comes first, so a machine with no contexts, or with next past their end,
        // awaits nothing.
        const bool awaited = from < machine.contexts.size() && machine.contexts[from] == context;
        // After one machine has ended, the later ones keep their positions. Those that awaited the
        // same context get a kTaken line naming the one that ended.
        if (!ended.empty()) {
            if (awaited) lines.push_back({machine.smid, MachineChange::kTaken, from, from, context, ended});
            continue;
        }
        if (awaited) {
            machine.next = from + 1;
            // With two contexts and next at 1, a match makes next 2, the size, so the machine has
            // ended and starts again at 0.
            if (machine.next == machine.contexts.size()) {
                machine.next = 0;
                ended = machine.smid;
                lines.push_back({machine.smid, MachineChange::kEnded, from, 0, context, ""});
            } else {
                lines.push_back({machine.smid, MachineChange::kAdvanced, from, machine.next, context, ""});
            }
        } else if (machine.smType == 0 && from != 0) {
            // Only smType 0 loses its progress on a context it did not await. At position 0 there
            // is nothing to lose and no line is written.
            machine.next = 0;
            lines.push_back({machine.smid, MachineChange::kReset, from, 0, context, ""});
        }
    }
    return lines;
}

// Compares by index, so both lists must hold the same machines in the same order.
bool SamePositions(const std::vector<MachineState>& a, const std::vector<MachineState>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].smid != b[i].smid || a[i].next != b[i].next || a[i].contexts != b[i].contexts) return false;
    }
    return true;
}

// A new smid or a changed context list counts as started. For the rest, a move from 1 to 2 is an
// advance and any other move, such as 2 to 0, is a reset, so an end also reads as a reset here.
std::vector<TraceLine> Differences(const std::vector<MachineState>& before,
                                   const std::vector<MachineState>& after) {
    std::map<std::string, const MachineState*> earlier;
    for (const MachineState& machine : before)
        earlier[machine.smid] = &machine;
    std::vector<TraceLine> lines;
    for (const MachineState& machine : after) {
        const auto found = earlier.find(machine.smid);
        if (found == earlier.end() || found->second->contexts != machine.contexts) {
            lines.push_back({machine.smid, MachineChange::kStarted, 0, machine.next, "", ""});
        } else if (found->second->next != machine.next) {
            const std::size_t from = found->second->next;
            const MachineChange change =
                machine.next == from + 1 ? MachineChange::kAdvanced : MachineChange::kReset;
            lines.push_back({machine.smid, change, from, machine.next, "", ""});
        }
        // What is still in the map after the loop has no counterpart in after, and is reported as
        // gone.
        if (found != earlier.end()) earlier.erase(found);
    }
    for (const auto& gone : earlier)
        lines.push_back({gone.first, MachineChange::kGone, gone.second->next, 0, "", ""});
    return lines;
}

}  // namespace

std::vector<MachineState> ReadMachines(const std::string& descriptions) {
    std::vector<MachineState> machines;
    const std::optional<json> read = ReadJson(descriptions);
    if (!read || !read->is_array()) return machines;
    const json& all = *read;
    for (const json& description : all) {
        // The const operator[] below needs an existing key, hence the contains test.
        if (!description.is_object() || !description.contains("stateMachine")) continue;
        const json& machine = description["stateMachine"];
        if (!machine.is_object()) continue;
        MachineState state;
        state.smid = description.value("smid", "");
        for (const json& context : machine.value("contexts", json::array())) {
            if (context.is_string()) state.contexts.push_back(context.get<std::string>());
        }
        state.next = machine.value("next", 0u);
        state.smType = machine.value("SmType", 0);
        machines.push_back(std::move(state));
    }
    return machines;
}

std::vector<TraceLine> TraceChanges(const std::vector<MachineState>& before,
                                    const std::vector<MachineState>& after,
                                    const std::optional<std::string>& context) {
    if (context) {
        // The walk changes the states it is given, and before must stay intact for the fallback.
        std::vector<MachineState> walked = before;
        std::vector<TraceLine> lines = WalkContext(*context, walked);
        if (SamePositions(walked, after)) return lines;
    }
    return Differences(before, after);
}

}  // namespace expsim
