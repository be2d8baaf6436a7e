// The intake reads a response in one pass, without its tree. Here it is held against the rules
// stated on the tree, as the library once applied them (kept as the oracle below): over thousands
// of generated responses, with repeated names at every level, escapes, whitespace, every kind in
// every place and texts cut short, both refuse the same responses with the same reasons, read the
// same version, limits and machine, name the same content, and deliver the same bytes for every
// event.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/kind_name.h"
#include "engine/state_machine.h"
#include "intake/experience_definition.h"
#include "intake/response_reading.h"
#include "intake/response_validation.h"
#include "protocol/host_texts.h"
#include "serialize/json_reader.h"
#include "serialize/number_conversion.h"
#include "support/json_text.h"

namespace experimentation {
namespace {

using ordwin::serialize::FindMember;
using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;
using ordwin::serialize::ValueType;

// The rules on the tree.
namespace oracle {

std::string KindFault(const JsonObject& object, const std::string& key, ValueType expected) {
    const JsonValue* member = FindMember(object, key);
    if (member == nullptr) return "\"" + key + "\"" + texts::kReasonMissing;
    if (member->GetType() != expected) {
        return "\"" + key + "\"" + texts::kReasonIs + KindName(member->GetType()) + texts::kReasonNot +
               KindName(expected);
    }
    return std::string();
}

std::string IdentityFault(const JsonObject& response) {
    std::string fault = KindFault(response, "SM_ID", ValueType::String);
    if (fault.empty() && response.at("SM_ID").GetString().find('\0') != std::string::npos)
        fault = texts::kReasonNulInSmid;
    if (fault.empty() && response.at("SM_ID").GetString().empty()) fault = texts::kReasonEmptySmid;
    return fault;
}

// The names of the entry of event, or why it is no list of them.
std::string ActionList(const JsonObject& map, const std::string& event, std::vector<std::string>* names) {
    const JsonValue* entry = FindMember(map, event);
    if (entry == nullptr) return std::string();
    const std::string path = "\"EventActionMap\".\"" + event + "\"";
    if (entry->GetType() != ValueType::Array)
        return path + texts::kReasonIs + KindName(entry->GetType()) + texts::kReasonNotActionNames;
    const auto& elements = entry->GetArray();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].GetType() != ValueType::String) {
            return path + "[" + std::to_string(i) + "]" + texts::kReasonIs + KindName(elements[i].GetType()) +
                   texts::kReasonNotString;
        }
    }
    if (names != nullptr) {
        for (const JsonValue& element : elements)
            names->push_back(element.GetString());
    }
    return std::string();
}

// The content references of the actions of ag in key order, or why one cannot be read.
std::string Content(const JsonValue& ag, std::vector<std::string>& manifests,
                    std::vector<std::string>& files) {
    if (ag.GetType() != ValueType::Object) return std::string();
    for (const auto& [name, action] : ag.GetObject()) {
        if (action.GetType() != ValueType::Object) continue;
        const JsonValue* content = FindMember(action.GetObject(), "content");
        if (content == nullptr || content->GetType() != ValueType::Object) continue;
        const JsonObject& members = content->GetObject();
        const std::string path = "AG." + name + ".content.";
        if (members.count("url") != 0) {
            const JsonValue* manifest = FindMember(members, "manifest");
            if (manifest == nullptr) return path + texts::kReasonManifestMissing;
            if (manifest->GetType() != ValueType::String) return path + texts::kReasonManifestNotString;
            manifests.push_back(manifest->GetString());
        }
        if (const JsonValue* file = FindMember(members, "file")) {
            if (file->GetType() != ValueType::String) return path + texts::kReasonFileNotString;
            files.push_back(file->GetString());
        }
    }
    return std::string();
}

std::string DefinitionFault(const JsonObject& response) {
    std::string fault = KindFault(response, "SM_Type", ValueType::Number);
    if (fault.empty()) fault = KindFault(response, "AG", ValueType::Object);
    if (fault.empty()) fault = KindFault(response, "EventActionMap", ValueType::Object);
    if (fault.empty()) fault = ActionList(response.at("EventActionMap").GetObject(), "sm_init", nullptr);
    std::vector<std::string> manifests;
    std::vector<std::string> files;
    if (fault.empty()) fault = Content(response.at("AG"), manifests, files);
    return fault;
}

