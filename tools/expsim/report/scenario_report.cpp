/*
 * Replays a scenario and renders the result as one HTML page. WriteScenarioReport loads the
 * scenario, settles where the output goes, records the replay and hands its steps to
 * ScenarioReportHtml, which builds a Page and calls Write once. The Page constructor derives the
 * outcome from the steps, then the expectation results and the responses; the section methods read
 * these and append to one shared HtmlWriter. Close names no element and ends the innermost open
 * one, so the order of calls is the order of the page, and a missing or extra Close shifts the
 * nesting of all that follows.
 */
#include "report/scenario_report.h"

#include <filesystem>
#include <fstream>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/files.h"
#include "base/version.h"
#include "check/expectations.h"
#include "json/json_reader.h"
#include "json/json_text.h"
#include "replay/outcome.h"
#include "replay/recorded_replay.h"
#include "replay/taken_responses.h"
#include "report/chain_drawing.h"
#include "report/html_text.h"
#include "report/html_writer.h"
#include "report/json_markup.h"
#include "report/report_style.h"
#include "scenario/scenario_reader.h"

namespace expsim {

namespace {

using nlohmann::json;

// A run of this many log lines or more, one after another, folds into one line.
constexpr std::size_t kFoldedLogLines = 3;

// A limit that is absent, not a number or -1 reads "no limit": PerSessionCount 2 with
// TotalSessionsCount -1 and enforced true gives "PerSessionCount 2, TotalSessionsCount no limit".
// An absent "enforced" does not equal true, so it gets the same "not enforced" ending as false.
std::string LimitText(const json& limits) {
    const auto one = [&](const char* key) {
        const json& value = MemberOrNull(limits, key);
        const bool none = !value.is_number() || value.get<double>() == -1.0;
        return std::string(key) + " " + (none ? std::string("no limit") : DisplayJson(value));
    };
    return one("PerSessionCount") + ", " + one("TotalSessionsCount") +
           (MemberOrNull(limits, "enforced") == true ? ""
                                                     : " (not enforced: the host's count-limit flag is off)");
}

// The checks run from least to most usable: no text at all, then a text that is not well formed,
// then a real moment. "passed" is therefore looked at only for a well-formed Expiry, and a
// malformed one is still quoted so that the reader can see what was written.
std::string ExpiryText(const json& expiry) {
    const json& moment = MemberOrNull(expiry, "Expiry");
    const std::string text = moment.is_string() ? moment.get<std::string>() : "";
    if (text.empty()) return "no Expiry";
    if (MemberOrNull(expiry, "wellFormed") != true)
        return "Expiry " + text + " (not in the layout: no expiry)";
    return "Expiry " + text + " UTC" + (MemberOrNull(expiry, "passed") == true ? " (passed)" : "");
}

// The fragment must match the id that StepArticle gives its article: step 3 is linked as "#step-3"
// and carries the id "step-3". Change both together, or the links from the outcome and the
// expectations lead nowhere.
std::string StepLink(std::size_t step) {
    return "#step-" + std::to_string(step);
}

// Holds references to the scenario, its name and the steps, so the caller's objects must outlive
// the Page. What is computed from them is const and fixed at construction; after that only html_
// changes, growing as the section methods run.
class Page {
public:
    // The later initialisers use the earlier results: CheckExpectations takes outcome_, which must
    // already be built. The database folder is not kept; it serves the expectation check and the
    // two ShowAs calls below.
    Page(const Scenario& scenario, const std::string& scenarioName, const std::vector<RecordedStep>& steps,
         const std::string& databaseFolder)
        : scenario_(scenario),
          name_(scenarioName),
          steps_(steps),
          outcome_(steps),
          expectations_(CheckExpectations(scenario, steps, outcome_, databaseFolder)),
          responses_(TakenResponses(scenario, steps)) {
        // As expsim test writes it: "<db>/cache/badge.png" on every system.
        html_.ShowAs(databaseFolder + FolderSeparator(), "<db>/");
        // Covers the folder named without a separator after it. The entry above holds the longer
        // text, with the separator, which also turns the system's own separator there into "/".
        html_.ShowAs(databaseFolder, "<db>");
    }

