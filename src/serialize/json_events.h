// JsonEvents: the reader's events, one call per token, for a caller that takes what it needs from
// a text without building its tree. ReadJson's tree builder is one such caller; the intake of a
// response and of a list response are others.
#ifndef EXPERIMENTATION_SERIALIZE_JSON_EVENTS_H
#define EXPERIMENTATION_SERIALIZE_JSON_EVENTS_H

#include <cstddef>

namespace experimentation {
namespace ordwin {
namespace serialize {

// Every handler returns true to let the reader go on; false stops it, and the reading fails. The
// offsets count the characters read before the token: a container's text is [at, past).
class JsonEvents {
public:
    virtual bool Null() = 0;
    virtual bool Bool(bool flag) = 0;
    virtual bool Number(double number) = 0;
    // text holds length bytes, valid during the call; inText: they are the read text's own (the
    // string had no escape), valid as long as that text.
    virtual bool String(const char* text, std::size_t length, bool inText) = 0;
    virtual bool Key(const char* text, std::size_t length, bool inText) = 0;
    virtual bool StartObject(std::size_t at) = 0;
    virtual bool EndObject(std::size_t past) = 0;
    virtual bool StartArray(std::size_t at) = 0;
    virtual bool EndArray(std::size_t past) = 0;

protected:
    ~JsonEvents() = default;
};

// Reads text, which ends at its first NUL byte, exactly as ReadJsonText reads it (the same syntax,
// the same depth limit, in place), handing each token to events. True when the whole text is one
// JSON value and no handler stopped the reading. A null text reads as nothing.
bool ReadJsonEvents(const char* text, JsonEvents& events);

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

#endif  // EXPERIMENTATION_SERIALIZE_JSON_EVENTS_H