std::int32_t LimitOf(const JsonObject& response, const char* key) {
    const JsonValue* member = FindMember(response, key);
    if (member == nullptr || member->GetType() != ValueType::Number) return kNoLimit;
    return ordwin::serialize::SaturatingInt32(member->GetNumber());
}

}  // namespace oracle

// Generated responses: a fixed-seed generator over the members the library reads and their
// neighbours, of every kind, with repeated names, escapes and whitespace.
class Generator {
public:
    explicit Generator(std::uint32_t seed) : state_(seed) {}

    std::string Response() {
        text_.clear();
        if (Next(20) == 0) {
            Value(2);
        } else {
            // Most members the library reads, in any order, and a few more of any name.
            std::vector<const char*> keys;
            for (const char* key : {"SM_ID", "SM_Version", "SM_Type", "AGE", "AG", "EventActionMap",
                                    "PerSessionCount", "TotalSessionsCount", "Expiry"}) {
                if (Next(12) != 0)
                    keys.insert(keys.begin() + Next(static_cast<std::uint32_t>(keys.size()) + 1), key);
            }
            for (std::uint32_t extra = Next(4); extra > 0; --extra)
                keys.insert(keys.begin() + Next(static_cast<std::uint32_t>(keys.size()) + 1), nullptr);
            std::size_t next = 0;
            Object([this, &keys, &next] { TopMember(keys[next++]); },
                   static_cast<std::uint32_t>(keys.size()));
        }
        // Now and then cut short, or with something after it.
        if (Next(15) == 0) text_.resize(Next(static_cast<std::uint32_t>(text_.size()) + 1));
        if (Next(40) == 0) text_ += " x";
        return text_;
    }

private:
    std::uint32_t Next(std::uint32_t bound) {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % bound;
    }
    void Space() {
        static const char* const kSpaces[] = {"", "", "", " ", "\n  ", "\t"};
        text_ += kSpaces[Next(6)];
    }
    template <typename Member>
    void Object(Member&& member, std::uint32_t count) {
        text_ += '{';
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i != 0) text_ += ',';
            Space();
            member();
            Space();
        }
        text_ += '}';
    }
    template <typename Element>
    void Array(Element&& element, std::uint32_t count) {
        text_ += '[';
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i != 0) text_ += ',';
            Space();
            element();
        }
        Space();
        text_ += ']';
    }
    void Key(const char* key) {
        String(key);
        Space();
        text_ += ':';
        Space();
    }
    void String(const std::string& text) {
        text_ += '"';
        for (char character : text) {
            // Now and then written with an escape that decodes to the same character.
            if (character == '"' || character == '\\') {
                text_ += '\\';
            } else if (Next(25) == 0) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(character));
                text_ += escaped;
                continue;
            }
            text_ += character;
        }
        text_ += '"';
    }
    void Text() {
        static const char* const kTexts[] = {
            "a", "", "u", "m", "f", "done", "x y", "a\"b", "c\\d", "e/f", "long-context-0001"};
        String(kTexts[Next(11)]);
        if (Next(60) == 0) text_.insert(text_.size() - 1, "\\u0000");
    }
    void Scalar() {
        static const char* const kScalars[] = {"null", "true", "false", "0",          "1",         "-1",
                                               "2.75", "1e20", "-0",    "3.14159265", "123456789", "1E-7"};
        switch (Next(3)) {
            case 0:
                Text();
                break;
            default:
                text_ += kScalars[Next(12)];
        }
    }
    void Value(int depth) {
        const std::uint32_t pick = depth > 0 ? Next(6) : 0;
        if (pick == 4) {
            Array([this, depth] { Value(depth - 1); }, Next(4));
        } else if (pick == 5) {
            Object(
                [this, depth] {
                    Key(Next(2) == 0 ? "content" : "k");
                    Value(depth - 1);
                },
                Next(4));
        } else {
            Scalar();
        }
    }
    void Content() {
        static const char* const kKeys[] = {"url", "manifest", "file", "other"};
        Object(
            [this] {
                Key(kKeys[Next(4)]);
                if (Next(4) == 0) {
                    Value(1);
                } else {
                    Text();
                }
            },
            Next(5));
    }
    void Action() {
        if (Next(4) == 0) {
            Value(2);
            return;
        }
        Object(
            [this] {
                static const char* const kKeys[] = {"content", "type", "title", "content"};
                const char* key = kKeys[Next(4)];
                Key(key);
                if (key[0] == 'c' && Next(5) != 0) {
                    Content();
                } else {
                    Value(2);
                }
            },
            Next(4));
    }
    void ActionName() {
        static const char* const kNames[] = {"a", "b", "c", "a\"q", "é"};
        String(kNames[Next(5)]);
    }
    // The member named, or one of any name (a repeated one among them) for nullptr.
    void TopMember(const char* named) {
        static const char* const kKeys[] = {"SM_ID",
                                            "SM_Version",
                                            "SM_Type",
                                            "AGE",
                                            "AG",
                                            "EventActionMap",
                                            "AG",
                                            "EventActionMap",
                                            "PerSessionCount",
                                            "TotalSessionsCount",
                                            "Expiry",
                                            "other",
                                            "sm_id"};
        const std::string key = named != nullptr ? named : kKeys[Next(13)];
        Key(key.c_str());
        const bool rightKind = Next(12) != 0;
        if (key == "AG" && rightKind) {
            Object(
                [this] {
                    ActionName();
                    Space();
                    text_ += ':';
                    Action();
                },
                Next(5));
        } else if (key == "EventActionMap" && rightKind) {
            Object(
                [this] {
                    static const char* const kEvents[] = {"sm_init", "sm_end", "go", "sm_init"};
                    Key(kEvents[Next(4)]);
                    if (Next(5) == 0) {
                        Value(2);
                    } else {
                        Array(
                            [this] {
                                if (Next(12) == 0) {
                                    Value(1);
                                } else {
                                    ActionName();
                                }
                            },
                            Next(4));
                    }
                },
                Next(4));
        } else if (key == "AGE" && rightKind) {
            Array([this] { Next(4) == 0 ? Value(1) : Text(); }, 1 + Next(4));
        } else if ((key == "SM_ID" || key == "Expiry") && rightKind) {
            if (key == "Expiry" && Next(2) == 0) {
                String("2040-01-01T00:00:00");
            } else {
                Text();
            }
        } else if (rightKind && key != "other" && key != "sm_id") {
            static const char* const kNumbers[] = {"1", "0", "1.9", "-1", "3", "1e12", "-2.5"};
            text_ += kNumbers[Next(7)];
        } else {
            Value(2);
        }
    }

    std::uint32_t state_;
    std::string text_;
};

