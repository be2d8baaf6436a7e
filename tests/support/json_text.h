// JSON text to and from JsonValue in a test of the components below the SDK, through the library's
// own reader and writer. Header only: the suites that include it link serialize.
#ifndef EXPERIMENTATION_TESTS_SUPPORT_JSON_TEXT_H
#define EXPERIMENTATION_TESTS_SUPPORT_JSON_TEXT_H

#include <string>

#include <gtest/gtest.h>

#include "serialize/json_reader.h"
#include "serialize/json_writer.h"

namespace experimentation {
namespace testing {

// The object of text; a failure of the test when text is no JSON object.
inline ordwin::serialize::JsonValue ParseObject(const std::string& text) {
    ordwin::serialize::JsonValue value;
    EXPECT_TRUE(ordwin::serialize::ReadJsonObject(text.c_str(), value)) << text;
    return value;
}

// The compact text of value.
inline std::string CompactText(const ordwin::serialize::JsonValue& value) {
    std::string text;
    ordwin::serialize::WriteJson(value, text, false);
    return text;
}

}  // namespace testing
}  // namespace experimentation

#endif  // EXPERIMENTATION_TESTS_SUPPORT_JSON_TEXT_H
