#include "report/scenario_report.h"

#include <filesystem>
#include <fstream>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/input_error.h"
#include "base/version.h"
#include "json/json_text.h"
#include "replay/database_folder.h"
#include "replay/scenario_runner.h"
#include "report/chain_drawing.h"
#include "report/html_text.h"
#include "report/report_style.h"
#include "scenario/scenario_reader.h"

namespace expsim {

namespace {

using nlohmann::json;

std::vector<std::string> Names(const json& list) {
    std::vector<std::string> names;
    if (!list.is_array()) return names;
    for (const json& name : list)
        names.push_back(name.is_string() ? name.get<std::string>() : DisplayJson(name));
    return names;
}

std::string LimitText(const json& limits) {
    const auto one = [&](const char* key) {
        const int value = limits.value(key, -1);
        return std::string(key) + " " + (value == -1 ? std::string("no limit") : std::to_string(value));
    };
    return one("PerSessionCount") + ", " + one("TotalSessionsCount") +
           (limits.value("enforced", false) ? "" : " (not enforced: the host's count-limit flag is off)");
}

std::string ExpiryText(const json& expiry) {
    const std::string text = expiry.value("Expiry", "");
    if (text.empty()) return "no Expiry";
    if (!expiry.value("wellFormed", false)) return "Expiry " + text + " (not in the layout: no expiry)";
    return "Expiry " + text + " UTC" + (expiry.value("passed", false) ? " (passed)" : "");
}

class Page {
public:
    Page(const Scenario& scenario, const std::string& scenarioName, const std::vector<RecordedStep>& steps,
         const std::string& databaseFolder)
        : scenario_(scenario), name_(scenarioName), steps_(steps), folder_(databaseFolder) {}

    std::string Write() {
        CollectExperiences();
        html_ += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
        html_ += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
        html_ += "<title>" + Text("expsim report: " + name_) + "</title>\n";
        html_ += std::string("<style>") + kReportStyle + "</style>\n</head>\n<body>\n";
        Header();
        Experiences();
        Timeline();
        html_ += std::string("<script>") + kReportScript + "</script>\n</body>\n</html>\n";
        return std::move(html_);
    }

private:
    // Escaped, with the run's temporary database folder written <db>.
    std::string Text(std::string text) const {
        if (!folder_.empty()) {
            for (std::size_t at = text.find(folder_); at != std::string::npos;
                 at = text.find(folder_, at + 4))
                text.replace(at, folder_.size(), "<db>");
        }
        return EscapeHtml(text);
    }

    void CollectExperiences() {
        // The actions each experience's "sm_init" and "sm_end" deliver, from the response that
        // took it in.
        for (std::size_t i = 0; i < scenario_.steps.size() && i + 1 < steps_.size(); ++i) {
            const Step& step = scenario_.steps[i];
            if (step.kind != StepKind::kResponse || steps_[i + 1].result != "Success") continue;
            const json response = ReadJson(step.payload).value_or(json());
            if (!response.is_object() || !response.contains("SM_ID") || !response["SM_ID"].is_string())
                continue;
            const std::string smid = response["SM_ID"].get<std::string>();
            if (actions_.count(smid) != 0) continue;
            const json map = response.value("EventActionMap", json::object());
            actions_[smid] = {Names(map.value("sm_init", json())), Names(map.value("sm_end", json()))};
        }
        for (const RecordedStep& step : steps_) {
            for (const json& description : Descriptions(step)) {
                const std::string smid = description.value("smid", "");
                if (machines_.count(smid) != 0) continue;
                machines_[smid] = MachineOf(description);
            }
        }
    }

    static std::vector<json> Descriptions(const RecordedStep& step) {
        const json all = ReadJson(step.settled).value_or(json());
        std::vector<json> descriptions;
        if (!all.is_array()) return descriptions;
        for (const json& description : all) {
            if (description.is_object()) descriptions.push_back(description);
        }
        return descriptions;
    }