// The delivered texts of event, or its fault, as "fault: ..." — by the oracle's tree.
std::vector<std::string> TreeDeliveries(const JsonObject& response, const std::string& event) {
    const JsonObject& map = response.at("EventActionMap").GetObject();
    std::vector<std::string> names;
    const std::string fault = oracle::ActionList(map, event, &names);
    if (!fault.empty()) return {"fault: " + fault};
    std::vector<std::string> delivered;
    for (const std::string& name : names) {
        const JsonValue* action = FindMember(response.at("AG").GetObject(), name);
        delivered.push_back(action != nullptr ? testing::CompactText(*action) : "null");
    }
    return delivered;
}

// The same by the maps the intake keeps: each action read from its text as a delivery reads it.
std::vector<std::string> MapDeliveries(const EventActionMaps& maps, const std::string& event) {
    const EventActions* entry = maps.FindEvent(event);
    if (entry == nullptr) return {};
    if (entry->fault.length != 0) return {"fault: " + std::string(maps.Text(entry->fault))};
    std::vector<std::string> delivered;
    for (std::uint32_t at = entry->first; at != entry->first + entry->count; ++at) {
        const std::uint32_t index = maps.listed[at];
        if (index == EventActionMaps::kNoAction) {
            delivered.push_back("null");
            continue;
        }
        JsonValue action;
        const std::string_view text = maps.Text(maps.AG[index].text);
        EXPECT_TRUE(ordwin::serialize::ReadJsonText(text.data(), text.size(), action)) << text;
        delivered.push_back(testing::CompactText(action));
    }
    return delivered;
}

