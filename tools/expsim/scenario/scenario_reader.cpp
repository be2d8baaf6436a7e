/*
 * Walks a scenario's JSON from the top down. LoadScenario parses the text under a depth limit,
 * then passes the host settings to ReadHost and each step to ReadStep, which uses ReadPayload for
 * text meant for the library and ReadExpectations for the checks. Each object gets its own
 * ObjectFields, and Finish must follow every accessor call on it, since a member not yet asked for
 * counts as unknown. The first fault leaves as an exception, so a half-read scenario is never
 * returned.
 */
#include "scenario/scenario_reader.h"

#include <utility>

#include "base/files.h"
#include "base/input_error.h"
#include "json/json_text.h"
#include "scenario/object_fields.h"

namespace expsim {

namespace {

using nlohmann::json;

// A scenario nests an inline response or list three levels down (the scenario, "steps", the
// step): it may hold one as deep as the library reads, and no deeper.
constexpr std::size_t kScenarioNesting = kLibraryNesting + 3;

struct NamedStep {
    const char* name;
    StepKind kind;
};

// ReadStep looks names up here and JoinedStepNames lists them in this order, so a new kind can be
// written in a scenario only once it has a row, plus a case in ReadStep's switch if it takes
// arguments.
constexpr NamedStep kSteps[] = {
    {"response", StepKind::kResponse},
    {"context", StepKind::kContext},
    {"event", StepKind::kEvent},
    {"download-complete", StepKind::kDownloadComplete},
    {"list", StepKind::kList},
    {"invalidate", StepKind::kInvalidate},
    {"invalidate-in-session", StepKind::kInvalidateInSession},
    {"is-valid", StepKind::kIsValid},
    {"set-invalidate-experience", StepKind::kSetInvalidateExperience},
    {"save", StepKind::kSave},
    {"restart", StepKind::kRestart},
    {"describe", StepKind::kDescribe},
};

struct NamedFeature {
    const char* name;
    std::int32_t bit;
};

// The error message in ReadFeatures spells these names out by itself, so a row added here needs
// adding there as well.
constexpr NamedFeature kFeatures[] = {
    {"persistence", experimentation::kFeaturePersistence},
    {"content-caching", experimentation::kFeatureContentCaching},
    {"enforce-count-limits", experimentation::kFeatureEnforceCountLimits},
    {"service-endpoints", experimentation::kFeatureServiceEndpoints},
};

std::string JoinedStepNames() {
    std::string names;
    for (const NamedStep& step : kSteps)
        names += (names.empty() ? "" : ", ") + std::string(step.name);
    return names;
}

void ReadFeatures(const json& features, const JsonPath& path, const std::string& file, HostSettings& host) {
    // A given list replaces the default flags instead of adding to them: ["persistence"] leaves
    // only persistence on, and [] turns every feature off. A name written twice sets the same bit
    // again.
    host.featureFlags = 0;
    for (std::size_t i = 0; i < features.size(); ++i) {
        const json& feature = features[i];
        const std::string place = path.Index(i).ToString();
        if (!feature.is_string()) throw InputError(file, place, "must be a string, not " + KindName(feature));
        bool known = false;
        for (const NamedFeature& named : kFeatures) {
            if (feature.get<std::string>() != named.name) continue;
            host.featureFlags |= named.bit;
            known = true;
        }
        if (!known) {
            throw InputError(
                file, place,
                "unknown feature " + Quoted(feature.get<std::string>()) +
                    " (one of persistence, content-caching, enforce-count-limits, service-endpoints)");
        }
    }
}

// Starts from the defaults of HostSettings and overwrites only what the scenario gives: an absent
// member keeps its default, while an empty string replaces it.
HostSettings ReadHost(const json& object, const JsonPath& path, const std::string& file) {
    HostSettings host;
    ObjectFields fields(object, path, file, "\"host\"");
    // Each pointer leads into the local host, so the loop below writes straight into the value
    // returned. The key is the scenario's spelling, which for "suffix" differs from the member it
    // fills.
    const std::pair<const char*, std::string*> strings[] = {
        {"guid", &host.guid},
        {"appId", &host.appId},
        {"suffix", &host.databaseNameSuffix},
        {"accessToken", &host.accessToken},
        {"clientDomain", &host.clientDomain},
        {"korvelUrl", &host.korvelUrl},
        {"proxyUrl", &host.proxyUrl},
        {"userName", &host.userName},
        {"passWord", &host.passWord},
        {"productLanguage", &host.productLanguage},
        {"productVersion", &host.productVersion},
    };
    for (const auto& member : strings) {
        if (std::optional<std::string> value = fields.OptionalString(member.first)) *member.second = *value;
    }
    if (const json* features = fields.OptionalArray("features")) {
        ReadFeatures(*features, fields.PathOf("features"), file, host);
    }
    if (std::optional<bool> complete = fields.OptionalBool("completeDownloads")) {
        host.completeDownloads = *complete;
    }
    fields.Finish("\"host\"");
    return host;
}

// The JSON text a response or list step hands to the library, from exactly one of its sources:
// "file" (read relative to the scenario; it must hold JSON), "inline" (any JSON, written compact)
// or "text" (as is, JSON or not).
// extraSource names a step's own further source ("smids" of a list), counted in the same choice.
std::string ReadPayload(ObjectFields& fields, const std::filesystem::path& folder, std::string& source,
                        const char* extraSource = nullptr) {
    // Presence alone is counted, whatever the member's kind: {"file": 1} passes the count and is
    // refused by OptionalString below. Has leaves no mark for Finish, so the caller must ask for
    // extraSource itself.
    int given = 0;
    for (const char* key : {"file", "inline", "text"}) {
        if (fields.Has(key)) ++given;
    }
    if (extraSource != nullptr && fields.Has(extraSource)) ++given;
    const std::string choices = extraSource != nullptr
                                    ? "\"file\", \"inline\", \"text\" or \"" + std::string(extraSource) + "\""
                                    : "\"file\", \"inline\" or \"text\"";
    // None is refused as well as two or more, so at most one of the three blocks below runs. The
    // empty key lays the fault on the step itself.
    if (given != 1) fields.Fail("", "give exactly one of " + choices);

    // Stays empty, as source does, when extraSource is the one given; the caller then builds the
    // payload.
    std::string text;
    if (std::optional<std::string> file = fields.OptionalString("file")) {
        std::string reason;
        // An absolute path stands as it is, since the path operator drops the folder then. If the
        // scenario was named without a folder, a relative path is looked up from the working
        // directory.
        const std::filesystem::path resolved = folder / *file;
        if (!ReadFileBytes(resolved, text, reason)) {
            fields.Fail("file", "cannot read " + resolved.string() + ": " + reason);
        }
        // Text that is meant to be broken goes in "text"; a broken file is a mistake. A file nested
        // deeper than the library reads is JSON all the same, and the library's refusal of it is
        // worth replaying.
        JsonFault fault;
        // The parsed value is dropped: this only tests the text, and the library is handed what
        // ReadFileBytes gave, spacing included.
        if (!ReadJson(text, fault) && !fault.tooDeep) {
            // Thrown directly and not through fields.Fail, because the fault lies in the named
            // file: its path, line and column lead the error, and the scenario's own place follows
            // in the message.
            throw InputError(resolved.string(),
                             "line " + std::to_string(fault.position.line) + ", column " +
                                 std::to_string(fault.position.column),
                             "not JSON: " + fault.reason + " (named by " + fields.file() + " at " +
                                 fields.PathOf("file").ToString() + ")");
        }
        source = *file;
    }
    if (const json* value = fields.OptionalValue("inline")) {
        text = CompactJson(*value);
        source = "(inline)";
    }
    if (std::optional<std::string> raw = fields.OptionalString("text")) {
        text = *raw;
        source = "(text)";
    }
    return text;
}

// Throws at the first element that is not a string. An empty array gives an empty vector, which is
// not the same as an absent member: "commands": [] demands that the step send no command.
std::vector<std::string> ReadStrings(const json& array, const JsonPath& path, const std::string& file) {
    std::vector<std::string> strings;
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (!array[i].is_string()) {
            throw InputError(file, path.Index(i).ToString(), "must be a string, not " + KindName(array[i]));
        }
        strings.push_back(array[i].get<std::string>());
    }
    return strings;
}

Expectations ReadExpectations(const json& object, const JsonPath& path, const std::string& file,
                              StepKind kind, const std::string& stepName) {
    ObjectFields fields(object, path, file, "\"expect\"");
    Expectations expect;
    if (const json* actions = fields.OptionalArray("actions")) {
        // The elements are copied, so they outlive the parsed document, and may be of any JSON
        // kind.
        expect.actions = std::vector<json>(actions->begin(), actions->end());
    }
    if (const json* result = fields.OptionalValue("result")) {
        const JsonPath at = fields.PathOf("result");
        // Even null is refused for these two kinds, since OptionalValue returns a member of any
        // kind.
        if (kind == StepKind::kRestart || kind == StepKind::kDescribe) {
            throw InputError(file, at.ToString(), "a " + Quoted(stepName) + " step has no result");
        }
        if (kind == StepKind::kIsValid) {
            if (!result->is_boolean()) {
                throw InputError(file, at.ToString(),
                                 "an \"is-valid\" step gives true or false, not " + KindName(*result));
            }
        } else if (!result->is_string() || (*result != "Success" && *result != "Failure")) {
            throw InputError(file, at.ToString(), "must be \"Success\" or \"Failure\"");
        }
        expect.result = *result;
    }
    if (const json* logs = fields.OptionalArray("logs"))
        expect.logs = ReadStrings(*logs, fields.PathOf("logs"), file);
    if (const json* commands = fields.OptionalArray("commands")) {
        expect.commands = ReadStrings(*commands, fields.PathOf("commands"), file);
    }
    fields.Finish("\"expect\"");
    return expect;
}

Step ReadStep(const json& object, const JsonPath& path, const std::string& file,
              const std::filesystem::path& folder) {
    ObjectFields fields(object, path, file, "a step");
    const std::string name = fields.RequiredString("do");
    Step step;
    bool known = false;
    // Names in kSteps must differ: the loop does not stop at a match, so a repeated name would
    // take the last row's kind.
    for (const NamedStep& named : kSteps) {
        if (name != named.name) continue;
        step.kind = named.kind;
        known = true;
    }
    // A Step starts out as kSave, so without this check an unknown name would be read as a save.
    if (!known) fields.Fail("do", "unknown step " + Quoted(name) + " (one of " + JoinedStepNames() + ")");
    step.note = fields.OptionalString("note").value_or("");

    std::string detail;
    switch (step.kind) {
        case StepKind::kResponse:
            step.payload = ReadPayload(fields, folder, detail);
            break;
        case StepKind::kContext:
            step.context = fields.RequiredString("context");
            detail = Quoted(step.context);
            break;
        case StepKind::kEvent:
            step.smid = fields.RequiredString("smid");
            step.event = fields.RequiredString("name");
            step.text = fields.OptionalString("text").value_or("");
            detail = Quoted(step.smid) + " " + Quoted(step.event);
            if (!step.text.empty()) detail += " with " + Quoted(step.text);
            break;
        case StepKind::kDownloadComplete: {
            const std::optional<std::string> href = fields.OptionalString("href");
            const std::optional<std::string> localPath = fields.OptionalString("localPath");
            const std::optional<std::string> raw = fields.OptionalString("text");
            // An empty "text" still counts as given, because the optional is tested and not its
            // content.
            if (raw) {
                if (href || localPath) fields.Fail("", "give either \"href\" and \"localPath\" or \"text\"");
                step.payload = *raw;
                detail = "(text)";
                break;
            }
            if (!href) fields.Fail("href", "missing; a string is required");
            if (!localPath) fields.Fail("localPath", "missing; a string is required");
            // Built as a JSON value so that quotes and backslashes in either string are escaped.
            step.payload = CompactJson(json{{"href", *href}, {"localPath", *localPath}});
            detail = Quoted(*href) + " -> " + Quoted(*localPath);
            break;
        }
        case StepKind::kList: {
            // Asked for before ReadPayload, which only counts its presence; this call marks it for
            // Finish and checks that it is an array.
            const json* smids = fields.OptionalArray("smids");
            step.payload = ReadPayload(fields, folder, detail, "smids");
            if (smids == nullptr) break;
            // The library reads only the member names of the list object.
            json list = json::object();
            // An SMID listed twice becomes one member, and members come out sorted: ["b", "a",
            // "b"] gives an object with "a" and "b", while the summary still shows all three. An
            // empty array gives an empty object.
            for (std::size_t i = 0; i < smids->size(); ++i) {
                const json& smid = (*smids)[i];
                if (!smid.is_string()) {
                    throw InputError(file, fields.PathOf("smids").Index(i).ToString(),
                                     "must be a string, not " + KindName(smid));
                }
                list[smid.get<std::string>()] = true;
            }
            step.payload = CompactJson(list);
            detail = DisplayJson(*smids);
            break;
        }
        case StepKind::kInvalidate:
        case StepKind::kInvalidateInSession:
        case StepKind::kIsValid:
            step.smid = fields.RequiredString("smid");
            detail = Quoted(step.smid);
            break;
        case StepKind::kSetInvalidateExperience: {
            std::optional<bool> value = fields.OptionalBool("value");
            // A missing value is refused, since the default of false in Step would pass for a real
            // argument.
            if (!value) fields.Fail("value", "missing; true or false is required");
            step.value = *value;
            detail = step.value ? "true" : "false";
            break;
        }
        case StepKind::kDescribe:
            // Absent and empty both store an empty string, but a written smid, even an empty one,
            // appears in the summary.
            step.smid = fields.OptionalString("smid").value_or("");
            if (fields.Has("smid")) detail = Quoted(step.smid);
            break;
        case StepKind::kSave:
        case StepKind::kRestart:
            break;
    }
    if (const json* expect = fields.OptionalValue("expect")) {
        step.expect = ReadExpectations(*expect, fields.PathOf("expect"), file, step.kind, name);
    }
    // Must stay after the switch, whose cases ask for different members: any earlier, the
    // "context" of a context step would count as unknown.
    fields.Finish("a " + Quoted(name) + " step");
    step.name = name;
    step.summary = detail.empty() ? name : name + " " + detail;
    return step;
}

// The scenario's own text, read with a nesting limit so that no depth of it can exhaust the stack.
json ReadScenarioJson(const std::string& text, const std::string& file) {
    JsonFault fault;
    JsonReadOptions options;
    options.maxNesting = kScenarioNesting;
    std::optional<json> document = ReadJson(text, fault, options);
    if (document) return std::move(*document);
    const std::string place =
        "line " + std::to_string(fault.position.line) + ", column " + std::to_string(fault.position.column);
    // Text that is too deep may still be valid JSON, so it gets its own message below instead of
    // being called not JSON.
    if (!fault.tooDeep) throw InputError(file, place, "not JSON: " + fault.reason);
    throw InputError(file, place,
                     "nested deeper than " + std::to_string(kScenarioNesting) +
                         " levels: a scenario may hold an inline response or list as deep as the library "
                         "reads one (" +
                         std::to_string(kLibraryNesting) +
                         " levels) and no deeper; hand a deeper text over as \"text\" to see the library "
                         "refuse it");
}

}  // namespace

