// The content an experience's actions name, as the content cache requests it: views of the
// references that the engine keeps with the actions.
#ifndef EXPERIMENTATION_SDK_CONTENT_REQUESTS_H
#define EXPERIMENTATION_SDK_CONTENT_REQUESTS_H

#include "content/content_references.h"
#include "engine/action_list.h"

namespace experimentation {

// Fills list with the references of maps, which it points into; list's storage is reused.
inline void ListContent(const EventActionMaps& maps, ContentList& list) {
    list.manifests.clear();
    list.files.clear();
    for (const TextSpan& manifest : maps.manifests)
        list.manifests.push_back(maps.Text(manifest));
    for (const TextSpan& file : maps.files)
        list.files.push_back(maps.Text(file));
}

}  // namespace experimentation

#endif  // EXPERIMENTATION_SDK_CONTENT_REQUESTS_H