    // Newline calls only lay out the markup; the structure comes from Open and Close. Finish is
    // called last, once the elements opened here and in the sections have been closed.
    std::string Write() {
        html_.RawMarkup("<!DOCTYPE html>\n").Open("html", {{"lang", "en"}}).Newline().Open("head").Newline();
        html_.Empty("meta", {{"charset", "utf-8"}}).Newline();
        html_.Empty("meta", {{"name", "viewport"}, {"content", "width=device-width, initial-scale=1"}})
            .Newline();
        html_.Element("title", "expsim report: " + name_).Newline();
        // The style sheet goes in as raw markup because a browser does not decode entities inside
        // style or script elements: an escaped ">" in a selector would stay "&gt;" and break the
        // rule.
        html_.Open("style").RawMarkup(kReportStyle).Close().Newline();
        html_.Close().Newline().Open("body").Newline();
        Header();
        Outcome();
        Host();
        Experiences();
        Timeline();
        // The script stands after the sections, so the step articles and the filter field are
        // already parsed when it runs.
        html_.Open("script").RawMarkup(kReportScript).Close().Newline();
        // Closes body, then html.
        html_.Close().Newline().Close().Newline();
        return html_.Finish();
    }

private:
    void Header() {
        html_.Open("header").Newline().Element("h1", name_).Newline();
        if (!scenario_.description.empty()) {
            html_.Element("p", {{"class", "description"}}, scenario_.description).Newline();
        }
        html_.Close().Newline();
    }

    // What came of the replay, first: each experience's completions or what stopped it, and
    // every expectation, the failed ones first.
    void Outcome() {
        html_.Open("section", {{"id", "outcome"}}).Newline().Element("h2", "Outcome").Newline();
        const std::vector<ExperienceOutcome>& experiences = outcome_.Experiences();
        if (experiences.empty())
            html_.Element("p", {{"class", "none"}}, "No experience was taken in.").Newline();
        html_.Open("ul", {{"class", "outcomes"}}).Newline();
        // Two passes over the same list put the experiences that never completed first and keep
        // the original order within each group. The test below skips an experience with
        // completions in the false pass and one without in the true pass, so each is written
        // exactly once.
        for (const bool completed : {false, true}) {
            for (const ExperienceOutcome& experience : experiences) {
                if (experience.completions.empty() == completed) continue;
                html_.Open("li", {{"class", completed ? "outcome completed" : "outcome never-completed"},
                                  {"data-smid", experience.smid}});
                html_.Element("strong", experience.smid).Text(" " + experience.Summary());
                // The link goes to the first completion, or to the step that stopped the
                // experience. front() needs a non-empty list, which the skip above guarantees in
                // the completed pass. When nothing stopped an uncompleted experience, stoppedAt is
                // empty and no link is written.
                const std::optional<std::size_t> step =
                    completed ? std::optional<std::size_t>(experience.completions.front().step)
                              : experience.stoppedAt;
                if (step)
                    html_.Text(" (")
                        .Element("a", {{"href", StepLink(*step)}}, "step " + std::to_string(*step))
                        .Text(")");
                html_.Close().Newline();
            }
        }
        html_.Close().Newline();
        ExpectationSummary();
        html_.Close().Newline();
    }

    // Counts the failures before writing, since the heading comes ahead of the list and takes its
    // class from the count. Five results with two failures give "Expectations: 2 failed, 3 passed"
    // and the class "expectations failed".
    void ExpectationSummary() {
        std::size_t failed = 0;
        for (const ExpectationResult& result : expectations_)
            failed += result.passed ? 0 : 1;
        // Without this exit a scenario that expects nothing would be headed "0 failed, 0 passed"
        // and styled as passed.
        if (expectations_.empty()) {
            html_.Element("p", {{"class", "none"}}, "The scenario's steps expect nothing (no \"expect\").")
                .Newline();
            return;
        }
        html_
            .Element("h3", {{"class", failed == 0 ? "expectations passed" : "expectations failed"}},
                     fmt::format("Expectations: {} failed, {} passed", failed, expectations_.size() - failed))
            .Newline();
        html_.Open("ol", {{"class", "expectations"}}).Newline();
        // Same two-pass order as in Outcome: failures first, and within each group the order of
        // expectations_.
        for (const bool passed : {false, true}) {
            for (const ExpectationResult& result : expectations_) {
                if (result.passed != passed) continue;
                html_.Open("li", {{"class", passed ? "expectation passed" : "expectation failed"},
                                  {"data-step", std::to_string(result.step)},
                                  {"data-expect", result.member}});
                html_.Element("a", {{"href", StepLink(result.step)}}, "Step " + std::to_string(result.step))
                    .Text(" " + result.summary + ": ");
                ExpectationText(result);
                html_.Close().Newline();
            }
        }
        html_.Close().Newline();
    }

