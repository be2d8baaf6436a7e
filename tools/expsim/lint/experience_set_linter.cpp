/*
 * Lints each input on its own, then compares those that gave no error with one another. The first
 * pass adds one list of findings per input, unreadable ones included, so a list has the same index
 * as its input, and the findings of the set are added through that index. The second pass keys the
 * members by SMID, which reveals duplicates and gives the order for comparing contexts. Sorting
 * comes last, because the findings of the set arrive after each response's own.
 */
#include "lint/experience_set_linter.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "json/json_path.h"
#include "json/json_text.h"
#include "lint/response_linter.h"

namespace expsim {

namespace {

using nlohmann::json;

// An experience the library would take in: one input that lints without an error.
struct Member {
    // Index into both the inputs and the findings lists.
    std::size_t input;
    std::string smid;
    // The string elements of "AGE" with their index in it: the machine's contexts.
    std::vector<std::pair<std::size_t, std::string>> contexts;
    JsonLocations locations;
};

bool HasError(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& finding) { return finding.severity == Severity::kError; });
}

// REQUIRES: linted has no error, so it holds an object with a string "SM_ID".
Member ReadMember(std::size_t input, LintedResponse& linted) {
    // No error also means that value is set: ReadAndLintResponse reports an error whenever the
    // read gives none.
    const json& response = *linted.value;
    // This moves the locations out of linted, so positions must be looked up in the member from
    // here on.
    Member member{input, response["SM_ID"].get<std::string>(), {}, std::move(linted.locations)};
    const auto age = response.find("AGE");
    if (age != response.end() && age->is_array()) {
        // ["a", 1, "b"] gives (0, "a") and (2, "b"), so that a finding can point at the right
        // element of "AGE".
        for (std::size_t i = 0; i < age->size(); ++i) {
            if ((*age)[i].is_string()) member.contexts.emplace_back(i, (*age)[i].get<std::string>());
        }
    }
    return member;
}

}  // namespace

std::vector<std::vector<Finding>> LintExperienceSet(const std::vector<LintInput>& inputs,
                                                    const std::string& nowUtc) {
    std::vector<std::vector<Finding>> findings;
    std::vector<Member> members;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (!inputs[i].text) {
            findings.push_back(
                {{Severity::kError, "$", {}, "unreadable", "cannot read: " + inputs[i].unreadable}});
            continue;
        }
        LintedResponse linted = ReadAndLintResponse(*inputs[i].text, nowUtc);
        findings.push_back(linted.findings);
        if (!HasError(linted.findings)) members.push_back(ReadMember(i, linted));
    }

    const JsonPath root;
    // The first input of each SMID is the one taken in; the later ones only replace its text.
    std::map<std::string, const Member*> taken;
    // The map keeps pointers into members, so nothing may be added to that vector from here on.
    for (const Member& member : members) {
        // emplace leaves an existing entry alone, so of three equal SMIDs the second and the third
        // both name the first.
        const auto [first, isNew] = taken.emplace(member.smid, &member);
        if (isNew) continue;
        findings[member.input].push_back(
            {Severity::kError, "$.SM_ID", member.locations.ValueAt(root.Key("SM_ID")), "duplicate-smid",
             Quoted(member.smid) + " is also the SM_ID of " + inputs[first->second->input].name +
                 ": the library takes in the response handed to it first; a later one only replaces the "
                 "stored text, which the next start loads"});
    }

    // The map holds the experiences in the library's order, ascending SMID, byte by byte.
    for (auto later = taken.begin(); later != taken.end(); ++later) {
        const Member& member = *later->second;
        for (auto earlier = taken.begin(); earlier != later; ++earlier) {
            const Member& first = *earlier->second;
            // Without a context there is no last one, and back() must not be called on an empty
            // vector.
            if (first.contexts.empty()) continue;
            const std::string& last = first.contexts.back().second;
            for (std::size_t k = 0; k < member.contexts.size(); ++k) {
                if (member.contexts[k].second != last) continue;
                // k counts the string contexts only, while the path uses the index in "AGE". If
                // the earlier experience ends on "y" and this one has "x", "y", "z", "y", the
                // first "y" does not advance and the last does not complete.
                const bool isLast = k + 1 == member.contexts.size();
                const JsonPath path = root.Key("AGE").Index(member.contexts[k].first);
                findings[member.input].push_back(
                    {Severity::kWarning, path.ToString(), member.locations.ValueAt(path), "context-taken",
                     Quoted(last) + " is also the last context of " + Quoted(first.smid) + " (" +
                         inputs[first.input].name + "), whose SMID sorts first: whenever both await it, " +
                         Quoted(first.smid) + " ends there and takes it, so " + Quoted(member.smid) +
                         (isLast ? " does not complete" : " does not advance") + ", even while " +
                         Quoted(first.smid) + " is expired or invalidated"});
            }
        }
    }
    for (std::vector<Finding>& list : findings)
        SortFindings(list);
    return findings;
}

}  // namespace expsim
