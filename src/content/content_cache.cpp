#include "content/content_cache.h"

#include <utility>
#include <vector>

#include "engine/experience_registry.h"
#include "sdk/handshake.h"
#include "serialize/json_reader.h"
#include "serialize/json_writer.h"

namespace experimentation {

using ordwin::serialize::FindMember;
using ordwin::serialize::JsonObject;
using ordwin::serialize::ReadJsonObject;
using ordwin::serialize::RequireMember;
using ordwin::serialize::ValueType;
using ordwin::serialize::WriteJson;

namespace {

// The "content" object of an action, or nullptr when the action is no content action.
const JsonObject* ContentOf(const JsonValue& action) {
    if (action.GetType() != ValueType::Object) return nullptr;
    const JsonValue* content = FindMember(action.GetObject(), "content");
    if (content == nullptr || content->GetType() != ValueType::Object) return nullptr;
    return &content->GetObject();
}

// The content references named by an experience's "AG": for each action whose "content" is an
// object, its "manifest" when "url" is present, and its "file" when present.
struct ContentReferences {
    std::vector<std::string> manifests;
    std::vector<std::string> files;
};

// Collects the references of the actions, in key order. Throws MismatchedType for a "manifest" or
// "file" that is not a string and std::out_of_range for "url" without "manifest": intake refuses
// such definitions, so the registry never holds one.
ContentReferences CollectFromActions(const JsonObject& actions) {
    ContentReferences references;
    for (const auto& member : actions) {
        const JsonObject* content = ContentOf(member.second);
        if (content == nullptr) continue;
        if (content->count("url") != 0) {
            references.manifests.push_back(RequireMember(*content, "manifest").GetString());
        }
        if (const JsonValue* file = FindMember(*content, "file"))
            references.files.push_back(file->GetString());
    }
    return references;
}

}  // namespace

std::string FindContentReferenceFault(const JsonValue& ag) {
    if (ag.GetType() != ValueType::Object) return std::string();
    for (const auto& member : ag.GetObject()) {
        const JsonObject* content = ContentOf(member.second);
        if (content == nullptr) continue;
        const char* fault = nullptr;
        if (content->count("url") != 0) {
            const JsonValue* manifest = FindMember(*content, "manifest");
            if (manifest == nullptr) {
                fault = "manifest is missing (an object with \"url\" needs one)";
            } else if (manifest->GetType() != ValueType::String) {
                fault = "manifest is not a string";
            }
        }
        if (fault == nullptr) {
            const JsonValue* file = FindMember(*content, "file");
            if (file != nullptr && file->GetType() != ValueType::String) fault = "file is not a string";
        }
        // Every response is checked, every start-up again: the path is spelled out only for a fault.
        if (fault != nullptr) return "AG." + member.first + ".content." + fault;
    }
    return std::string();
}

ContentCache::ContentCache(boost::shared_ptr<AppInterface> host) : Host(std::move(host)) {}

ContentCache::~ContentCache() {
    Host.reset();
}

void ContentCache::Send(const char* command, const std::string& reference, const std::string& smid) {
    JsonObject payload;
    payload["href"] = JsonValue(reference);
    payload["refKey"] = JsonValue(smid);
    std::string text;
    WriteJson(JsonValue(payload), text, false);
    Host->SendExtensionCommand(kExtensionId, command, text.c_str());
}

void ContentCache::CacheExperienceContent(const JsonValue& ag, const std::string& smid) {
    if (ag.GetType() != ValueType::Object) return;
    CacheExperienceContent(ag.GetObject(), smid);
}

void ContentCache::CacheExperienceContent(const JsonObject& actions, const std::string& smid) {
    if (!Host) return;
    // Every reference is collected before the first command, so a faulty one sends none.
    const ContentReferences references = CollectFromActions(actions);
    Host->Log("Caching URL content called for SMID: " + smid);
    for (const auto& manifest : references.manifests)
        Send("CacheExp", manifest, smid);
    for (const auto& file : references.files)
        Send("DownloadFile", file, smid);
}

void ContentCache::DeleteExperienceContent(const std::string& smid, const ExperienceRegistry& experiences) {
    const ExperienceRecord* record = experiences.Find(smid);
    if (record == nullptr || !Host) return;
    const ContentReferences references = CollectFromActions(record->maps.AG);
    Host->Log("Deleting URL content called for SMID: " + smid);
    for (const auto& manifest : references.manifests)
        Send("DeleteExp", manifest, smid);
    for (const auto& file : references.files)
        Send("DeleteExp", file, smid);
}

int ContentCache::RecordDownload(const char* notification) {
    JsonValue value;
    if (!ReadJsonObject(notification, value)) return 0;
    const JsonObject& object = value.GetObject();
    const JsonValue* localPath = FindMember(object, "localPath");
    if (localPath == nullptr) return 0;
    const JsonValue* href = FindMember(object, "href");
    if (href == nullptr || href->GetType() != ValueType::String ||
        localPath->GetType() != ValueType::String) {
        return 1;
    }
    LocalPaths[href->GetString()] = localPath->GetString();
    return 0;
}

void ContentCache::ResolveContent(JsonValue& action) const {
    if (ContentOf(action) == nullptr) return;
    JsonObject& content = action.GetObject().find("content")->second.GetObject();
    auto file = content.find("file");
    // Intake refuses a "file" that is not a string, so every stored action resolves.
    if (file == content.end() || file->second.GetType() != ValueType::String) return;
    auto local = LocalPaths.find(file->second.GetString());
    if (local != LocalPaths.end()) file->second.SetString(local->second);
}

}  // namespace experimentation
