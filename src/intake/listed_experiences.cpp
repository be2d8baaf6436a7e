#include "intake/listed_experiences.h"

#include <algorithm>
#include <cstddef>

#include "serialize/json_events.h"

namespace experimentation {

namespace {

using ordwin::serialize::JsonEvents;

// Collects the keys of the root object; everything else is only read through.
class ListKeys final : public JsonEvents {
public:
    ListKeys(std::vector<std::string_view>& keys, std::deque<std::string>& unescaped)
        : keys_(keys), unescaped_(unescaped) {}
    bool RootWasObject() const { return rootIsObject_; }

    bool Null() override { return true; }
    bool Bool(bool) override { return true; }
    bool Number(double) override { return true; }
    bool String(const char*, std::size_t, bool) override { return true; }
    bool Key(const char* text, std::size_t length, bool inText) override {
        if (depth_ != 1) return true;
        if (inText) {
            keys_.emplace_back(text, length);
        } else {
            keys_.emplace_back(unescaped_.emplace_back(text, length));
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
    std::vector<std::string_view>& keys_;
    std::deque<std::string>& unescaped_;
    std::size_t depth_ = 0;
    bool rootIsObject_ = false;
};

}  // namespace

bool ListedExperiences::Read(const char* list) {
    listed_.clear();
    unescaped_.clear();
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

std::vector<std::string> ListedExperiences::Unlisted(const std::set<std::string>& known) const {
    std::vector<std::string> unlisted;
    auto listed = listed_.begin();
    for (const std::string& smid : known) {
        while (listed != listed_.end() && *listed < smid)
            ++listed;
        if (listed == listed_.end() || *listed != smid) unlisted.push_back(smid);
    }
    return unlisted;
}

}  // namespace experimentation