    // Shared by the summary list and by the step's own list, so both word a result alike. It
    // writes into the li the caller has opened and leaves that open; a passed result is just its
    // mark and message, while a failed one sets the expected value beside the one found.
    void ExpectationText(const ExpectationResult& result) {
        html_.Element("span", {{"class", "mark"}}, result.passed ? "\u2713 " : "\u2717 ");
        if (result.passed) {
            html_.Text(result.message);
            return;
        }
        // Log expectations are about a sequence of lines, so they get their own wording,
        // "expected, in this order, ... the step logged ...", in place of "expected ..., got ...".
        const bool logs = result.member == "logs";
        html_.Text(result.member + (logs ? ": expected, in this order, " : ": expected "));
        html_.Open("code", {{"class", "json"}});
        WriteJsonMarkup(html_, result.expected, false);
        html_.Close().Text(logs ? "; the step logged " : ", got ").Open("code", {{"class", "json"}});
        // For members other than "logs", a null means there was nothing to compare and reads as
        // "none". For "logs" the value is always written as JSON, to fit the words "the step
        // logged".
        if (result.got.is_null() && !logs) {
            html_.Text("none");
        } else {
            WriteJsonMarkup(html_, result.got, false);
        }
        html_.Close();
        if (result.why.empty()) return;
        html_.Open("ul", {{"class", "why"}});
        for (const std::string& why : result.why)
            html_.Element("li", "why: " + why);
        html_.Close();
    }

    void Host() {
        const HostSettings& host = scenario_.host;
        html_.Open("section", {{"id", "host"}}).Newline().Element("h2", "Host").Newline();
        std::string features;
        // The table fixes the order in which features are named, whatever the flags' numeric
        // order. With persistence and count limits set, the text becomes "persistence,
        // enforce-count-limits"; with none of these bits set it stays empty and is shown as "none"
        // below.
        const std::pair<std::int32_t, const char*> bits[] = {
            {experimentation::kFeaturePersistence, "persistence"},
            {experimentation::kFeatureContentCaching, "content-caching"},
            {experimentation::kFeatureEnforceCountLimits, "enforce-count-limits"},
            {experimentation::kFeatureServiceEndpoints, "service-endpoints"},
        };
        for (const auto& bit : bits) {
            if ((host.featureFlags & bit.first) != 0)
                features += (features.empty() ? "" : ", ") + std::string(bit.second);
        }
        const std::pair<const char*, std::string> settings[] = {
            {"guid", host.guid},
            {"appId", host.appId},
            {"suffix", host.databaseNameSuffix},
            {"accessToken", host.accessToken},
            {"productLanguage", host.productLanguage},
            {"productVersion", host.productVersion},
            {"features", features.empty() ? "none" : features},
            {"completeDownloads", host.completeDownloads ? "true: the host answers each download itself"
                                                         : "false: the scenario reports downloads"},
        };
        html_.Open("dl", {{"class", "host"}}).Newline();
        for (const auto& setting : settings)
            html_.Element("dt", setting.first).Element("dd", setting.second).Newline();
        html_.Close().Newline();
        // The first recorded step is left out of the count, so five recorded steps are reported as
        // "4 steps". The empty check comes first because size() is unsigned and 0 - 1 would wrap
        // to a huge number.
        html_
            .Element("p", {{"class", "meta"}},
                     fmt::format("Replayed by expsim {} against the experimentation library {} on a fresh "
                                 "database, whose folder is written <db>. {} steps.",
                                 ExpsimVersion(), LibraryVersion(), steps_.empty() ? 0 : steps_.size() - 1))
            .Newline();
        html_.Close().Newline();
    }