Scenario LoadScenario(const std::filesystem::path& file) {
    const std::string name = file.string();
    // Must live until the loop at the end is done: fields refers to it, and the host and steps
    // pointers lead into it.
    const json document = ReadScenarioJson(ReadTextFile(file), name);
    // The reverse of lint's scenario-file: a response has "SM_ID" and no "steps".
    if (document.is_object() && document.contains("SM_ID") && !document.contains("steps")) {
        // Comes before any field is read, because Finish would otherwise only report an unknown
        // member. The suggested step holds the bare file name, which fits a scenario kept in the
        // same folder.
        throw InputError(
            name, "",
            "an experience response, not a scenario: lint it with \"expsim lint\", and replay it "
            "from a scenario's step {\"do\": \"response\", \"file\": \"" +
                file.filename().string() + "\"}");
    }
    Scenario scenario;
    scenario.file = file;
    ObjectFields fields(document, JsonPath(), name, "the scenario");
    scenario.description = fields.OptionalString("description").value_or("");
    if (const json* host = fields.OptionalValue("host"))
        scenario.host = ReadHost(*host, fields.PathOf("host"), name);
    const json* steps = fields.OptionalArray("steps");
    // A misspelt member ("step") is named as unknown before "steps" is missed.
    fields.Finish("the scenario");
    // Only an absent member fails here; an empty array is accepted and gives a scenario without
    // steps.
    if (steps == nullptr) fields.Fail("steps", "missing; an array of steps is required");
    const std::filesystem::path folder = file.parent_path();
    // Payload files are read here too and their text kept in the steps, so a later change to such
    // a file does not reach a scenario already loaded.
    for (std::size_t i = 0; i < steps->size(); ++i) {
        scenario.steps.push_back(ReadStep((*steps)[i], fields.PathOf("steps").Index(i), name, folder));
    }
    return scenario;
}

}  // namespace expsim
