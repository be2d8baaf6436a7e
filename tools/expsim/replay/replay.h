// One replay held open between its steps: the simulated host, the SDK it drives, and the listener
// both write to. RunScenario runs a whole scenario through it; the playground (tools/playground)
// runs one step at a time as the author takes them, and goes on after a page reload with a restart.
#ifndef EXPSIM_REPLAY_REPLAY_H
#define EXPSIM_REPLAY_REPLAY_H

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include <boost/shared_ptr.hpp>
#include <experimentation/ExperimentationSDK.h>

#include "replay/replay_listener.h"
#include "replay/scenario_runner.h"
#include "replay/simulated_host.h"
#include "scenario/scenario.h"

namespace expsim {

class Replay {
public:
    // REQUIRES: listener and options outlive the replay.
    Replay(const HostSettings& host, const std::string& databasePrefix, ReplayListener& listener,
           const RunOptions& options);

    // Step 0: constructs the SDK on the database folder.
    void Start();
    // Runs the step as step index. A restart step may come first, before any Start: it then
    // constructs the SDK on what the folder holds, as a host that comes back does.
    void Run(std::size_t index, const Step& step);
    // DescribeExperience(""): every known experience as the library describes it now.
    std::string Describe();
    // The SDK goes before the host pointer, as a host's own shutdown would have it.
    void Stop();

private:
    // Runs one library operation; an exception that leaves it is the library's fault.
    template <typename Call>
    auto Library(const char* operation, Call&& call) -> decltype(call());
    // Runs a library operation that answers with an Error, and writes its result.
    template <typename Call>
    void RunOperation(const char* operation, Call&& call);

    void Execute(const Step& step);
    void CompleteDownloads();
    void DescribeAll();
    bool Watching() const { return options_.trace || options_.settle; }
    void Observe(const std::string& before, const std::optional<std::string>& offeredContext);

    boost::shared_ptr<SimulatedHost> host_;
    std::unique_ptr<experimentation::ExperimentationSDK> sdk_;
    ReplayListener& transcript_;
    const RunOptions& options_;
    // What the library's SetContext does now: nothing while the user is said to log in or out.
    bool contextsPaused_ = false;
    // DescribeExperience("") after the last step, when watching; none before the first.
    std::string settled_ = "[]";
};

}  // namespace expsim

#endif  // EXPSIM_REPLAY_REPLAY_H