    // Combines two sources: the library's description of the experience at a step, and the
    // response it was taken from, which supplies "EventActionMap". Limits and expiry are turned
    // into text here, so the drawing code receives them ready to show.
    ChainMachine MachineOf(const ExperienceAtStep& experience) const {
        // Static, so that a reference into it stays valid. Both branches of the conditional below
        // are const json objects, so the choice yields a reference and copies no response; an SMID
        // without a response falls back to this null value.
        static const json kNoResponse;
        const auto response = responses_.find(experience.smid);
        const json& description = experience.description;
        ChainMachine machine = DescribedMachine(
            experience.smid, description,
            MemberOrNull(response != responses_.end() ? response->second : kNoResponse, "EventActionMap"));
        machine.limits = LimitText(MemberOrNull(description, "limits"));
        machine.expiry = ExpiryText(MemberOrNull(description, "expiry"));
        return machine;
    }

    void Experiences() {
        // Each experience as the library first described it.
        std::map<std::string, ChainMachine> machines;
        // Steps are visited in order and an SMID already in the map is passed over, so the
        // earliest description wins. The count check also avoids building a machine that emplace
        // would then discard.
        for (std::size_t step = 0; step < steps_.size(); ++step) {
            for (const ExperienceAtStep& experience : outcome_.At(step)) {
                if (machines.count(experience.smid) == 0)
                    machines.emplace(experience.smid, MachineOf(experience));
            }
        }
        html_.Open("section", {{"id", "experiences"}}).Newline().Element("h2", "Experiences").Newline();
        if (machines.empty())
            html_.Element("p", {{"class", "none"}}, "No experience was taken in.").Newline();
        // The map is sorted by key, so the figures come in SMID order, not in the order in which
        // the experiences were taken in.
        for (const auto& entry : machines) {
            // The drawing carries its caption: the machine, its actions, its limits and expiry.
            html_
                .Open("figure", {{"class", "experience"},
                                 {"id", HtmlId("experience-", entry.first)},
                                 {"data-smid", entry.first}})
                .Newline();
            DrawChain(html_, entry.second);
            html_.Close().Newline();
        }
        html_.Close().Newline();
    }

    void Timeline() {
        html_.Open("section", {{"id", "timeline"}}).Newline().Element("h2", "Timeline").Newline();
        // The filter starts hidden because it does nothing without the script: a browser that runs
        // no scripts shows the full timeline and no dead field.
        html_.Open("p", {{"id", "filter"}, {"hidden", "hidden"}})
            .Open("label")
            .Text("Show the steps that mention ")
            .Empty("input", {{"id", "filter-text"},
                             {"type", "search"},
                             {"placeholder", "a context, an SMID, a log line"}})
            .Close()
            .Close()
            .Newline();
        for (const RecordedStep& step : steps_)
            StepArticle(step);
        html_.Close().Newline();
    }

    // Lays out one step: heading, expectation results, then the calls beside the machines'
    // positions. The article is marked as a completion when at least one experience completed in
    // this step, and the heading names each one that did.
    void StepArticle(const RecordedStep& step) {
        const std::vector<ExperienceAtStep>& experiences = outcome_.At(step.index);
        bool completion = false;
        for (const ExperienceAtStep& experience : experiences)
            completion = completion || experience.completed;
        const std::string number = std::to_string(step.index);
        html_
            .Open("article", {{"class", completion ? "step completion" : "step"},
                              {"id", "step-" + number},
                              {"data-step", number}})
            .Newline();
        html_.Open("h3").Element("span", {{"class", "number"}}, "Step " + number).Text(" " + step.summary);
        if (!step.note.empty()) html_.Text(" ").Element("span", {{"class", "note"}}, "\u2014 " + step.note);
        for (const ExperienceAtStep& experience : experiences) {
            if (experience.completed) {
                html_.Text(" ").Element("span", {{"class", "completed"}, {"data-smid", experience.smid}},
                                        "\u2713 " + experience.smid + " completed");
            }
        }
        html_.Close().Newline();
        StepExpectations(step.index);
        html_.Open("div", {{"class", "step-body"}}).Newline().Open("div", {{"class", "calls"}}).Newline();
        Calls(step.calls);
        // Ends the "calls" column and opens "machines" as its sibling inside "step-body".
        html_.Close().Newline().Open("div", {{"class", "machines"}}).Newline();
        Positions(step, experiences);
        // Three elements end here, from the inside out: the "machines" column, "step-body" and the
        // article.
        html_.Close().Newline().Close().Newline().Close().Newline();
    }

