// Typed reading of the members of one JSON object in a scenario, with errors that name the file
// and the JSON path of the member at fault.
#ifndef EXPSIM_SCENARIO_OBJECT_FIELDS_H
#define EXPSIM_SCENARIO_OBJECT_FIELDS_H

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json_path.h"

namespace expsim {

// Every accessor throws InputError for a member of the wrong kind; Finish throws for a member
// that no accessor asked for, so an unknown or misspelt field never goes unnoticed.
class ObjectFields {
public:
    // REQUIRES: object outlives this reader. Throws when object is not a JSON object; what names
    // it in that error ("the scenario", "a step").
    ObjectFields(const nlohmann::json& object, JsonPath path, std::string file, const std::string& what);

    bool Has(const std::string& key) const { return object_.contains(key); }
    std::string RequiredString(const std::string& key);
    std::optional<std::string> OptionalString(const std::string& key);
    std::optional<bool> OptionalBool(const std::string& key);
    // The member of any kind, or nullptr when absent.
    const nlohmann::json* OptionalValue(const std::string& key);
    // The member, which must be an array.
    const nlohmann::json* OptionalArray(const std::string& key);

    // Throws for the first member that no accessor asked for; what names the object in the
    // message ("a \"context\" step").
    void Finish(const std::string& what) const;
    // Throws InputError for the member key (or the object itself when key is empty).
    [[noreturn]] void Fail(const std::string& key, const std::string& message) const;

    JsonPath PathOf(const std::string& key) const { return path_.Key(key); }
    const JsonPath& path() const { return path_; }
    const std::string& file() const { return file_; }

private:
    const nlohmann::json* Lookup(const std::string& key);

    const nlohmann::json& object_;
    JsonPath path_;
    std::string file_;
    std::vector<std::string> asked_;
};

}  // namespace expsim

#endif  // EXPSIM_SCENARIO_OBJECT_FIELDS_H
