#include "serialize/json_object.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "serialize/json_value.h"

namespace experimentation {
namespace ordwin {
namespace serialize {

namespace {

using Members = JsonObject::Members;

// std::string's operator< (unsigned bytes, a proper prefix first), compared eight bytes at a time
// in line: keys are short and share their beginnings ("action_1", "action_12"), and every sort and
// lookup of a member makes several comparisons, each of which would otherwise be a call to memcmp.
bool Less(const std::string& left, const std::string& right) noexcept {
    const char* a = left.data();
    const char* b = right.data();
    const std::size_t common = left.size() < right.size() ? left.size() : right.size();
    std::size_t at = 0;
    for (; common - at >= sizeof(std::uint64_t); at += sizeof(std::uint64_t)) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + at, sizeof x);
        std::memcpy(&y, b + at, sizeof y);
        if (x != y) break;
    }
    for (; at < common; ++at) {
        const unsigned char x = static_cast<unsigned char>(a[at]);
        const unsigned char y = static_cast<unsigned char>(b[at]);
        if (x != y) return x < y;
    }
    return left.size() < right.size();
}

bool KeyBefore(const JsonObject::value_type& member, const std::string& key) {
    return Less(member.first, key);
}

bool MemberBefore(const JsonObject::value_type& left, const JsonObject::value_type& right) {
    return Less(left.first, right.first);
}

// Up to this many members (every object of an ordinary definition, its "AG" and "EventActionMap"
// of a few dozen actions among them) the order is found by an insertion sort of pointers on the
// stack, and each member is then moved once, straight into the content. On members already in
// order (text from a writer that sorts its keys, as the library's own does) the sort is one
// comparison per member; at worst, in reverse order, it is about 2,000 comparisons.
constexpr std::size_t kLongestSortedByPointer = 64;

// Objects with more members than this take over the builder's buffer rather than a copy of exactly
// their size: a huge object then needs its members' room once, not twice, while it is finished.
constexpr std::size_t kLongestCopied = 4096;

// REQUIRES: members.size() <= kLongestSortedByPointer, room for them reserved in content. Moves
// members into content in key order, of equal keys only the last in document order.
void MoveInKeyOrder(Members& members, Members& content) noexcept {
    JsonObject::value_type* order[kLongestSortedByPointer];
    const std::size_t count = members.size();
    for (std::size_t next = 0; next < count; ++next) {
        JsonObject::value_type* const held = &members[next];
        std::size_t hole = next;
        // Stable: a member goes after every earlier one with the same key.
        while (hole > 0 && Less(held->first, order[hole - 1]->first)) {
            order[hole] = order[hole - 1];
            --hole;
        }
        order[hole] = held;
    }
    for (std::size_t place = 0; place < count; ++place) {
        if (place + 1 < count && order[place + 1]->first == order[place]->first) continue;
        content.push_back(std::move(*order[place]));
    }
}

// Sorts by key, members with equal keys staying in document order. Moving members never throws,
// and std::stable_sort falls back to sorting in place when it has no memory for its buffer.
void PutInKeyOrder(Members& members) noexcept {
    if (!std::is_sorted(members.begin(), members.end(), MemberBefore))
        std::stable_sort(members.begin(), members.end(), MemberBefore);
}

// REQUIRES: members in key order, equal keys in document order. Keeps the last of each run of
// equal keys, at the run's place.
void DropEarlierDuplicates(Members& members) noexcept {
    auto kept = members.begin();
    for (auto run = members.begin(); run != members.end();) {
        auto last = run;
        while (last + 1 != members.end() && (last + 1)->first == run->first)
            ++last;
        if (kept != last) *kept = std::move(*last);
        ++kept;
        run = last + 1;
    }
    members.erase(kept, members.end());
}

bool TryReserve(Members& members, std::size_t count) noexcept {
    try {
        members.reserve(count);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

JsonObject::JsonObject() noexcept = default;

JsonObject::JsonObject(std::initializer_list<value_type> members) {
    for (const value_type& member : members)
        insert(member);
}

JsonObject::JsonObject(const JsonObject& other) = default;
JsonObject::JsonObject(JsonObject&& other) noexcept = default;
JsonObject& JsonObject::operator=(const JsonObject& other) = default;
JsonObject& JsonObject::operator=(JsonObject&& other) noexcept = default;
JsonObject::~JsonObject() = default;

JsonObject::iterator JsonObject::begin() noexcept {
    return members_.begin();
}

JsonObject::iterator JsonObject::end() noexcept {
    return members_.end();
}

JsonObject::const_iterator JsonObject::begin() const noexcept {
    return members_.begin();
}

JsonObject::const_iterator JsonObject::end() const noexcept {
    return members_.end();
}

bool JsonObject::empty() const noexcept {
    return members_.empty();
}

JsonObject::size_type JsonObject::size() const noexcept {
    return members_.size();
}

void JsonObject::clear() noexcept {
    members_.clear();
}

std::pair<JsonObject::iterator, bool> JsonObject::Locate(const std::string& key) {
    const iterator position = std::lower_bound(members_.begin(), members_.end(), key, KeyBefore);
    return {position, position != members_.end() && position->first == key};
}

JsonObject::iterator JsonObject::find(const std::string& key) {
    const std::pair<iterator, bool> found = Locate(key);
    return found.second ? found.first : members_.end();
}

JsonObject::const_iterator JsonObject::find(const std::string& key) const {
    return const_cast<JsonObject&>(*this).find(key);
}

JsonObject::size_type JsonObject::count(const std::string& key) const {
    return find(key) == end() ? 0 : 1;
}

JsonValue& JsonObject::at(const std::string& key) {
    const iterator found = find(key);
    if (found == members_.end()) throw std::out_of_range("invalid map<K, T> key");
    return found->second;
}

const JsonValue& JsonObject::at(const std::string& key) const {
    return const_cast<JsonObject&>(*this).at(key);
}

JsonValue& JsonObject::operator[](const std::string& key) {
    return try_emplace(key).first->second;
}

JsonValue& JsonObject::operator[](std::string&& key) {
    return try_emplace(std::move(key)).first->second;
}

std::pair<JsonObject::iterator, bool> JsonObject::insert(const value_type& member) {
    return try_emplace(member.first, member.second);
}

std::pair<JsonObject::iterator, bool> JsonObject::insert(value_type&& member) {
    const std::pair<iterator, bool> found = Locate(member.first);
    if (found.second) return {found.first, false};
    return {members_.insert(found.first, std::move(member)), true};
}

JsonObject::size_type JsonObject::erase(const std::string& key) {
    const iterator found = find(key);
    if (found == members_.end()) return 0;
    members_.erase(found);
    return 1;
}

JsonObject::iterator JsonObject::erase(const_iterator position) {
    return members_.erase(position);
}

void JsonObject::AssignUnordered(Members& members) noexcept {
    Members content;
    if (members.size() <= kLongestSortedByPointer && TryReserve(content, members.size())) {
        // (A repeated key leaves its room unused, which only a faulty text costs.)
        MoveInKeyOrder(members, content);
    } else {
        PutInKeyOrder(members);
        DropEarlierDuplicates(members);
        if (members.size() <= kLongestCopied && TryReserve(content, members.size()))
            std::move(members.begin(), members.end(), std::back_inserter(content));
        else
            content.swap(members);
    }
    members.clear();
    // The old content goes with content, at the end of the call.
    members_.swap(content);
}

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
