/*
 * Reads one response text as JSON and reports what makes the library refuse it or behave in a way
 * its writer may not expect. ReadAndLintResponse handles the texts that hold no response to check,
 * giving a single finding for each. For the others a Linter runs its checks over the parsed value;
 * they add to one shared list, with positions from the locations recorded by the same read, and
 * the list is sorted at the end. When "AG", "EventActionMap" or "AGE" has the wrong kind, one
 * check reports it and the others that use it pass over it.
 */
#include "lint/response_linter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <regex>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/near_miss.h"
#include "base/utf8.h"
#include "json/json_path.h"
#include "json/json_text.h"
#include "lint/utc_calendar.h"
#include "protocol/host_texts.h"
#include "protocol/response_keys.h"

namespace expsim {

namespace {

using nlohmann::json;

// This is a char pointer, so a message that begins with a literal wraps it in std::string first:
// two pointers cannot be added.
constexpr const char* kRefused = "the library refuses the response";

// The library truncates toward zero and saturates at the 32-bit limits.
std::int32_t TruncatedInt32(double number) {
    // NaN would fail both comparisons below and reach the cast, which is undefined for it.
    if (std::isnan(number)) return 0;
    const double truncated = std::trunc(number);
    // The limits are tested before the cast, because converting a double outside the range of the
    // integer is undefined. 1.9 gives 1, -0.5 gives 0 and 3e9 gives 2147483647.
    if (truncated <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (truncated >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(truncated);
}

// The number as the JSON library prints it, not as the file spells it: 1.50 comes out as 1.5,
// while 1.0 keeps its fraction.
std::string NumberText(const json& number) {
    return number.dump();
}

// An expsim scenario has "steps" and no "SM_ID"; linting one as a response would only bury the
// mistake under a list of missing members.
bool IsScenario(const json& document) {
    // A document with both members is linted as a response.
    return document.is_object() && document.contains("steps") && !document.contains("SM_ID");
}

// Checks one parsed response. It keeps references to the text, the value, the locations and the
// time, so all four must outlive it. The response must be an object, which ReadAndLintResponse
// makes sure of.
class Linter {
public:
    Linter(const std::string& text, const json& response, const JsonLocations& locations,
           const std::string& nowUtc)
        : text_(text), response_(response), locations_(locations), now_(nowUtc) {}

    // The sort is stable, so the order of the checks shows only among findings of equal severity
    // at one place, such as those for several missing members, which all point at the response
    // object. The findings are moved out at the end, so this is to be called once.
    std::vector<Finding> Run() {
        CheckIdentity();
        CheckVersion();
        CheckSmType();
        CheckRequired("AG", &json::is_object, "an object");
        CheckRequired("EventActionMap", &json::is_object, "an object");
        CheckContent();
        CheckEventActionMap();
        CheckStateMachine();
        CheckExpiry();
        CheckLimit("PerSessionCount");
        CheckLimit("TotalSessionsCount");
        CheckUnknownMembers();
        CheckEncoding();
        SortFindings(findings_);
        return std::move(findings_);
    }

private:
    void Error(const JsonPath& path, const std::string& code, const std::string& message) {
        findings_.push_back({Severity::kError, path.ToString(), locations_.ValueAt(path), code, message});
    }
    void Warning(const JsonPath& path, const std::string& code, const std::string& message) {
        findings_.push_back({Severity::kWarning, path.ToString(), locations_.ValueAt(path), code, message});
    }
    // A warning about the member name at path rather than its value.
    void NameWarning(const JsonPath& path, const std::string& code, const std::string& message) {
        findings_.push_back({Severity::kWarning, path.ToString(), locations_.NameAt(path), code, message});
    }

    void CheckIdentity() {
        const json* smid = CheckRequired("SM_ID", &json::is_string, "a string");
        // The stored table gives an SMID back only up to its first NUL.
        if (smid != nullptr && smid->get<std::string>().find('\0') != std::string::npos) {
            Error(root_.Key("SM_ID"), "sm-id",
                  std::string("holds a NUL character: ") + kRefused +
                      " (it logs: " + experimentation::texts::kLogResponseRefused +
                      experimentation::texts::kReasonNulInSmid + ")");
        }
        // An empty SMID's machine could never complete, and it would take every context it ends
        // on from the other experiences.
        if (smid != nullptr && smid->get<std::string>().empty()) {
            // An SMID that holds a NUL is not empty, so at most one of these two errors is given.
            Error(root_.Key("SM_ID"), "sm-id",
                  std::string("is empty: ") + kRefused +
                      " (it logs: " + experimentation::texts::kLogResponseRefused +
                      experimentation::texts::kReasonEmptySmid + ")");
        }
    }

    // Any number works, but only 0 and 1 say what they do.
    void CheckSmType() {
        const json* type = CheckRequired("SM_Type", &json::is_number, "a number");
        if (type == nullptr) return;
        const double number = type->get<double>();
        // The number is compared before it is truncated, so that 0.5, which the library reads as
        // 0, still gets the warning.
        if (number == 0.0 || number == 1.0) return;
        const std::int32_t read = TruncatedInt32(number);
        // 0.5 and -0.9 fall in the first case; 2, -3 and 1.5 fall in the second, the last being
        // read as 1.
        const std::string how =
            read == 0 ? "read as 0: any other context sends the machine back to its first context"
                      : fmt::format("read as {}, which works as 1 does: other contexts are ignored", read);
        Warning(root_.Key("SM_Type"), "sm-type-value", NumberText(*type) + " is neither 0 nor 1: " + how);
    }

    // The library takes any bytes in and passes them on unchanged, to hosts that may not.
    void CheckEncoding() {
        // This looks at the raw text rather than the parsed value, so the offset counts bytes from
        // the start of the file and must be turned into a line and column.
        const std::size_t offset = FirstNonUtf8Byte(text_);
        if (offset == std::string::npos) return;
        const TextPosition position = PositionOf(text_, offset);
        // Warning goes from a path to its position; here the position is known first and the path
        // is looked up from it, so the finding is built by hand.
        findings_.push_back(
            {Severity::kWarning, locations_.PathAt(position), position, "not-utf8",
             "holds bytes that are no UTF-8 (the first is here): the library takes them in and hands them "
             "on unchanged, but a host that reads its texts as UTF-8 gets U+FFFD in their place"});
    }

    void CheckUnknownMembers() {
        // The members the library reads, from its own list.
        const std::vector<std::string> read(std::begin(experimentation::keys::kResponseMembers),
                                            std::end(experimentation::keys::kResponseMembers));
        std::vector<std::string> missing;
        for (const std::string& key : read) {
            // Known members that the response lacks; they are handed to NearMiss beside the full
            // list.
            if (Member(key) == nullptr) missing.push_back(key);
        }
        for (const auto& member : response_.items()) {
            // The match is exact, case included: "expiry" is not "Expiry" and counts as unknown.
            if (std::find(read.begin(), read.end(), member.key()) != read.end()) continue;
            std::string message = "the library never reads " + Quoted(member.key());
            const std::string suggestion = NearMiss(member.key(), read, missing);
            if (suggestion.empty()) {
                message += ": it is stored with the response and otherwise ignored";
            } else {
                message += ": did you mean " + Quoted(suggestion) + "?";
                // The consequence is added only if the suggested member is absent. When it is
                // there as well, the response is not without it and the sentence would be false.
                if (Member(suggestion) == nullptr) message += " " + WithoutMember(suggestion);
            }
            // The fault lies in the name, so the finding points at the name and not at the value.
            NameWarning(root_.Key(member.key()), "unknown-member", message);
        }
    }

    // What the experience is like without the member key.
    static std::string WithoutMember(const std::string& key) {
        if (key == "PerSessionCount") return "Without it there is no limit per session.";
        if (key == "TotalSessionsCount") return "Without it there is no limit on the sessions.";
        if (key == "Expiry") return "Without it the experience never expires.";
        if (key == "AGE") return "Without it there is no state machine: the experience never completes.";
        // This holds for the five members that go through CheckRequired. An optional member added
        // to the library's list needs a line of its own above.
        return "Without it the library refuses the response.";
    }

    // The pointer leads into the response and is null only if the key is absent. A JSON null still
    // counts as present, so "Expiry": null is reported as the wrong kind and not taken for a
    // missing member.
    const json* Member(const std::string& key) const {
        const auto found = response_.find(key);
        return found == response_.end() ? nullptr : &*found;
    }

    // A member the library needs; missing or of another kind, it refuses the response.
    const json* CheckRequired(const std::string& key, bool (json::*isKind)() const noexcept,
                              const char* kind) {
        const json* value = Member(key);
        const std::string code = KeyCode(key);
        if (value == nullptr) {
            Error(root_.Key(key), code, std::string("missing: ") + kRefused);
        } else if (!(value->*isKind)()) {
            Error(root_.Key(key), code, KindName(*value) + ", not " + kind + ": " + kRefused);
            return nullptr;
        }
        // Still null if the member was missing, so callers get a pointer only to a value of the
        // right kind and can stop quietly on null: the error has been reported.
        return value;
    }

    static std::string KeyCode(const std::string& key) {
        if (key == "SM_ID") return "sm-id";
        if (key == "SM_Version") return "sm-version";
        if (key == "SM_Type") return "sm-type";
        if (key == "AG") return "ag";
        // Of the keys given to CheckRequired only "EventActionMap" gets this far; another required
        // key needs its own line.
        return "event-action-map";
    }

    void CheckVersion() {
        const json* version = CheckRequired("SM_Version", &json::is_number, "a number");
        if (version == nullptr) return;
        const std::int32_t truncated = TruncatedInt32(version->get<double>());
        // 1.9 passes, since it truncates to 1.
        if (truncated == 1) return;
        const std::string written = NumberText(*version);
        // The written form is shown only where it differs: 2 gives "version 2, not 1", while 2.5
        // gives "2.5 is read as version 2, not 1".
        const std::string read = written == std::to_string(truncated) ? "" : written + " is read as ";
        Error(root_.Key("SM_Version"), "version",
              fmt::format("{}version {}, not 1: {} (\"SM Version {} not compatible\")", read, truncated,
                          kRefused, truncated));
    }

    // Null both when "AG" is missing and when it is no object. CheckRequired reports these cases,
    // so callers just skip their work.
    const json* Actions() const {
        const json* ag = Member("AG");
        return ag != nullptr && ag->is_object() ? ag : nullptr;
    }

    // The content references the library asks the host to cache must be strings.
    void CheckContent() {
        const json* actions = Actions();
        if (actions == nullptr) return;
        for (const auto& action : actions->items()) {
            // An action or a content that is no object holds no references to check, and gets no
            // finding here.
            if (!action.value().is_object()) continue;
            const auto content = action.value().find("content");
            if (content == action.value().end() || !content->is_object()) continue;
            const JsonPath path = root_.Key("AG").Key(action.key()).Key("content");
            // Only the presence of "url" counts, not its kind; without it a manifest is neither
            // required nor checked.
            if (content->contains("url")) {
                const auto manifest = content->find("manifest");
                if (manifest == content->end()) {
                    Error(path.Key("manifest"), "manifest",
                          std::string("missing beside \"url\": ") + kRefused);
                } else if (!manifest->is_string()) {
                    Error(path.Key("manifest"), "manifest",
                          KindName(*manifest) + ", not a string: " + kRefused);
                }
            }
            // "file" is checked whether or not there is a "url", so one content can give two
            // errors.
            const auto file = content->find("file");
            if (file != content->end() && !file->is_string()) {
                Error(path.Key("file"), "file", KindName(*file) + ", not a string: " + kRefused);
            }
        }
    }

    void CheckEventActionMap() {
        const json* map = Member("EventActionMap");
        // CheckRequired has reported both cases already.
        if (map == nullptr || !map->is_object()) return;
        const JsonPath mapPath = root_.Key("EventActionMap");
        for (const auto& entry : map->items())
            CheckActionList(entry.key(), entry.value(), mapPath.Key(entry.key()));
        if (!HasStateMachine()) return;  // without one, "sm_end" never happens anyway
        const auto end = map->find("sm_end");
        // An "sm_end" that is no array matches neither branch: CheckActionList has already warned
        // about it in the loop above, with the same consequence.
        if (end == map->end()) {
            Warning(mapPath.Key("sm_end"), "no-sm-end",
                    "missing: completions are never counted, so the limits never bite");
        } else if (end->is_array() && end->empty()) {
            Warning(mapPath.Key("sm_end"), "no-sm-end",
                    "lists no action: completions deliver nothing and are never counted, so the limits never "
                    "bite");
        }
    }

    // "sm_init" is read when the response is taken in; any other entry only when its event comes.
    void CheckActionList(const std::string& event, const json& list, const JsonPath& path) {
        // Decides the severity too: a malformed "sm_init" is an error, while any other malformed
        // entry is a warning, as the response itself is still taken in.
        const bool atIntake = event == "sm_init";
        const std::string consequence =
            atIntake
                ? kRefused
                : (event == "sm_end" ? "completions deliver nothing and are never counted"
                                     : "the event delivers nothing (the library refuses it when it comes)");
        if (!list.is_array()) {
            Problem(atIntake, path, atIntake ? "sm-init" : "event-list",
                    KindName(list) + ", not an array of action names: " + consequence);
            return;
        }
        // Null if there is no usable "AG". The names are then not looked up, or every one of them
        // would add a warning to the error already given for "AG".
        const json* actions = Actions();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& name = list[i];
            if (!name.is_string()) {
                Problem(atIntake, path.Index(i), atIntake ? "sm-init" : "event-list",
                        KindName(name) + ", not an action name: " + consequence);
            } else if (actions != nullptr && !actions->contains(name.get<std::string>())) {
                // A warning even within "sm_init": an unknown name does not make the library
                // refuse the response, unlike an element that is no string.
                Warning(
                    path.Index(i), "unknown-action",
                    Quoted(name.get<std::string>()) + " is not an action in \"AG\": it is delivered as null");
            }
        }
    }

    void Problem(bool error, const JsonPath& path, const std::string& code, const std::string& message) {
        if (error) {
            Error(path, code, message);
        } else {
            Warning(path, code, message);
        }
    }

    // One string is enough: [1, "a"] makes a machine, [] and [1] do not. CheckEventActionMap
    // relies on the same test, so that it warns about a missing "sm_end" only where a machine
    // exists.
    bool HasStateMachine() const {
        const json* age = Member("AGE");
        if (age == nullptr || !age->is_array()) return false;
        return std::any_of(age->begin(), age->end(), [](const json& context) { return context.is_string(); });
    }

    void CheckStateMachine() {
        const json* age = Member("AGE");
        const std::string never = "no state machine, so the experience never completes";
        if (age == nullptr) {
            Warning(root_.Key("AGE"), "no-state-machine", "missing: " + never);
            return;
        }
        const JsonPath path = root_.Key("AGE");
        if (!age->is_array()) {
            Warning(path, "no-state-machine", KindName(*age) + ", not an array of contexts: " + never);
            return;
        }
        // This ends the check before the loop below, so [1, 2] gets one warning for the whole
        // array instead of one more for each element.
        if (!HasStateMachine()) {
            Warning(path, "no-state-machine", "holds no string: " + never);
            return;
        }
        for (std::size_t i = 0; i < age->size(); ++i) {
            if ((*age)[i].is_string()) continue;
            Warning(path.Index(i), "age-element",
                    KindName((*age)[i]) + ", skipped: only strings are contexts");
        }
    }

    void CheckExpiry() {
        const json* expiry = Member("Expiry");
        if (expiry == nullptr) return;
        const JsonPath path = root_.Key("Expiry");
        if (!expiry->is_string()) {
            Warning(path, "expiry-kind",
                    KindName(*expiry) + ", not a string: ignored, the experience never expires");
            return;
        }
        // The pattern is compiled once, on first use. It checks digits and separators but no
        // ranges, so a month of 13 passes here and is left to ImpossibleUtcMoment.
        static const std::regex kLayout("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}$",
                                        std::regex::ECMAScript);
        const std::string text = expiry->get<std::string>();
        if (!std::regex_match(text, kLayout)) {
            Warning(path, "expiry-layout",
                    Quoted(text) + " does not match YYYY-MM-DDTHH:MM:SS: it means no expiry at all");
            return;
        }
        const std::string impossible = ImpossibleUtcMoment(text);
        // There is no return in this case: the library compares such a text like any other, so it
        // can be reported as past as well.
        if (!impossible.empty()) {
            Warning(path, "expiry-date",
                    Quoted(text) + " is no real UTC moment (" + impossible +
                        "): the library compares it as text with the current time, so the experience expires "
                        "once the time sorts after it");
        }
        // The library compares the first 18 characters: expired from the start of the ten
        // seconds that hold the moment.
        if (now_.compare(0, 18, text, 0, 18) >= 0) {
            Warning(path, "expiry-past",
                    Quoted(text) +
                        " (UTC) is already past: the experience is never valid, though its "
                        "\"sm_init\" and event actions are still delivered");
        }
    }

    void CheckLimit(const std::string& key) {
        const json* limit = Member(key);
        if (limit == nullptr) return;
        const JsonPath path = root_.Key(key);
        if (!limit->is_number()) {
            Warning(path, "limit-kind", KindName(*limit) + ", not a number: ignored, so there is no limit");
            return;
        }
        const std::int32_t truncated = TruncatedInt32(limit->get<double>());
        // Shows both forms if they differ: 0.5 is shown as "0.5 (read as 0)", and 0 just as "0".
        const std::string shown = NumberText(*limit) == std::to_string(truncated)
                                      ? std::to_string(truncated)
                                      : NumberText(*limit) + " (read as " + std::to_string(truncated) + ")";
        const std::string never = ": with the limits enforced the experience is never valid";
        // The truncated value decides: -1.5 becomes -1, which means no limit and gets no warning,
        // while -2 and 0 are reported. Positive limits pass.
        if (truncated < -1) {
            Warning(path, "limit-never-valid", shown + " is below -1 (no limit)" + never);
        } else if (truncated == 0) {
            Warning(path, "limit-never-valid", shown + never);
        }
    }

    const std::string& text_;
    const json& response_;
    const JsonLocations& locations_;
    const std::string& now_;
    const JsonPath root_;
    std::vector<Finding> findings_;
};

}  // namespace

LintedResponse ReadAndLintResponse(const std::string& text, const std::string& nowUtc) {
    LintedResponse linted;
    JsonFault fault;
    JsonReadOptions options;
    // The read fills in the locations as it goes; the Linter, and later LintExperienceSet, look up
    // positions in them.
    options.locations = &linted.locations;
    linted.value = ReadJson(text, fault, options);
    // Points into linted.value, which must not be assigned again while this is in use.
    const json* response = linted.value ? &*linted.value : nullptr;
    // Tested before the missing value, so that a text nested too deep is named as such and not as
    // "not JSON".
    if (fault.tooDeep) {
        linted.findings = {{Severity::kError, fault.path, fault.position, "too-deep",
                            fmt::format("nested deeper than {} levels: {}", kLibraryNesting, kRefused)}};
    } else if (response == nullptr) {
        linted.findings = {{Severity::kError, "$", fault.position, "not-json",
                            fmt::format("not JSON at line {}, column {} ({}): {}", fault.position.line,
                                        fault.position.column, fault.reason, kRefused)}};
    } else if (!response->is_object()) {
        linted.findings = {{Severity::kError, "$", linted.locations.ValueAt(JsonPath()), "not-object",
                            KindName(*response) + ", not an object: " + kRefused}};
    } else if (IsScenario(*response)) {
        // The finding points at the name "steps", the member that gives a scenario away.
        const JsonPath steps = JsonPath().Key("steps");
        linted.findings = {
            {Severity::kError, "$", linted.locations.NameAt(steps), "scenario-file",
             "an expsim scenario, not an experience response: replay it with \"expsim run\" or "
             "\"expsim test\", and lint the response files it names"}};
    } else {
        // The Linter is a temporary that only borrows these objects; they all live until Run has
        // returned its findings.
        linted.findings = Linter(text, *response, linted.locations, nowUtc).Run();
    }
    return linted;
}

// For callers that need neither the parsed value nor the locations, which are dropped here.
std::vector<Finding> LintResponse(const std::string& text, const std::string& nowUtc) {
    return ReadAndLintResponse(text, nowUtc).findings;
}

}  // namespace expsim
