// ContentCache: asks the host to cache, download and delete the content files that actions name,
// and remembers where the host stored each downloaded file so that delivered actions carry the
// local copy. It knows the host and an experience's actions, nothing of the SDK object that owns it.
#ifndef EXPERIMENTATION_CONTENT_CONTENT_CACHE_H
#define EXPERIMENTATION_CONTENT_CONTENT_CACHE_H

#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "experimentation/AppInterface.h"
#include "serialize/json_value.h"

namespace experimentation {

class ContentCache {
public:
    explicit ContentCache(boost::shared_ptr<AppInterface> host);
    ~ContentCache();
    ContentCache(const ContentCache&) = delete;
    ContentCache& operator=(const ContentCache&) = delete;

    // Logs, then sends "CacheExp" for each manifest and "DownloadFile" for each file of the actions
    // of an "AG" value. Nothing at all when ag is not an object, nor when one of its references
    // cannot be read (the intake refuses such definitions).
    void CacheExperienceContent(const ordwin::serialize::JsonValue& ag, const std::string& smid);
    void CacheExperienceContent(const ordwin::serialize::JsonObject& actions, const std::string& smid);
    // Logs, then sends "DeleteExp" for each manifest and file of the actions of a withdrawn
    // experience's "AG".
    void DeleteExperienceContent(const ordwin::serialize::JsonObject& actions, const std::string& smid);
    // Takes in a download-completion notification {"href": url, "localPath": path}. 0 when it was
    // recorded or ignored as unreadable or without "localPath"; 1 when "localPath" is present but
    // "href" is missing or either is not a string (nothing recorded).
    int RecordDownload(const char* notification);
    // Writes the action's compact JSON text into text with its content "file" replaced by the
    // local path where that download was recorded. The action itself is left as it is: a stored
    // action is delivered without a copy of it.
    void ResolveContent(const ordwin::serialize::JsonValue& action, std::string& text) const;

private:
    // The action's content "file" whose download was recorded, and where it went; file nullptr
    // when the action is written as it stands.
    struct Resolution {
        const ordwin::serialize::JsonValue* file = nullptr;
        const std::string* localPath = nullptr;
    };
    Resolution Resolve(const ordwin::serialize::JsonValue& action) const;
    void Send(const char* command, const std::string& reference, const std::string& smid);
    // Logs logLine + smid, then sends manifestCommand for each manifest and fileCommand for each
    // file of the actions, every reference collected before the first command.
    void Request(const ordwin::serialize::JsonObject& actions, const std::string& smid, const char* logLine,
                 const char* manifestCommand, const char* fileCommand);

public:
    // The references of the actions whose commands are being sent. They point into the actions,
    // which no host call can change while the commands go out: a call back into the SDK from
    // inside one is refused, and so no two requests ever overlap.
    struct CollectedReferences {
        std::vector<const std::string*> manifests;
        std::vector<const std::string*> files;
    };

private:
    std::map<std::string, std::string> LocalPaths;
    boost::shared_ptr<AppInterface> Host;  // released before LocalPaths on destruction
    // Kept from one request to the next, so that a request of many commands allocates nothing.
    CollectedReferences references_;
    std::string line_;
    std::string payload_;
};

}  // namespace experimentation

#endif  // EXPERIMENTATION_CONTENT_CONTENT_CACHE_H
