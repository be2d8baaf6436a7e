// What a replay tells as it goes: every call the library makes into the host, every call the host
// makes into the library, and each step's result. The transcript prints it; expsim test and
// expsim report record it.
#ifndef EXPSIM_REPLAY_REPLAY_LISTENER_H
#define EXPSIM_REPLAY_REPLAY_LISTENER_H

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "replay/trace_line.h"

namespace expsim {

class ReplayListener {
public:
    virtual ~ReplayListener() = default;

    // Starts step index (0 is the first construction of the SDK); what follows belongs to it.
    // name is the step's kind ("context"), summary the kind with its arguments.
    virtual void Step(std::size_t index, const std::string& name, const std::string& summary,
                      const std::string& note) = 0;

    // The host calls, as the library made them.
    virtual void Log(const std::string& line) = 0;
    virtual void Command(const std::string& extension, const std::string& command,
                         const std::string& payload) = 0;
    virtual void Action(const std::string& action, const std::string& text) = 0;
    virtual void Query(const std::string& query, const std::string& answer) = 0;

    // A call the simulated host made into the library by itself, with its result.
    virtual void Notify(const std::string& operation, const std::string& argument,
                        const std::string& result) = 0;
    // The result of the library operation that a step called: "Success" or "Failure", or a
    // boolean for IsExpValidInSession.
    virtual void Result(const std::string& operation, const nlohmann::json& result) = 0;
    // A description the library gave; smid is empty for the description of every experience.
    virtual void Describe(const std::string& smid, const std::string& description) = 0;
    // How a state machine moved on the step (only when the replay traces).
    virtual void Trace(const TraceLine& line) = 0;
    // DescribeExperience("") once the step is over (only when the replay asks for it); not part
    // of the transcript.
    virtual void Settled(const std::string& descriptions) { static_cast<void>(descriptions); }
};

}  // namespace expsim

#endif  // EXPSIM_REPLAY_REPLAY_LISTENER_H