    ChainMachine MachineOf(const json& description) const {
        ChainMachine machine;
        machine.smid = description.value("smid", "");
        const json& state = description.contains("stateMachine") ? description["stateMachine"] : json();
        if (state.is_object()) {
            machine.contexts = Names(state.value("contexts", json::array()));
            machine.smType = state.value("SmType", 0);
        }
        const auto actions = actions_.find(machine.smid);
        if (actions != actions_.end()) {
            machine.initActions = actions->second.first;
            machine.endActions = actions->second.second;
        }
        machine.limits = LimitText(description.value("limits", json::object()));
        machine.expiry = ExpiryText(description.value("expiry", json::object()));
        return machine;
    }

    void Header() {
        const HostSettings& host = scenario_.host;
        html_ += "<header>\n<h1>" + Text(name_) + "</h1>\n";
        if (!scenario_.description.empty())
            html_ += "<p class=\"description\">" + Text(scenario_.description) + "</p>\n";
        std::string features;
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
        html_ += "<dl class=\"host\">\n";
        for (const auto& setting : settings)
            html_ += "<dt>" + Text(setting.first) + "</dt><dd>" + Text(setting.second) + "</dd>\n";
        html_ += "</dl>\n";
        html_ += "<p class=\"meta\">Replayed by expsim " + Text(LibraryVersion()) +
                 " against the experimentation library " + Text(LibraryVersion()) +
                 " on a fresh database, whose folder is written &lt;db&gt;. " +
                 std::to_string(steps_.empty() ? 0 : steps_.size() - 1) + " steps.</p>\n</header>\n";
    }

    void Experiences() {
        html_ += "<section id=\"experiences\">\n<h2>Experiences</h2>\n";
        if (machines_.empty()) html_ += "<p class=\"none\">No experience was taken in.</p>\n";
        for (const auto& entry : machines_) {
            const ChainMachine& machine = entry.second;
            html_ += "<figure class=\"experience\" id=\"" + HtmlId("experience-", machine.smid) +
                     "\" data-smid=\"" + Text(machine.smid) + "\">\n" + ChainSvg(machine) + "<figcaption>" +
                     Text(machine.smid) + ": " +
                     (machine.contexts.empty() ? std::string("no state machine")
                                               : std::to_string(machine.contexts.size()) + " context" +
                                                     (machine.contexts.size() == 1 ? "" : "s") +
                                                     ", SM_Type " + std::to_string(machine.smType)) +
                     "; " + Text(machine.limits) + "; " + Text(machine.expiry) + "</figcaption>\n</figure>\n";
        }
        html_ += "</section>\n";
    }

    void Timeline() {
        html_ += "<section id=\"timeline\">\n<h2>Timeline</h2>\n";
        html_ +=
            "<p id=\"filter\" hidden><label>Show the steps that mention <input id=\"filter-text\" "
            "type=\"search\" "
            "placeholder=\"a context, an SMID, a log line\"></label></p>\n";
        for (const RecordedStep& step : steps_)
            StepArticle(step);
        html_ += "</section>\n";
    }

    void StepArticle(const RecordedStep& step) {
        html_ += fmt::format("<article class=\"step\" id=\"step-{0}\" data-step=\"{0}\">\n", step.index);
        html_ += fmt::format("<h3><span class=\"number\">Step {}</span> {}", step.index, Text(step.summary));
        if (!step.note.empty()) html_ += " <span class=\"note\">\u2014 " + Text(step.note) + "</span>";
        html_ += "</h3>\n<div class=\"step-body\">\n<div class=\"calls\">\n";
        if (step.calls.empty()) {
            html_ += "<p class=\"none\">No call.</p>\n";
        } else {
            html_ += "<ol class=\"calls\">\n";
            for (const RecordedCall& call : step.calls)
                Call(call);
            html_ += "</ol>\n";
        }
        html_ += "</div>\n<div class=\"machines\">\n";
        Positions(step);
        html_ += "</div>\n</div>\n</article>\n";
    }

    void Call(const RecordedCall& call) {
        const bool failure = call.kind == "result" && call.text.size() >= 7 &&
                             call.text.compare(call.text.size() - 7, 7, "Failure") == 0;
        html_ += "<li class=\"call " + call.kind + (failure ? " failure" : "") + "\"><span class=\"kind\">" +
                 call.kind + "</span><div>";
        if (call.kind == "action" || call.kind == "describe") {
            const std::optional<json> value = ReadJson(call.text);
            const std::string shown =
                value ? value->dump(2, ' ', false, json::error_handler_t::replace) : call.text;
            if (call.kind == "describe" && !call.detail.empty())
                html_ += "<code>" + Text(call.detail) + "</code>";
            html_ += "<pre>" + Text(shown) + "</pre>";
            if (!call.detail.empty() && call.kind == "action") {
                html_ += "<span class=\"with\">with the text <code>" + Text(call.detail) + "</code></span>";
            }
        } else {
            html_ += "<code>" + Text(call.text) + "</code>";
        }
        html_ += "</div></li>\n";
    }