    // The list is opened at the first matching result and closed only if that happened, so a step
    // without expectations leaves no empty ul behind.
    void StepExpectations(std::size_t step) {
        bool any = false;
        for (const ExpectationResult& result : expectations_) {
            if (result.step != step) continue;
            if (!any) html_.Open("ul", {{"class", "expectations"}}).Newline();
            any = true;
            html_.Open("li", {{"class", result.passed ? "expectation passed" : "expectation failed"},
                              {"data-expect", result.member}});
            ExpectationText(result);
            html_.Close().Newline();
        }
        if (any) html_.Close().Newline();
    }

    void Calls(const std::vector<RecordedCall>& calls) {
        if (calls.empty()) {
            html_.Element("p", {{"class", "none"}}, "No call.").Newline();
            return;
        }
        html_.Open("ol", {{"class", "calls"}}).Newline();
        for (std::size_t i = 0; i < calls.size();) {
            // Measures the log run that starts at i; for any other kind of call run stays equal to
            // i. Logs at 4, 5 and 6 give run 7, so 7 - 4 = 3 folds them and i jumps to 7. Logs at
            // 4 and 5 alone are too few: call 4 is written by itself, then call 5 is measured
            // again as a run of one.
            std::size_t run = i;
            while (run < calls.size() && calls[run].kind == "log")
                ++run;
            if (run - i >= kFoldedLogLines) {
                FoldedLogs(calls, i, run);
                i = run;
                continue;
            }
            Call(calls[i]);
            ++i;
        }
        html_.Close().Newline();
    }

    // A run of log lines as one line that opens on a click, with no script: <details>.
    void FoldedLogs(const std::vector<RecordedCall>& calls, std::size_t first, std::size_t past) {
        html_.Open("li", {{"class", "call logs"}}).Element("span", {{"class", "kind"}}, "log").Open("div");
        html_.Open("details").Open("summary");
        html_.Text(fmt::format("{} log lines: ", past - first))
            .Element("code", calls[first].text)
            .Text(" \u2026 ")
            .Element("code", calls[past - 1].text);
        html_.Close().Open("ol", {{"class", "folded"}});
        for (std::size_t i = first; i < past; ++i)
            html_.Open("li").Element("code", calls[i].text).Close();
        // Closes the list, details, the div and the li, in that order.
        html_.Close().Close().Close().Close().Newline();
    }

    // JSON text as it reads best; anything else as it is.
    void JsonOrText(const std::string& text, bool indented) {
        const std::optional<json> value = ReadJson(text);
        if (indented) {
            html_.Open("pre", {{"class", value ? "json" : "text"}});
        } else {
            html_.Open("code", {{"class", value ? "json" : "text"}});
        }
        if (value) {
            WriteJsonMarkup(html_, *value, indented);
        } else {
            html_.Text(text);
        }
        html_.Close();
    }

    void Call(const RecordedCall& call) {
        // A failed result is given its own class so that it can stand out from results that
        // succeeded; its text is still written by the last branch below, as name -> text.
        const bool failure = call.kind == "result" && call.text == "Failure";
        if (failure) {
            html_.Open("li", {{"class", "call result failure"}});
        } else {
            html_.Open("li", {{"class", "call " + call.kind}});
        }
        html_.Element("span", {{"class", "kind"}}, call.kind).Open("div");
        if (call.kind == "log") {
            html_.Element("code", call.text);
        } else if (call.kind == "command") {
            html_.Element("code", call.name + " ");
            JsonOrText(call.text, false);
        } else if (call.kind == "action") {
            JsonOrText(call.text, true);
            if (!call.detail.empty()) {
                html_.Open("span", {{"class", "with"}})
                    .Text("with the text ")
                    .Element("code", call.detail)
                    .Close();
            }
        } else if (call.kind == "notify") {
            html_.Element("code", call.name + " ");
            JsonOrText(call.text, false);
            html_.Element("code", " -> " + call.detail);
        } else if (call.kind == "describe") {
            if (!call.name.empty()) html_.Element("code", call.name);
            JsonOrText(call.text, true);
        } else {
            html_.Element("code", call.name + " -> " + call.text);
        }
        html_.Close().Close().Newline();
    }

