#include "definition_texts.h"

#include <cstdint>
#include <cstdio>

namespace experimentation {
namespace bench {

namespace {

// Texts that look like the ones a service sends, picked by a fixed-seed generator.
const char* const kWords[] = {"layout", "new",    "try",   "panel", "quick",  "export", "share",
                              "theme",  "review", "draft", "sync",  "folder", "tip",    "search"};
constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];

class Sequence {
public:
    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    std::string Words(std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            if (i != 0) text += ' ';
            text += kWords[Next() % kWordCount];
        }
        return text;
    }

private:
    std::uint32_t state_ = 12345u;
};

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string ActionName(std::size_t index) {
    return "action_" + std::to_string(index);
}

std::string Action(std::size_t index, Sequence& sequence) {
    const std::string id = std::to_string(index);
    const std::string base = "https://cdn.example.com/experiences/" + std::to_string(sequence.Next() % 1000);
    std::string text = "{";
    text += "\"type\":" + Quoted(index % 2 == 0 ? "show_tip" : "show_banner");
    text += ",\"title\":" + Quoted(sequence.Words(4));
    text += ",\"body\":" + Quoted(sequence.Words(14));
    text += ",\"priority\":" + std::to_string(sequence.Next() % 10);
    text += ",\"weight\":0." + std::to_string(10 + sequence.Next() % 90);
    text += ",\"dismissible\":" + std::string(index % 3 == 0 ? "true" : "false");
    text += ",\"content\":{";
    text += "\"url\":" + Quoted(base + "/page_" + id + ".html");
    text += ",\"manifest\":" + Quoted(base + "/manifest_" + id + ".json");
    text += ",\"file\":" + Quoted(base + "/image_" + id + ".png");
    text += ",\"width\":" + std::to_string(320 + sequence.Next() % 640);
    text += ",\"height\":" + std::to_string(180 + sequence.Next() % 360);
    text += ",\"layout\":{\"position\":\"bottom-right\",\"margin\":12,\"opacity\":0.95,\"animated\":true}";
    text += "}}";
    return text;
}

}  // namespace

std::string DefinitionText(const std::string& smid, std::size_t approximateBytes,
                           const std::vector<std::string>& contexts) {
    Sequence sequence;
    std::string age;
    for (const std::string& context : contexts) {
        if (!age.empty()) age += ',';
        age += Quoted(context);
    }
    const std::string head = "{\"SM_ID\":" + Quoted(smid) + ",\"SM_Version\":1,\"SM_Type\":0,\"AGE\":[" +
                             age +
                             "],\"PerSessionCount\":3,\"TotalSessionsCount\":10,"
                             "\"Expiry\":\"2999-12-31T23:59:59\"";
    // Actions go in until the whole text reaches the size; each event then names two of them.
    std::string actions;
    std::size_t count = 0;
    do {
        if (count != 0) actions += ',';
        actions += Quoted(ActionName(count)) + ":" + Action(count, sequence);
        ++count;
    } while (head.size() + actions.size() + count * 24 < approximateBytes);
    std::string events =
        "\"sm_init\":[\"action_0\"],\"sm_end\":[" + Quoted(ActionName(count > 1 ? 1 : 0)) + "]";
    for (std::size_t i = 0; i < count; ++i) {
        events += ",\"event_" + std::to_string(i) + "\":[" + Quoted(ActionName(i)) + "," +
                  Quoted(ActionName((i + 1) % count)) + "]";
    }
    return head + ",\"AG\":{" + actions + "},\"EventActionMap\":{" + events + "}}";
}

std::string ActionText() {
    Sequence sequence;
    return Action(0, sequence);
}

std::string NumberedSmid(std::size_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "exp-%06zu", number);
    return text;
}

}  // namespace bench
}  // namespace experimentation
