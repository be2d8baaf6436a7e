// The session the playground page holds open: one scenario replayed step by step, as the author
// takes the steps, against the real library on a database folder that the page keeps.
#ifndef PLAYGROUND_PLAYGROUND_SESSION_H
#define PLAYGROUND_PLAYGROUND_SESSION_H

#include <cstddef>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "replay/replay.h"
#include "replay/transcript.h"
#include "scenario/scenario.h"

namespace playground {

// What the page shows after the steps it asked for: the transcript lines they added, exactly as
// expsim run --no-color prints them, and where the experiences stand after the last of them.
struct Progress {
    std::string transcript;
    // The indices of the steps run, 0 being the SDK's construction.
    std::vector<std::size_t> steps;
};

class PlaygroundSession {
public:
    // Reads the scenario file (and the files it names) for its host settings and opens a replay on
    // databaseFolder (with a trailing separator). start: a new session, whose transcript opens
    // with the heading (name as the scenario's name) and step 0, the SDK's construction. Otherwise
    // the session goes on from `done` steps that an earlier page ran on the same folder, and its
    // next step must be a restart. runSteps: the scenario's steps beyond those are run at once, as
    // Advance would, from the one reading. Throws expsim::InputError for a scenario that cannot be
    // read.
    PlaygroundSession(const std::string& scenarioFile, const std::string& name,
                      const std::string& databaseFolder, bool start, std::size_t done, bool runSteps,
                      Progress& progress);
    ~PlaygroundSession();
    PlaygroundSession(const PlaygroundSession&) = delete;
    PlaygroundSession& operator=(const PlaygroundSession&) = delete;

    // Reads the scenario file again and runs the steps it has beyond those run so far; the host
    // settings stay those read at the start. Throws expsim::InputError (nothing run) for a scenario
    // that cannot be read.
    void Advance(Progress& progress);

    // What the page is given after a call, as JSON text: {"transcript", "steps" (the indices),
    // "settled" (DescribeExperience("") after the last step run so far; [] before any), "machines"
    // ([{"smid", "svg"}], each chain as the report draws it with where it stands then)}. Built as
    // text: the page parses it once, and a tree of it here would be built only to be written out.
    std::string Answer(const Progress& progress) const;

private:
    class Listener;

    // Runs the steps of scenario_ beyond those run so far.
    void Run(Progress& progress);
    void Take(Progress& progress);
    // Follows the "EventActionMap" the library runs after the step; taken: its operation
    // returned "Success".
    void NoteEvents(const expsim::Step& step, bool taken);
    std::string Machines(const nlohmann::json& settled) const;

    std::string file_;
    expsim::Scenario scenario_;
    std::ostringstream out_;
    std::unique_ptr<Listener> listener_;
    expsim::RunOptions options_;
    std::unique_ptr<expsim::Replay> replay_;
    std::size_t done_ = 0;
    // The indices of the steps run since the last Take, and DescribeExperience("") after the last
    // step run so far.
    std::vector<std::size_t> steps_;
    std::string settled_ = "[]";
    // "EventActionMap" by SMID, read once from the steps as they run, not again for every answer:
    // of the definition the library runs, and of the last text taken in, which a restart runs.
    std::map<std::string, nlohmann::json> eventMaps_;
    std::map<std::string, nlohmann::json> storedMaps_;
};

}  // namespace playground

#endif  // PLAYGROUND_PLAYGROUND_SESSION_H