    // Shows where each machine stands after the step. An experience whose description has no state
    // machine still gets its verdict and traces.
    void Positions(const RecordedStep& step, const std::vector<ExperienceAtStep>& experiences) {
        if (experiences.empty()) html_.Element("p", {{"class", "none"}}, "No experience yet.").Newline();
        for (const ExperienceAtStep& experience : experiences) {
            html_.Open("div", {{"class", "position"}, {"data-smid", experience.smid}}).Newline();
            html_.Element("span", {{"class", "smid"}}, experience.smid).Newline();
            const json& state = MemberOrNull(experience.description, "stateMachine");
            if (state.is_object()) {
                const std::vector<std::string> contexts = ActionNames(MemberOrNull(state, "contexts"));
                const json& next = MemberOrNull(state, "next");
                // "next" is the index of the awaited context, taken as 0 when it is not a number.
                // With contexts a, b, c and next 1, b is marked as awaited; a next of 3 matches no
                // index, so no context is marked.
                const std::size_t awaited = next.is_number() ? next.get<std::size_t>() : 0;
                html_.Open("ol", {{"class", "chain"}});
                for (std::size_t i = 0; i < contexts.size(); ++i) {
                    if (i == awaited) {
                        html_.Element("li", {{"class", "current"}, {"aria-current", "step"}},
                                      "\u25b6 " + contexts[i] + " (awaited)");
                    } else {
                        html_.Element("li", contexts[i]);
                    }
                }
                html_.Element("li", {{"class", "end"}}, "end").Close().Newline();
            } else {
                html_.Element("p", {{"class", "none"}}, "no state machine").Newline();
            }
            // The first match decides: completion outranks a stop, and a stop outranks validity.
            // An experience that completed in this step is toned as completed even if it is also
            // stopped or no longer valid.
            const char* tone = experience.completed          ? "verdict completed"
                               : !experience.stopped.empty() ? "verdict stopped"
                               : experience.valid            ? "verdict valid"
                                                             : "verdict invalid";
            html_.Element("p", {{"class", tone}}, experience.Verdict()).Newline();
            if (!experience.traces.empty()) {
                html_.Open("ul", {{"class", "trace"}});
                for (const TraceLine& line : experience.traces)
                    html_.Element("li", {{"class", line.ChangeName()}}, line.Text());
                html_.Close().Newline();
            }
            html_.Close().Newline();
        }
        // A machine that a restart did not load again is in no description any more.
        for (const TraceLine& line : step.traces) {
            if (line.change == MachineChange::kGone)
                html_.Element("p", {{"class", "trace gone"}}, line.Text()).Newline();
        }
    }

    const Scenario& scenario_;
    const std::string& name_;
    const std::vector<RecordedStep>& steps_;
    // Members are initialised in the order declared here, not in the order of the constructor's
    // list. outcome_ must stay above expectations_, whose check reads it.
    const ReplayOutcome outcome_;
    const std::vector<ExpectationResult> expectations_;
    const std::map<std::string, json> responses_;
    HtmlWriter html_;
};

}  // namespace

// The Page lives until the end of this statement, so its references to the arguments stay valid
// while Write runs.
std::string ScenarioReportHtml(const Scenario& scenario, const std::string& scenarioName,
                               const std::vector<RecordedStep>& steps, const std::string& databaseFolder) {
    return Page(scenario, scenarioName, steps, databaseFolder).Write();
}

std::string WriteScenarioReport(const std::string& file, const std::string& output, std::ostream& out) {
    const Scenario scenario = LoadScenario(file);
    std::string path = output;
    // Swaps the extension and keeps the folder: "demo/tour.json" becomes "demo/tour.html".
    if (path.empty()) path = std::filesystem::path(file).replace_extension(".html").string();
    // Opened before the replay, so that a page that cannot be written runs nothing.
    std::ofstream stream;
    if (path != "-") stream = CreateOutputFile(path, "the report");
    // Kept in a named variable because the page is built from references to its recorded steps and
    // from the path of its database folder.
    const RecordedReplay replay = RecordScenario(scenario);
    const std::string html =
        ScenarioReportHtml(scenario, file, replay.recorder.steps(), replay.folder.path().string());
    if (path == "-") {
        out << html << std::flush;
        return path;
    }
    // The whole page is built before any of it is passed on for writing, so an error while
    // rendering does not leave half a page in the file.
    FinishOutputFile(stream, path, "the report", html);
    return path;
}

}  // namespace expsim
