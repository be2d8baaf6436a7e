// The functions the page calls, in C so that the page needs no binding layer: each takes a JSON
// request and returns a JSON answer in memory the page hands back to playground_free. Nothing is
// thrown out of them: a fault becomes {"error": "..."}.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "base/input_error.h"
#include "base/utc_clock.h"
#include "lint/experience_set_linter.h"
#include "lint/lint_finding.h"
#include "playground_session.h"
#include "replay/library_fault.h"
#include "report/report_style.h"

namespace {

using nlohmann::json;

std::unique_ptr<playground::PlaygroundSession> session;

// A page holds its database alone: no other process or connection opens it while the SDK does, and
// the file is kept (in IndexedDB) only as a whole, between steps. So each connection keeps its lock
// between transactions (exclusive locking) and its rollback journal in memory, instead of asking the
// file system again before each transaction and writing a journal file that no crash could ever
// find: the page's file system calls are what it is slowest at. The library's statements and
// transactions are the same.
int KeepTheLock(sqlite3* database, const char** error, const sqlite3_api_routines* api) {
    static_cast<void>(error);
    static_cast<void>(api);
    sqlite3_exec(database, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=MEMORY", nullptr, nullptr,
                 nullptr);
    return SQLITE_OK;
}

const int kLockKept = sqlite3_auto_extension(reinterpret_cast<void (*)()>(KeepTheLock));

std::string Text(const json& answer) {
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

char* Answer(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Runs body, which gives the answer's JSON text, turning what it throws into the answer the page
// shows.
template <typename Body>
char* Guarded(Body body) {
    try {
        return Answer(body());
    } catch (const expsim::InputError& error) {
        return Answer(Text({{"error", std::string("expsim: ") + error.what()}}));
    } catch (const expsim::LibraryFault& fault) {
        // No library operation should throw: whatever left one is a fault to report.
        return Answer(Text(
            {{"error", std::string("an exception left the library (a library fault) in ") + fault.what()}}));
    } catch (const std::exception& error) {
        // A request the page got wrong, or memory run out: the playground's failure, not the library's.
        return Answer(
            Text({{"error", std::string("the playground itself failed (not the library, not the input): ") +
                                error.what()}}));
    }
}

}  // namespace

extern "C" {

// {"inputs": [{"name", "text"}...], "now": "YYYY-MM-DDTHH:MM:SS" or absent for the clock} ->
// {"findings": [[{"severity", "code", "path", "line", "column", "message"}...] per input]}
EMSCRIPTEN_KEEPALIVE char* playground_lint(const char* request) {
    return Guarded([&] {
        const json parsed = json::parse(request);
        std::vector<expsim::LintInput> inputs;
        for (const json& input : parsed.at("inputs"))
            inputs.push_back({input.at("name").get<std::string>(), input.at("text").get<std::string>(), ""});
        const std::string now = parsed.value("now", expsim::CurrentUtcTime());
        json findings = json::array();
        for (const std::vector<expsim::Finding>& found : expsim::LintExperienceSet(inputs, now)) {
            json list = json::array();
            for (const expsim::Finding& finding : found) {
                list.push_back({{"severity", expsim::SeverityName(finding.severity)},
                                {"code", finding.code},
                                {"path", finding.path},
                                {"line", finding.position.line},
                                {"column", finding.position.column},
                                {"message", finding.message}});
            }
            findings.push_back(std::move(list));
        }
        return Text({{"findings", std::move(findings)}});
    });
}

// {"scenario": file, "name": the scenario's name in the heading, "database": folder, "start": bool,
//  "done": steps an earlier page ran, "run": bool, the steps beyond those run at once} -> the
// progress (see playground_session.h), the session before it closed first.
EMSCRIPTEN_KEEPALIVE char* playground_open(const char* request) {
    session.reset();
    return Guarded([&] {
        const json parsed = json::parse(request);
        playground::Progress progress;
        session = std::make_unique<playground::PlaygroundSession>(
            parsed.at("scenario").get<std::string>(), parsed.value("name", ""),
            parsed.at("database").get<std::string>(), parsed.value("start", true),
            parsed.value("done", std::size_t{0}), parsed.value("run", false), progress);
        return session->Answer(progress);
    });
}

// Runs the steps the session's scenario file has gained since the last call.
EMSCRIPTEN_KEEPALIVE char* playground_advance(void) {
    return Guarded([&] {
        if (!session) return Text({{"error", "no session is open"}});
        playground::Progress progress;
        session->Advance(progress);
        return session->Answer(progress);
    });
}

// {} -> {"style": the style sheet of expsim's report pages, whose drawing rules the page applies}
EMSCRIPTEN_KEEPALIVE char* playground_report_style(const char* request) {
    static_cast<void>(request);
    return Guarded([] { return Text({{"style", expsim::kReportStyle}}); });
}

// Destroys the SDK, as a host that quits does, so that the page may clear its database.
EMSCRIPTEN_KEEPALIVE void playground_close(void) {
    session.reset();
}

EMSCRIPTEN_KEEPALIVE void playground_free(char* answer) {
    std::free(answer);
}

}  // extern "C"
