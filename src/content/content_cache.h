// ContentCache: asks the host to cache, download and delete the content files that actions name,
// and remembers where the host stored each downloaded file so that delivered actions carry the
// local copy. It knows the host and an experience's actions, nothing of the SDK object that owns it.
#ifndef EXPERIMENTATION_CONTENT_CONTENT_CACHE_H
#define EXPERIMENTATION_CONTENT_CONTENT_CACHE_H

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "content/content_references.h"
#include "experimentation/AppInterface.h"
#include "serialize/json_value.h"
#include "serialize/json_writer.h"

namespace experimentation {

class ContentCache {
public:
    explicit ContentCache(boost::shared_ptr<AppInterface> host);
    ~ContentCache();
    ContentCache(const ContentCache&) = delete;
    ContentCache& operator=(const ContentCache&) = delete;

    // Logs, then sends "CacheExp" for each manifest and "DownloadFile" for each file of an
    // experience's actions, in the list's order.
    void CacheExperienceContent(const ContentList& content, const std::string& smid);
    // Logs, then sends "DeleteExp" for each manifest and file of a withdrawn experience's actions.
    void DeleteExperienceContent(const ContentList& content, const std::string& smid);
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
    void Send(const char* command, std::string_view reference,
              const ordwin::serialize::StringPairWriter& payload);
    // Logs logLine + smid, then sends manifestCommand for each manifest and fileCommand for each
    // file of the list.
    void Request(const ContentList& content, const std::string& smid, const char* logLine,
                 const char* manifestCommand, const char* fileCommand);

    std::map<std::string, std::string> LocalPaths;
    boost::shared_ptr<AppInterface> Host;  // released before LocalPaths on destruction
    // Kept from one request to the next, so that a request of many commands allocates nothing. A
    // call back into the SDK from inside a host call is refused, so no two requests overlap.
    std::string line_;
    std::string payload_;
};

}  // namespace experimentation

#endif  // EXPERIMENTATION_CONTENT_CONTENT_CACHE_H
