/*
 * Writes JSON values as text in two ways and reads them back with errors that name a file.
 * CompactJson uses the writer here, which copies string bytes unchanged, while DisplayJson uses
 * nlohmann's dump, which replaces malformed UTF-8. Quoted picks between the two by looking for
 * bytes outside ASCII. ReadJsonOrThrow turns the fault that ReadJson fills into an InputError.
 */
#include "json/json_text.h"

#include <cstdio>

#include "base/input_error.h"

namespace expsim {

namespace {

void AppendString(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Depth is bounded by the reader's limit, which every value expsim holds came through.
void AppendCompact(std::string& out, const nlohmann::json& value) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& member : value.items()) {
            if (!first) out += ',';
            first = false;
            AppendString(out, member.key());
            out += ':';
            AppendCompact(out, member.value());
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i != 0) out += ',';
            AppendCompact(out, value[i]);
        }
        out += ']';
    } else if (value.is_string()) {
        // Strings and member names bypass dump, which by default throws on malformed UTF-8.
        AppendString(out, value.get_ref<const std::string&>());
    } else {
        out += value.dump();  // numbers, booleans and null, as nlohmann writes them
    }
}

}  // namespace

std::string CompactJson(const nlohmann::json& value) {
    std::string out;
    AppendCompact(out, value);
    return out;
}

std::string DisplayJson(const nlohmann::json& value) {
    // An indent of -1 keeps everything on one line, and false leaves characters outside ASCII
    // unescaped.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Quoted(const std::string& text) {
    // ASCII needs no replacement, and nlohmann writes it as AppendString does: the common case
    // without copying the text into a JSON value first (a transcript quotes several per step).
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return DisplayJson(nlohmann::json(text));
    }
    std::string quoted;
    // Room for the two quotes; escapes may still make the string grow.
    quoted.reserve(text.size() + 2);
    AppendString(quoted, text);
    return quoted;
}

// Returns a reference into object, or to a shared null, so the result must not outlive object. A
// member that holds null looks the same as a missing one.
const nlohmann::json& MemberOrNull(const nlohmann::json& object, const char* key) {
    static const nlohmann::json kNull;
    if (!object.is_object()) return kNull;
    const auto found = object.find(key);
    return found == object.end() ? kNull : *found;
}

std::string KindName(const nlohmann::json& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    if (value.is_string()) return "a string";
    if (value.is_number()) return "a number";
    if (value.is_boolean()) return "a boolean";
    return "null";
}

nlohmann::json ReadJsonOrThrow(const std::string& text, const std::string& fileName) {
    JsonFault fault;
    std::optional<nlohmann::json> value = ReadJson(text, fault);
    if (!value) {
        // Text nested too deep may still be valid JSON, so only syntax errors get the "not JSON"
        // prefix.
        throw InputError(fileName,
                         "line " + std::to_string(fault.position.line) + ", column " +
                             std::to_string(fault.position.column),
                         fault.tooDeep ? fault.reason : "not JSON: " + fault.reason);
    }
    return std::move(*value);
}

}  // namespace expsim
