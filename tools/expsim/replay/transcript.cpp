/*
 * Writes a replay to a stream as it happens, one line per listener call, either as JSON records
 * through Emit or as aligned text through Readable. Step stores the index in step_, and the calls
 * that follow print it, so Step has to come before the calls that belong to it. Begin stands
 * outside the steps and prints the heading without an index. Settled is not overridden here, so
 * those descriptions leave no line.
 */
#include "replay/transcript.h"

#include <fmt/color.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "json/json_text.h"

namespace expsim {

namespace {

using Record = nlohmann::ordered_json;

constexpr const char* kLibraryExtension = "com.zentu.experimentation.extension";

// The library passes bytes through unchanged; a transcript line must still be valid JSON text.
std::string Text(const Record& record) {
    // Indent -1 keeps the record on one line, and false leaves non-ASCII characters unescaped. The
    // replace handler writes U+FFFD for invalid UTF-8, where the default handler would throw.
    return record.dump(-1, ' ', false, Record::error_handler_t::replace);
}

}  // namespace

void Transcript::Emit(const nlohmann::ordered_json& record) {
    // Flushed per record, so the lines written before a later exception or crash have already left
    // the stream's buffer.
    out_ << Text(record) << '\n' << std::flush;
}

void Transcript::Readable(Tone tone, const char* kind, const std::string& text) {
    // One line per call, whatever bytes the call carried.
    std::string flat;
    // A line feed becomes the two characters \n and a carriage return \r; other bytes pass as they
    // are.
    for (const char c : text)
        flat += c == '\n' ? "\\n" : (c == '\r' ? "\\r" : std::string(1, c));
    // Step 3 with kind "log" starts with "[ 3] log     ", padded to eight columns, which is the
    // length of "describe", the longest kind. A step above 99 widens the bracket and shifts its
    // line.
    std::string line = fmt::format("[{:>2}] {:<8} {}", step_, kind, flat);
    if (options_.color) {
        fmt::text_style style;
        switch (tone) {
            case Tone::kPlain:
                break;
            case Tone::kStep:
                style = fmt::emphasis::bold;
                break;
            case Tone::kCommand:
                style = fmt::fg(fmt::terminal_color::cyan);
                break;
            case Tone::kAction:
                style = fmt::fg(fmt::terminal_color::green);
                break;
            case Tone::kNotify:
                style = fmt::fg(fmt::terminal_color::blue);
                break;
            case Tone::kResult:
                style = fmt::fg(fmt::terminal_color::yellow);
                break;
            case Tone::kFailure:
                style = fmt::fg(fmt::terminal_color::red) | fmt::emphasis::bold;
                break;
            case Tone::kDescribe:
                style = fmt::fg(fmt::terminal_color::magenta);
                break;
            case Tone::kTrace:
                style = fmt::fg(fmt::terminal_color::bright_magenta);
                break;
            case Tone::kQuiet:
                style = fmt::emphasis::faint;
                break;
        }
        // Styling comes after the padding, so escape codes don't count towards the column widths.
        // The line is passed as an argument because braces in it would otherwise be read as format
        // fields.
        if (tone != Tone::kPlain) line = fmt::format(style, "{}", line);
    }
    out_ << line << '\n' << std::flush;
}

void Transcript::Begin(const std::string& scenario, const std::string& description,
                       const std::string& databaseFolder) {
    // In JSON mode the heading is a record as well, so a reader can parse the output line by line
    // from the start.
    if (options_.json) {
        // Each inner list is a pair that begins with a string, which makes nlohmann build an
        // object and not an array; ordered_json then keeps the keys in the order written here.
        Emit(Record{{"type", "run"},
                    {"scenario", scenario},
                    {"description", description},
                    {"database", databaseFolder}});
        return;
    }
    out_ << "# scenario " << scenario << '\n';
    if (!description.empty()) out_ << "# " << description << '\n';
    out_ << "# database folder " << databaseFolder << '\n' << std::flush;
}

void Transcript::Step(std::size_t index, const std::string& name, const std::string& summary,
                      const std::string& note) {
    // Set before either format is written, since the step's own line carries the new index too.
    step_ = index;
    if (options_.json) {
        Emit(Record{{"step", step_}, {"type", "step"}, {"do", name}, {"summary", summary}, {"note", note}});
        return;
    }
    Readable(Tone::kStep, "step", note.empty() ? summary : summary + "  -- " + note);
}

void Transcript::Log(const std::string& line) {
    if (options_.json) {
        Emit(Record{{"step", step_}, {"type", "log"}, {"line", line}});
        return;
    }
    Readable(Tone::kPlain, "log", line);
}

void Transcript::Command(const std::string& extension, const std::string& command,
                         const std::string& payload) {
    if (options_.json) {
        Emit(Record{{"step", step_},
                    {"type", "command"},
                    {"extension", extension},
                    {"command", command},
                    {"payload", payload}});
        return;
    }
    // The library always names its own extension; anything else is worth seeing.
    const std::string prefix = extension == kLibraryExtension ? "" : "[" + extension + "] ";
    Readable(Tone::kCommand, "command", prefix + command + " " + payload);
}

void Transcript::Action(const std::string& action, const std::string& text) {
    if (options_.json) {
        Emit(Record{{"step", step_}, {"type", "action"}, {"action", action}, {"text", text}});
        return;
    }
    // The accompanying text is quoted to set it apart from the action's own JSON; without one, the
    // action stands alone.
    Readable(Tone::kAction, "action", text.empty() ? action : action + " with " + Quoted(text));
}

void Transcript::Query(const std::string& query, const std::string& answer) {
    // Checked ahead of the format, so the option hides queries from JSON output as well.
    if (!options_.showQueries) return;
    if (options_.json) {
        Emit(Record{{"step", step_}, {"type", "query"}, {"query", query}, {"answer", answer}});
        return;
    }
    Readable(Tone::kQuiet, "query", query + " -> " + answer);
}

void Transcript::Notify(const std::string& operation, const std::string& argument,
                        const std::string& result) {
    if (options_.json) {
        Emit(Record{{"step", step_},
                    {"type", "notify"},
                    {"operation", operation},
                    {"argument", argument},
                    {"result", result}});
        return;
    }
    Readable(Tone::kNotify, "notify", operation + " " + argument + " -> " + result);
}

void Transcript::Result(const std::string& operation, const nlohmann::json& result) {
    if (options_.json) {
        // The value goes in as JSON, so a boolean stays a boolean here, while the readable form
        // below turns it into text.
        Emit(Record{{"step", step_}, {"type", "result"}, {"operation", operation}, {"result", result}});
        return;
    }
    const std::string shown = result.is_string() ? result.get<std::string>() : result.dump();
    // Only the text "Failure" gets the failure tone; a false from a boolean operation is an
    // ordinary answer and prints like a success.
    Readable(shown == "Failure" ? Tone::kFailure : Tone::kResult, "result", operation + " -> " + shown);
}

void Transcript::Describe(const std::string& smid, const std::string& description) {
    if (options_.json) {
        Emit(Record{{"step", step_}, {"type", "describe"}, {"smid", smid}, {"description", description}});
        return;
    }
    // An empty smid marks the description of all experiences, which prints without a name in
    // front.
    Readable(Tone::kDescribe, "describe", smid.empty() ? description : Quoted(smid) + " " + description);
}

void Transcript::Trace(const TraceLine& line) {
    if (options_.json) {
        Record record{{"step", step_}, {"type", "trace"}, {"smid", line.smid}, {"change", line.ChangeName()}};
        // A started machine has no earlier index and a gone one no later index, so the key is left
        // out instead of showing a meaningless 0. An advance from 1 to 2 carries both.
        if (line.change != MachineChange::kStarted) record["from"] = line.from;
        if (line.change != MachineChange::kGone) record["to"] = line.to;
        if (line.change == MachineChange::kTaken) {
            record["context"] = line.context;
            record["by"] = line.by;
        }
        // The readable line is included too, so a JSON reader can show the change without
        // rebuilding its wording.
        record["trace"] = line.Text();
        Emit(record);
        return;
    }
    Readable(Tone::kTrace, "trace", line.Text());
}

}  // namespace expsim
