// The transcript of a replay: one line per host call, per call the simulated host makes into the
// library, and per step result, each marked with the step that caused it.
#ifndef EXPSIM_REPLAY_TRANSCRIPT_H
#define EXPSIM_REPLAY_TRANSCRIPT_H

#include <cstddef>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "replay/replay_listener.h"

namespace expsim {

struct TranscriptOptions {
    // JSON Lines, one object per line, instead of the readable form.
    bool json = false;
    // ANSI colours in the readable form; the command line sets it only for a terminal.
    bool color = false;
    // Also the library's queries (feature flags, access token, database folder).
    bool showQueries = false;
};

// Writes each line as soon as it is told, so that the transcript follows the run.
class Transcript : public ReplayListener {
public:
    // REQUIRES: out outlives the transcript.
    Transcript(std::ostream& out, TranscriptOptions options) : out_(out), options_(options) {}

    // The heading: the scenario replayed, its description, and where the database lives.
    void Begin(const std::string& scenario, const std::string& description,
               const std::string& databaseFolder);

    void Step(std::size_t index, const std::string& name, const std::string& summary,
              const std::string& note) override;
    void Log(const std::string& line) override;
    void Command(const std::string& extension, const std::string& command,
                 const std::string& payload) override;
    void Action(const std::string& action, const std::string& text) override;
    void Query(const std::string& query, const std::string& answer) override;
    void Notify(const std::string& operation, const std::string& argument,
                const std::string& result) override;
    void Result(const std::string& operation, const nlohmann::json& result) override;
    void Describe(const std::string& smid, const std::string& description) override;
    void Trace(const TraceLine& line) override;

private:
    enum class Tone {
        kPlain,
        kStep,
        kCommand,
        kAction,
        kNotify,
        kResult,
        kFailure,
        kDescribe,
        kTrace,
        kQuiet
    };

    void Emit(const nlohmann::ordered_json& record);
    void Readable(Tone tone, const char* kind, const std::string& text);

    std::ostream& out_;
    TranscriptOptions options_;
    std::size_t step_ = 0;
};

}  // namespace expsim

#endif  // EXPSIM_REPLAY_TRANSCRIPT_H
