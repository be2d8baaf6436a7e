// JsonObject: the members of a JSON object, held in one contiguous array sorted by key. It offers
// the ordered-map operations the library uses (lookup, access that inserts, insertion, in-order
// iteration) with std::map's results, at one allocation per object instead of one per member.
#ifndef EXPERIMENTATION_SERIALIZE_JSON_OBJECT_H
#define EXPERIMENTATION_SERIALIZE_JSON_OBJECT_H

#include <cstddef>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace experimentation {
namespace ordwin {
namespace serialize {

class JsonValue;

// Keys are unique and iterate in ascending byte order (std::string's operator<: unsigned bytes, a
// proper prefix first). Lookups are binary searches; inserting a key that does not sort last moves
// the members after it, which suits the small objects the library builds itself. Objects read from
// text are filled through the builder interface below, in one pass.
//
// Iterators yield std::pair<std::string, JsonValue>: the value may be changed through them, the key
// must not be (the order depends on it). Inserting or erasing invalidates every iterator and every
// reference to a member, as for a std::vector.
class JsonObject {
public:
    using key_type = std::string;
    using mapped_type = JsonValue;
    using value_type = std::pair<std::string, JsonValue>;
    using Members = std::vector<value_type>;
    using iterator = Members::iterator;
    using const_iterator = Members::const_iterator;
    using size_type = std::size_t;

    JsonObject() noexcept;
    // The given members in key order; of members with equal keys the first is kept, as std::map does.
    JsonObject(std::initializer_list<value_type> members);
    JsonObject(const JsonObject& other);
    JsonObject(JsonObject&& other) noexcept;
    JsonObject& operator=(const JsonObject& other);
    JsonObject& operator=(JsonObject&& other) noexcept;
    ~JsonObject();

    iterator begin() noexcept;
    iterator end() noexcept;
    const_iterator begin() const noexcept;
    const_iterator end() const noexcept;
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }

    bool empty() const noexcept;
    size_type size() const noexcept;
    void clear() noexcept;

    // The member named key, or end(); never inserts.
    iterator find(const std::string& key);
    const_iterator find(const std::string& key) const;
    // 1 when a member is named key, else 0.
    size_type count(const std::string& key) const;
    // The value named key; throws std::out_of_range ("invalid map<K, T> key") when it is absent.
    JsonValue& at(const std::string& key);
    const JsonValue& at(const std::string& key) const;
    // The value named key, inserted as Null when it is absent.
    JsonValue& operator[](const std::string& key);
    JsonValue& operator[](std::string&& key);

    // Each inserts a member unless its key is present, and returns the member of that key and
    // whether it was inserted; a present member is left unchanged.
    std::pair<iterator, bool> insert(const value_type& member);
    std::pair<iterator, bool> insert(value_type&& member);
    // (Member is value_type, named through a parameter so that the body is compiled where
    // JsonValue is complete, as in every template below.)
    template <typename... Args, typename Member = value_type>
    std::pair<iterator, bool> emplace(Args&&... args) {
        Member member(std::forward<Args>(args)...);
        return insert(std::move(member));
    }
    // Like emplace, but builds the value from args only when key is absent.
    template <typename Key, typename... Args>
    std::pair<iterator, bool> try_emplace(Key&& key, Args&&... args) {
        const std::pair<iterator, bool> found = Locate(key);
        if (found.second) return {found.first, false};
        return {members_.emplace(found.first, std::piecewise_construct,
                                 std::forward_as_tuple(std::forward<Key>(key)),
                                 std::forward_as_tuple(std::forward<Args>(args)...)),
                true};
    }
    // Inserts the member or, when key is present, assigns value to it; true when inserted.
    template <typename Key, typename Value>
    std::pair<iterator, bool> insert_or_assign(Key&& key, Value&& value) {
        // try_emplace leaves value untouched when the key is present.
        auto placed = try_emplace(std::forward<Key>(key), std::forward<Value>(value));
        if (!placed.second) placed.first->second = std::forward<Value>(value);
        return placed;
    }

    // Removes the member named key; the number removed (0 or 1).
    size_type erase(const std::string& key);
    // Removes the member at position; the member after it. REQUIRES: position is a member's.
    iterator erase(const_iterator position);

    // Builder-only (JsonTreeBuilder), for an object read from text: makes members this object's
    // whole content in one pass instead of one ordered insertion per member. members holds an
    // object's members in document order, a key possibly more than once; the result is in key
    // order and a key that occurs more than once keeps only its last value, as repeated insertion
    // into a map with assignment would give. Afterwards members is empty and, for an object of
    // ordinary size, keeps its capacity for the next object, while the content takes exactly the
    // room it needs. Never fails: without memory for the exact copy, members' buffer is taken over.
    void AssignUnordered(Members& members) noexcept;

private:
    // Where key is or would go, and whether it is there.
    std::pair<iterator, bool> Locate(const std::string& key);

    Members members_;
};

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

#endif  // EXPERIMENTATION_SERIALIZE_JSON_OBJECT_H
