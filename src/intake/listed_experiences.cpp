#include "intake/listed_experiences.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "serialize/json_events.h"

namespace experimentation {

namespace {

using ordwin::serialize::JsonEvents;

// Collects the keys of the root object; everything else is only read through.
class ListKeys final : public JsonEvents {
public:
    ListKeys(std::vector<SmidKey>& keys, std::deque<std::string>& unescaped)
        : keys_(keys), unescaped_(unescaped) {}
    bool RootWasObject() const { return rootIsObject_; }

    bool Null() override { return true; }
    bool Bool(bool) override { return true; }
    bool Number(double) override { return true; }
    bool String(const char*, std::size_t, bool) override { return true; }
    bool Key(const char* text, std::size_t length, bool inText) override {
        if (depth_ != 1) return true;
        if (inText) {
            keys_.emplace_back(std::string_view(text, length));
        } else {
            keys_.emplace_back(std::string_view(unescaped_.emplace_back(text, length)));
        }
        return true;
    }
    bool StartObject(std::size_t) override {
        if (depth_ == 0) rootIsObject_ = true;
        ++depth_;
        return true;
    }
    bool EndObject(std::size_t) override {
        --depth_;
        return true;
    }
    bool StartArray(std::size_t) override {
        ++depth_;
        return true;
    }
    bool EndArray(std::size_t) override {
        --depth_;
        return true;
    }

private:
    std::vector<SmidKey>& keys_;
    std::deque<std::string>& unescaped_;
    std::size_t depth_ = 0;
    bool rootIsObject_ = false;
};

}  // namespace

SmidKey::SmidKey(std::string_view text) noexcept : smid(text) {
    for (std::size_t i = 0; i < 8; ++i)
        high = (high << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    for (std::size_t i = 8; i < 16; ++i)
        low = (low << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
}

void KnownOrder::MakeRoom() {
    if (added_.size() == added_.capacity()) added_.reserve(2 * added_.size() + 16);
}

const std::vector<SmidKey>& KnownOrder::Sorted(const std::set<std::string>& known) {
    if (added_.empty()) return sorted_;
    std::vector<SmidKey> merged;
    merged.reserve(sorted_.size() + added_.size());
    if (added_.size() > sorted_.size() / 8) {
        for (const std::string& smid : known)
            merged.emplace_back(smid);
    } else {
        std::sort(added_.begin(), added_.end());
        std::merge(sorted_.begin(), sorted_.end(), added_.begin(), added_.end(), std::back_inserter(merged));
    }
    sorted_.swap(merged);
    added_.clear();
    return sorted_;
}

bool ListedExperiences::Read(const char* list) {
    listed_.clear();
    unescaped_.clear();
    // About one SMID per sixteen bytes of a list: room enough that the list is rarely copied.
    if (list != nullptr) listed_.reserve(std::strlen(list) / 16);
    ListKeys keys(listed_, unescaped_);
    if (!ordwin::serialize::ReadJsonEvents(list, keys) || !keys.RootWasObject()) {
        listed_.clear();
        unescaped_.clear();
        return false;
    }
    // A service that lists its experiences in order costs one look at each.
    if (!std::is_sorted(listed_.begin(), listed_.end())) std::sort(listed_.begin(), listed_.end());
    return true;
}

std::vector<std::string> ListedExperiences::Unlisted(const std::vector<SmidKey>& known) const {
    std::vector<std::string> unlisted;
    auto listed = listed_.begin();
    for (const SmidKey& smid : known) {
        while (listed != listed_.end() && *listed < smid)
            ++listed;
        if (listed == listed_.end() || !(*listed == smid)) unlisted.emplace_back(smid.smid);
    }
    return unlisted;
}

}  // namespace experimentation
