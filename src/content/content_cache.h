// ContentCache: asks the host to cache, download and delete the content files that actions name,
// and remembers where the host stored each downloaded file so that delivered actions carry the
// local copy.
#ifndef EXPERIMENTATION_CONTENT_CONTENT_CACHE_H
#define EXPERIMENTATION_CONTENT_CONTENT_CACHE_H

#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "experimentation/ExperimentationSDK.h"
#include "serialize/json_value.h"

namespace experimentation {

using ordwin::serialize::JsonValue;

class ExperienceRegistry;

// The reason the references of ag cannot be collected, with the path of the faulty member
// ("AG.<action>.content.manifest"); empty when they can.
std::string FindContentReferenceFault(const JsonValue& ag);

class ContentCache {
public:
    explicit ContentCache(boost::shared_ptr<AppInterface> host);
    ~ContentCache();
    ContentCache(const ContentCache&) = delete;
    ContentCache& operator=(const ContentCache&) = delete;

    // Logs, then sends "CacheExp" for each manifest and "DownloadFile" for each file. Nothing at
    // all when ag is not an object.
    void CacheExperienceContent(const JsonValue& ag, const std::string& smid);
    // The same for the actions of an "AG" object.
    void CacheExperienceContent(const ordwin::serialize::JsonObject& actions, const std::string& smid);
    // Sends "DeleteExp" for each manifest and file of the experience's "AG"; nothing when the
    // registry has no record of smid.
    void DeleteExperienceContent(const std::string& smid, const ExperienceRegistry& experiences);
    // Takes in a download-completion notification {"href": url, "localPath": path}. 0 when it was
    // recorded or ignored as unreadable or without "localPath"; 1 when "localPath" is present but
    // "href" is missing or either is not a string (nothing recorded).
    int RecordDownload(const char* notification);
    // Replaces the action's content "file" by its local path when that download was recorded.
    void ResolveContent(JsonValue& action) const;

private:
    void Send(const char* command, const std::string& reference, const std::string& smid);

    std::map<std::string, std::string> LocalPaths;
    boost::shared_ptr<AppInterface> Host;  // released before LocalPaths on destruction
};

}  // namespace experimentation

#endif  // EXPERIMENTATION_CONTENT_CONTENT_CACHE_H