// What is taken in of a response that both sides accept.
void ExpectSameDefinition(const std::string& text, JsonObject& tree, ResponseRead& read) {
    EXPECT_EQ(SmVersionOf(read), ordwin::serialize::SaturatingInt32(tree.at("SM_Version").GetNumber()));
    const ExperienceLimits limits = LimitsOf(read);
    EXPECT_EQ(limits.PerSessionCount, oracle::LimitOf(tree, "PerSessionCount"));
    EXPECT_EQ(limits.TotalSessionsCount, oracle::LimitOf(tree, "TotalSessionsCount"));
    const JsonValue* expiry = FindMember(tree, "Expiry");
    EXPECT_EQ(limits.Expiry,
              expiry != nullptr && expiry->GetType() == ValueType::String ? expiry->GetString() : "");

    JsonObject definition;
    definition["SM_Type"] = tree.at("SM_Type");
    if (const JsonValue* age = FindMember(tree, "AGE")) definition["AGE"] = *age;
    FSMStateMachine byTree;
    byTree.Build(JsonValue(definition));
    FSMStateMachine byRead;
    byRead.Build(SmTypeOf(read), TakeContexts(read));
    EXPECT_EQ(byRead.GetSmType(), byTree.GetSmType());
    ASSERT_EQ(byRead.GetStates().size(), byTree.GetStates().size());
    for (std::size_t i = 0; i < byTree.GetStates().size(); ++i)
        EXPECT_EQ(byRead.GetStates()[i].Context, byTree.GetStates()[i].Context);

    const EventActionMaps maps = TakeEventActionMaps(read, text.c_str());
    std::vector<std::string> manifests;
    std::vector<std::string> files;
    oracle::Content(tree.at("AG"), manifests, files);
    std::vector<std::string> keptManifests;
    std::vector<std::string> keptFiles;
    for (const TextSpan& span : maps.manifests)
        keptManifests.emplace_back(maps.Text(span));
    for (const TextSpan& span : maps.files)
        keptFiles.emplace_back(maps.Text(span));
    EXPECT_EQ(keptManifests, manifests);
    EXPECT_EQ(keptFiles, files);
    for (const char* event : {"sm_init", "sm_end", "go", "absent"})
        EXPECT_EQ(MapDeliveries(maps, event), TreeDeliveries(tree, event)) << event;

    // The same when the actions' bytes are left in the response, which the registry then keeps.
    ResponseRead again;
    ASSERT_TRUE(ReadResponse(text.c_str(), again));
    const EventActionMaps inResponse = TakeEventActionMaps(again, text.c_str(), true);
    for (const char* event : {"sm_init", "sm_end", "go", "absent"})
        EXPECT_EQ(MapDeliveries(inResponse, event), TreeDeliveries(tree, event))
            << event << ", in the response";
    std::vector<std::string> inResponseFiles;
    for (const TextSpan& span : inResponse.files)
        inResponseFiles.emplace_back(inResponse.Text(span));
    EXPECT_EQ(inResponseFiles, files);
}

TEST(ResponseOracle, TheOnePassReadingAgreesWithTheRulesOnTheTree) {
    Generator generator(20240517u);
    int accepted = 0;
    for (int i = 0; i < 6000; ++i) {
        const std::string text = generator.Response();
        SCOPED_TRACE(text);
        JsonValue tree;
        ResponseRead read;
        const bool parsed = ordwin::serialize::ReadJsonText(text.c_str(), tree);
        ASSERT_EQ(ReadResponse(text.c_str(), read), parsed);
        if (!parsed) continue;
        ASSERT_EQ(read.isObject, tree.GetType() == ValueType::Object);
        if (!read.isObject) continue;
        JsonObject& members = tree.GetObject();
        const std::string identity = FindIdentityFault(read);
        ASSERT_EQ(identity, oracle::IdentityFault(members));
        if (!identity.empty()) continue;
        ASSERT_EQ(read.smId.text, members.at("SM_ID").GetString());
        const std::string version = FindVersionFault(read);
        ASSERT_EQ(version, oracle::KindFault(members, "SM_Version", ValueType::Number));
        if (!version.empty()) continue;
        const std::string definition = FindDefinitionFault(read);
        ASSERT_EQ(definition, oracle::DefinitionFault(members));
        if (!definition.empty()) continue;
        ++accepted;
        ExpectSameDefinition(text, members, read);
    }
    // The generator reaches the end of the checks often enough to compare what is taken in.
    EXPECT_GT(accepted, 1000);
}

}  // namespace
}  // namespace experimentation
