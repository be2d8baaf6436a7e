/*
 * Turns lists of content references into host commands and keeps a map from each downloaded file's
 * address to its local path. Caching and deleting share one routine that logs a line and then
 * sends one command per reference. Download notifications fill the map, and writing out an action
 * looks its file up there to put the local path in its place.
 */
#include "content/content_cache.h"

#include <utility>

#include "protocol/host_texts.h"
#include "protocol/response_keys.h"
#include "serialize/json_reader.h"
#include "serialize/json_writer.h"

namespace experimentation {

using ordwin::serialize::FindMember;
using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;
using ordwin::serialize::ReadJsonObject;
using ordwin::serialize::ValueType;
using ordwin::serialize::WriteJson;

ContentCache::ContentCache(boost::shared_ptr<AppInterface> host) : Host(std::move(host)) {}

ContentCache::~ContentCache() {
    // Runs before any member is destroyed, so the reference to the host goes while the map and the
    // buffers still exist.
    Host.reset();
}

void ContentCache::Send(const char* command, std::string_view reference,
                        const ordwin::serialize::StringPairWriter& payload) {
    payload.Write(reference, payload_);
    Host->SendExtensionCommand(texts::kExtensionId, command, payload_.c_str());
}

void ContentCache::CacheExperienceContent(const ContentList& content, const std::string& smid) {
    Request(content, smid, texts::kLogCaching, texts::kCacheCommand, texts::kDownloadCommand);
}

void ContentCache::DeleteExperienceContent(const ContentList& content, const std::string& smid) {
    // Manifests and files get the same command here, whereas caching uses a different one for
    // each.
    Request(content, smid, texts::kLogDeleting, texts::kDeleteCommand, texts::kDeleteCommand);
}

void ContentCache::Request(const ContentList& content, const std::string& smid, const char* logLine,
                           const char* manifestCommand, const char* fileCommand) {
    // Without a host nothing is logged or sent.
    if (!Host) return;
    line_.assign(logLine).append(smid);
    Host->Log(line_);
    // {"href":…,"refKey":…}, in the keys' byte order, as the object would be written; the
    // payloads of one request share their SMID.
    const ordwin::serialize::StringPairWriter payload(texts::kHrefKey, texts::kRefKey, smid);
    // Manifests go before files. An exception from the host ends the request at that point, and
    // the commands already sent are not taken back.
    for (const std::string_view manifest : content.manifests)
        Send(manifestCommand, manifest, payload);
    for (const std::string_view file : content.files)
        Send(fileCommand, file, payload);
}

int ContentCache::RecordDownload(const char* notification) {
    JsonValue value;
    if (!ReadJsonObject(notification, value)) return 0;
    const JsonObject& object = value.GetObject();
    const JsonValue* localPath = FindMember(object, texts::kLocalPathKey);
    // Tested before href, which decides the result: {"href":5} gives 0, while {"localPath":"a"}
    // without href gives 1.
    if (localPath == nullptr) return 0;
    const JsonValue* href = FindMember(object, texts::kHrefKey);
    if (href == nullptr || href->GetType() != ValueType::String ||
        localPath->GetType() != ValueType::String) {
        return 1;
    }
    // A second notification for the same href replaces the earlier path.
    LocalPaths[href->GetString()] = localPath->GetString();
    return 0;
}

ContentCache::Resolution ContentCache::Resolve(const JsonValue& action) const {
    const JsonObject* content = ContentOf(action);
    if (content == nullptr) return Resolution();
    const JsonValue* file = FindMember(*content, keys::kFile);
    // Intake refuses a "file" that is not a string, so every stored action resolves.
    if (file == nullptr || file->GetType() != ValueType::String) return Resolution();
    auto local = LocalPaths.find(file->GetString());
    if (local == LocalPaths.end()) return Resolution();
    // Both pointers lead into existing data, the action and the map, so the result is usable only
    // while neither changes.
    return Resolution{file, &local->second};
}

void ContentCache::ResolveContent(const JsonValue& action, std::string& text) const {
    const Resolution resolution = Resolve(action);
    if (resolution.file == nullptr) {
        WriteJson(action, text, false);
    } else {
        // The value to replace is given by its address inside the action, which is why Resolve
        // returns a pointer and not a copy.
        ordwin::serialize::WriteJsonReplacing(action, resolution.file, *resolution.localPath, text);
    }
}

}  // namespace experimentation