    void Positions(const RecordedStep& step) {
        const std::vector<json> descriptions = Descriptions(step);
        if (descriptions.empty()) html_ += "<p class=\"none\">No experience yet.</p>\n";
        for (const json& description : descriptions) {
            const std::string smid = description.value("smid", "");
            html_ += "<div class=\"position\" data-smid=\"" + Text(smid) + "\">\n<span class=\"smid\">" +
                     Text(smid) + "</span>\n";
            const json& state = description.contains("stateMachine") ? description["stateMachine"] : json();
            if (state.is_object()) {
                const std::vector<std::string> contexts = Names(state.value("contexts", json::array()));
                const std::size_t next = state.value("next", 0u);
                html_ += "<ol class=\"chain\">";
                for (std::size_t i = 0; i < contexts.size(); ++i) {
                    const bool current = i == next;
                    html_ += current ? "<li class=\"current\" aria-current=\"step\">\u25b6 " : "<li>";
                    html_ += Text(contexts[i]) + (current ? " (awaited)" : "") + "</li>";
                }
                html_ += "<li class=\"end\">end</li></ol>\n";
            } else {
                html_ += "<p class=\"none\">no state machine</p>\n";
            }
            const json verdict = description.value("verdict", json::object());
            if (verdict.value("valid", false)) {
                html_ += "<p class=\"verdict valid\">\u2713 valid</p>\n";
            } else {
                const json rule = verdict.value("failedRule", json());
                html_ += "<p class=\"verdict invalid\">\u2717 not valid" +
                         (rule.is_string() ? ": " + Text(rule.get<std::string>()) : std::string()) + "</p>\n";
            }
            std::string traces;
            for (const TraceLine& line : step.traces) {
                if (line.smid != smid) continue;
                traces +=
                    std::string("<li class=\"") + line.ChangeName() + "\">" + Text(line.Text()) + "</li>";
            }
            if (!traces.empty()) html_ += "<ul class=\"trace\">" + traces + "</ul>\n";
            html_ += "</div>\n";
        }
        // A machine that a restart did not load again is in no description any more.
        for (const TraceLine& line : step.traces) {
            if (line.change == MachineChange::kGone)
                html_ += "<p class=\"trace gone\">" + Text(line.Text()) + "</p>\n";
        }
    }

    const Scenario& scenario_;
    const std::string& name_;
    const std::vector<RecordedStep>& steps_;
    const std::string folder_;
    std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> actions_;
    std::map<std::string, ChainMachine> machines_;
    std::string html_;
};

}  // namespace

std::string ScenarioReportHtml(const Scenario& scenario, const std::string& scenarioName,
                               const std::vector<RecordedStep>& steps, const std::string& databaseFolder) {
    return Page(scenario, scenarioName, steps, databaseFolder).Write();
}

std::string WriteScenarioReport(const std::string& file, const std::string& output, std::ostream& out) {
    const Scenario scenario = LoadScenario(file);
    std::string path = output;
    if (path.empty()) path = std::filesystem::path(file).replace_extension(".html").string();
    // Opened before the replay, so that a page that cannot be written runs nothing.
    std::ofstream stream;
    if (path != "-") {
        stream.open(path, std::ios::binary);
        if (!stream) throw InputError(path, "", "cannot write the report");
    }
    const DatabaseFolder folder = DatabaseFolder::Fresh();
    StepRecorder recorder;
    RunOptions options;
    options.trace = true;
    options.settle = true;
    RunScenario(scenario, folder.Prefix(), recorder, options);
    const std::string html = ScenarioReportHtml(scenario, file, recorder.steps(), folder.path().string());
    if (path == "-") {
        out << html << std::flush;
        return path;
    }
    stream << html;
    stream.close();
    if (!stream) throw InputError(path, "", "cannot write the report");
    return path;
}

}  // namespace expsim
