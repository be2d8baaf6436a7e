/*
 * Turns the command line into one call of a command and its outcome into an exit status. The first
 * argument is checked by hand, so that a misspelt command gets a suggestion, before the parser
 * fills the argument variables. Exactly one command then runs. Commands report trouble by
 * throwing, and the handlers at the end turn each kind of exception into a message on the error
 * stream and its status.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "base/exit_status.h"
#include "base/files.h"
#include "base/input_error.h"
#include "base/near_miss.h"
#include "base/utc_clock.h"
#include "base/version.h"
#include "check/scenario_check.h"
#include "json/json_text.h"
#include "lint/experience_set_linter.h"
#include "lint/lint_report.h"
#include "lint/response_linter.h"
#include "replay/database_folder.h"
#include "replay/library_fault.h"
#include "replay/scenario_runner.h"
#include "replay/transcript.h"
#include "report/scenario_report.h"
#include "report/state_machine_graph.h"
#include "scenario/scenario_reader.h"

namespace expsim {

namespace {

// What the parser fills in for one replay. An empty database means a fresh folder; any other value
// names a folder that is kept.
struct RunArguments {
    std::string scenario;
    std::string database;
    bool json = false;
    bool noColor = false;
    bool describe = false;
    bool showQueries = false;
    bool trace = false;
};

// What the parser fills in for linting. An empty now stands for the current time.
struct LintArguments {
    std::vector<std::string> responses;
    std::string now;
    bool json = false;
    bool noColor = false;
};

// Colour needs a terminal, no --no-color and no NO_COLOR variable. Only the variable's presence
// counts, so an empty NO_COLOR turns colour off too.
bool UseColor(bool terminal, bool noColor) {
    return terminal && !noColor && std::getenv("NO_COLOR") == nullptr;
}

int Run(const RunArguments& arguments, std::ostream& out, bool terminal) {
    // Everything is read and checked before the library is touched.
    const Scenario scenario = LoadScenario(arguments.scenario);
    // Made after the scenario has loaded, so a bad scenario file leaves no folder behind. It stays
    // in scope until the replay is over, as the library's database lies in it.
    const DatabaseFolder folder =
        arguments.database.empty() ? DatabaseFolder::Fresh() : DatabaseFolder::Kept(arguments.database);
    TranscriptOptions options;
    options.json = arguments.json;
    // JSON output is never coloured, since escape codes would break its lines.
    options.color = !arguments.json && UseColor(terminal, arguments.noColor);
    options.showQueries = arguments.showQueries;
    Transcript transcript(out, options);
    // The heading goes out before the replay, which then writes to the same transcript.
    transcript.Begin(arguments.scenario, scenario.description, folder.path().string());
    RunOptions runOptions;
    runOptions.describe = arguments.describe;
    runOptions.trace = arguments.trace;
    RunScenario(scenario, folder.Prefix(), transcript, runOptions);
    return kExitClean;
}

int Lint(const LintArguments& arguments, std::ostream& out, bool terminal) {
    // The whole text must match: 2030-01-31T12:00:00 passes, while the same time with a trailing Z
    // or without its seconds is refused. It is static so that the pattern is compiled once.
    static const std::regex kLayout("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}$");
    if (!arguments.now.empty() && !std::regex_match(arguments.now, kLayout)) {
        throw InputError("--now", "", "must be a UTC time such as 2030-01-31T12:00:00");
    }
    // Read once, so that all files are judged as of the same moment.
    const std::string now = arguments.now.empty() ? CurrentUtcTime() : arguments.now;
    LintReportOptions options;
    options.json = arguments.json;
    options.color = !arguments.json && UseColor(terminal, arguments.noColor);
    // A file that cannot be read is a finding of its own; the others are still linted.
    std::vector<LintInput> inputs;
    for (const std::string& file : arguments.responses) {
        // The text starts out as an empty string for the read to fill. Resetting it on failure is
        // what tells an unreadable file from an empty one.
        LintInput input{file, std::string(), std::string()};
        if (!ReadFileBytes(file, *input.text, input.unreadable)) input.text.reset();
        inputs.push_back(std::move(input));
    }
    // All inputs are linted in one call, and the findings come back as one list per input in the
    // same order, which the loop below relies on.
    const std::vector<std::vector<Finding>> findings = LintExperienceSet(inputs, now);
    std::vector<Finding> all;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        WriteFindings(out, inputs[i].name, findings[i], options);
        // Gathered over all files because the exit status is one for the whole command.
        all.insert(all.end(), findings[i].begin(), findings[i].end());
    }
    return LintExitStatus(all);
}

int Graph(const std::string& file, std::ostream& out) {
    const std::string text = ReadTextFile(file);
    // Linted first, so that a response with an error is refused before anything is drawn. The
    // value is absent when the text is no JSON.
    LintedResponse linted = ReadAndLintResponse(text, CurrentUtcTime());
    // A text that is no JSON is read again only for the words every command gives that fault.
    const nlohmann::json response = linted.value ? std::move(*linted.value) : ReadJsonOrThrow(text, file);
    // A refused response has no machine to draw; the first reason why is the useful one.
    for (const Finding& finding : linted.findings) {
        // The first error ends the command; warnings are passed over and the graph is still drawn.
        if (finding.severity == Severity::kError) throw InputError(file, finding.path, finding.message);
    }
    out << StateMachineDot(response) << std::flush;
    return kExitClean;
}

// Must hold the same names as the subcommands added below: a command missing here is refused
// before the parser sees it. The order is the one shown to the user.
const std::vector<std::string> kCommands = {"run", "lint", "test", "report", "graph"};

std::string CommandList() {
    std::string list;
    // Puts a comma between names and "or" before the last: "run, lint, test, report or graph".
    for (std::size_t i = 0; i < kCommands.size(); ++i)
        list += (i == 0 ? "" : i + 1 == kCommands.size() ? " or " : ", ") + kCommands[i];
    return list;
}

// The usage error for a first argument that names no command, or an empty string when it is one
// (or an option, which the parser judges).
std::string UnknownCommand(const std::string& first) {
    if (first.empty() || first[0] == '-') return "";
    if (std::find(kCommands.begin(), kCommands.end(), first) != kCommands.end()) return "";
    // For "tset" this gives "test": swapping two neighbours is one edit, fewer than half of four
    // letters. With nothing close, the hint is left out and the list of commands must do.
    const std::string suggestion = NearMiss(first, kCommands);
    return "unknown command \"" + first + "\"" +
           (suggestion.empty() ? std::string() : " (did you mean \"" + suggestion + "\"?)") +
           "; the commands are " + CommandList() + " (expsim --help says more)";
}

}  // namespace

// The caller supplies both streams and says whether out is a terminal.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool terminal) {
    if (argc < 2) {
        err << "expsim: a command is required: " << CommandList() << " (expsim --help says more)\n";
        return kExitBadInput;
    }
    // Done ahead of the parser, whose own error would carry no suggestion. argv[1] exists because
    // of the check above.
    if (const std::string unknown = UnknownCommand(argv[1]); !unknown.empty()) {
        err << "expsim: " << unknown << '\n';
        return kExitBadInput;
    }
    CLI::App app(
        "Replays scenarios against the experimentation library, lints experience responses and draws "
        "their state machines.",
        "expsim");
    // None is allowed so that --version can stand alone; a missing command is caught after
    // parsing.
    app.require_subcommand(0, 1);
    bool version = false;
    app.add_flag("--version", version, "Print the version of expsim and of the library it runs, and exit");
    app.footer(
        "Exit status: 0 done (lint: clean, test: all passed), 1 lint found warnings only or a test failed, 2 "
        "lint found errors or the input or the command line was bad, 3 an exception left the library (a "
        "library fault), 4 expsim itself failed.");

    // The options are bound to these variables by reference, so they must live until the parser
    // has run, and the commands read them afterwards.
    RunArguments run;
    CLI::App* runCommand = app.add_subcommand(
        "run", "Replay SCENARIO against the library and a real SQLite database, printing every host call.");
    runCommand->add_option("SCENARIO", run.scenario, "The scenario file (JSON)")->required();
    runCommand->footer(
        "Exit status: 0 done, 2 bad input (nothing was run), 3 an exception left the library, 4 expsim "
        "itself "
        "failed.");
    runCommand
        ->add_option("--db", run.database,
                     "Keep the database in DIR (created when missing) instead of a fresh temporary folder, "
                     "so that a second run starts from the first one's database")
        ->type_name("DIR");
    runCommand->add_flag("--json", run.json, "Print one JSON object per line (JSON Lines) instead of text");
    runCommand->add_flag("--no-color", run.noColor, "No colours, even on a terminal");
    runCommand->add_flag("--describe", run.describe,
                         "After every step that can change an experience, print the library's description of "
                         "every known experience");
    runCommand->add_flag("--show-queries", run.showQueries,
                         "Also print the library's queries: feature flags, access token, database folder");
    runCommand->add_flag(
        "--trace", run.trace,
        "After every step, one line for each state machine that moved: advanced, reset, ended, "
        "or its context taken by a machine that ended first");

    LintArguments lint;
    CLI::App* lintCommand = app.add_subcommand(
        "lint",
        "Report what makes the library refuse each RESPONSE (errors) and the traps it accepts without a "
        "word (warnings).");
    lintCommand->add_option("RESPONSE", lint.responses, "Experience response files (JSON)")->required();
    lintCommand->add_flag("--json", lint.json, "Print one JSON object per finding (JSON Lines)");
    lintCommand->add_flag("--no-color", lint.noColor, "No colours, even on a terminal");
    lintCommand
        ->add_option("--now", lint.now, "Judge \"Expiry\" as of this UTC time instead of the current one")
        ->type_name("YYYY-MM-DDTHH:MM:SS");
    lintCommand->footer("Exit status: 0 clean, 1 warnings only, 2 errors or a file that cannot be read.");

    // Bound in the same way; --junit and --json go straight into the options that the test command
    // takes.
    std::vector<std::string> tests;
    TestOptions testOptions;
    CLI::App* testCommand = app.add_subcommand(
        "test", "Replay each SCENARIO on a fresh database and check every step's \"expect\"; for CI.");
    testCommand->add_option("SCENARIO", tests, "Scenario files (JSON) whose steps carry \"expect\"")
        ->required();
    testCommand->add_option("--junit", testOptions.junit, "Also write the results as JUnit XML to FILE")
        ->type_name("FILE");
    testCommand->add_flag(
        "--json", testOptions.json,
        "Print JSON Lines instead: one record per expectation, one per scenario, and the counts");
    testCommand->footer(
        "Prints PASS or FAIL for each scenario, each unmet expectation under its step with why, and last \"N "
        "passed, M failed\". Exit status: 0 every scenario passed, 1 any failed, 2 bad input or a JUnit file "
        "that cannot be written (nothing was run), 3 an exception left the library, 4 expsim itself failed.");

    std::string reportScenario;
    // Stays empty when -o is not given, which selects the default place beside the scenario.
    std::string reportOutput;
    CLI::App* reportCommand = app.add_subcommand("report",
                                                 "Replay SCENARIO and write one self-contained HTML page of "
                                                 "it: each state machine drawn, and every step "
                                                 "with its calls beside where each machine stands.");
    reportCommand->add_option("SCENARIO", reportScenario, "The scenario file (JSON)")->required();
    reportCommand
        ->add_option(
            "-o,--output", reportOutput,
            "Where to write the page; - for standard output (default: the scenario's name with .html, "
            "beside it)")
        ->type_name("FILE");
    reportCommand->footer(
        "Exit status: 0 done, 2 bad input or a page that cannot be written (nothing was run), 3 an exception "
        "left the library, 4 expsim itself failed.");

    std::string graph;
    CLI::App* graphCommand = app.add_subcommand(
        "graph",
        "Write the state machine of RESPONSE as Graphviz DOT (expsim graph r.json | dot -Tsvg > r.svg).");
    graphCommand->add_option("RESPONSE", graph, "The experience response file (JSON)")->required();
    graphCommand->footer(
        "Exit status: 0 done, 2 a file that cannot be read or a response the library refuses.");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // The parser throws for --help as well. Its exit prints the help or the error and returns
        // 0 only for the former; its many other codes are folded into the one status for bad
        // input.
        return app.exit(error, out, err) == 0 ? kExitClean : kExitBadInput;
    }
    if (version) {
        // The program name and --version make two arguments, so "expsim --version run s.json" is
        // refused instead of silently dropping the command.
        if (argc != 2) {
            err << "expsim: --version takes no other argument\n";
            return kExitBadInput;
        }
        out << "expsim " << ExpsimVersion() << " (experimentation library " << LibraryVersion() << ")\n";
        return kExitClean;
    }
    // Reached when the first argument was not a command name and parsing found no command after it
    // either.
    if (app.get_subcommands().empty()) {
        err << "expsim: a command is required: " << CommandList() << " (expsim --help says more)\n";
        return kExitBadInput;
    }

    // The parser allows at most one command and the check above rules out none, so exactly one of
    // these branches applies.
    try {
        if (runCommand->parsed()) return Run(run, out, terminal);
        if (lintCommand->parsed()) return Lint(lint, out, terminal);
        if (testCommand->parsed()) return TestScenarios(tests, out, testOptions);
        if (reportCommand->parsed()) {
            const std::string written = WriteScenarioReport(reportScenario, reportOutput, out);
            // With "-" the page itself went to out, and this line would end up inside it.
            if (written != "-") out << "expsim: report written to " << written << '\n';
            return kExitClean;
        }
        // The only command left, so it needs no test of its own.
        return Graph(graph, out);
    } catch (const InputError& error) {
        err << "expsim: " << error.what() << '\n';
        return kExitBadInput;
    } catch (const LibraryFault& fault) {
        // No library operation should throw: whatever left one is a fault to report.
        err << "expsim: an exception left the library (a library fault) in " << fault.what() << '\n';
        return kExitLibraryFault;
    } catch (const std::exception& error) {
        // Handlers are tried in order, so the general one stands last; placed earlier, it would
        // also take the more specific exceptions derived from it and give them the wrong status.
        err << "expsim: expsim itself failed (not the library, not the input): " << error.what() << '\n';
        return kExitExpsimFault;
    }
}

}  // namespace expsim
