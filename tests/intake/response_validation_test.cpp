// The checks a response passes before anything of it is taken in: which fault each finds, in which
// order, and the reason it gives (the text that follows "Response refused ..." in the host's log).
#include "intake/response_validation.h"

#include <string>

#include <gtest/gtest.h>

#include "support/json_text.h"

namespace experimentation {
namespace {

using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;
using testing::ParseObject;

TEST(ResponseValidation, IdentityFaults) {
    const struct {
        const char* response;
        std::string fault;
    } cases[] = {
        {R"({"SM_ID":"e"})", ""},
        {R"({"SM_ID":" "})", ""},
        {R"({})", R"("SM_ID" is missing)"},
        {R"({"SM_ID":null})", R"("SM_ID" is null, not a string)"},
        {R"({"SM_ID":["e"]})", R"("SM_ID" is an array, not a string)"},
        {R"({"SM_ID":true})", R"("SM_ID" is a boolean, not a string)"},
        {R"({"SM_ID":{}})", R"("SM_ID" is an object, not a string)"},
        {R"({"SM_ID":""})", R"("SM_ID" is empty)"},
        {R"({"SM_ID":"a\u0000b"})", R"("SM_ID" holds a NUL character)"},
        {R"({"sm_id":"e"})", R"("SM_ID" is missing)"},  // keys are compared byte by byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.response);
        EXPECT_EQ(FindIdentityFault(ParseObject(c.response).GetObject()), c.fault);
    }
}

TEST(ResponseValidation, VersionFaults) {
    EXPECT_EQ(FindVersionFault(ParseObject(R"({"SM_Version":1})").GetObject()), "");
    EXPECT_EQ(FindVersionFault(ParseObject(R"({"SM_Version":-3.5})").GetObject()), "")
        << "any number passes the check; the version itself is compared afterwards";
    EXPECT_EQ(FindVersionFault(ParseObject(R"({})").GetObject()), R"("SM_Version" is missing)");
    EXPECT_EQ(FindVersionFault(ParseObject(R"({"SM_Version":"1"})").GetObject()),
              R"("SM_Version" is a string, not a number)");
}

// The first fault in the order of the checks is the one reported: the machine's type, the two
// maps, the "sm_init" entry, then the content references.
TEST(ResponseValidation, DefinitionFaultsInTheOrderOfTheChecks) {
    const struct {
        const char* members;
        std::string fault;
    } cases[] = {
        {R"("SM_Type":0,"AG":{},"EventActionMap":{})", ""},
        {R"("SM_Type":1,"AG":{"a":7},"EventActionMap":{"sm_init":[],"sm_end":"x","go":[1]})", ""},
        {R"("AG":1,"EventActionMap":1)", R"("SM_Type" is missing)"},
        {R"("SM_Type":"0","AG":1)", R"("SM_Type" is a string, not a number)"},
        {R"("SM_Type":0,"AG":[],"EventActionMap":1)", R"("AG" is an array, not an object)"},
        {R"("SM_Type":0,"AG":{},"EventActionMap":[])", R"("EventActionMap" is an array, not an object)"},
        {R"("SM_Type":0,"AG":{"a":{"content":{"file":1}}},"EventActionMap":{"sm_init":{}})",
         R"("EventActionMap"."sm_init" is an object, not an array of action names)"},
        {R"("SM_Type":0,"AG":{},"EventActionMap":{"sm_init":["a",null]})",
         R"("EventActionMap"."sm_init"[1] is null, not a string)"},
        {R"("SM_Type":0,"AG":{"a":{"content":{"url":"u"}},"b":{"content":{"file":1}}},"EventActionMap":{})",
         R"(AG.a.content.manifest is missing (an object with "url" needs one))"},
        {R"("SM_Type":0,"AG":{"a":{"content":{"file":"f"}},"b":{"content":{"file":1}}},"EventActionMap":{})",
         "AG.b.content.file is not a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        EXPECT_EQ(FindDefinitionFault(ParseObject(std::string("{") + c.members + "}").GetObject()), c.fault);
    }
}

TEST(ResponseValidation, ActionListFaultOfAnyEvent) {
    const JsonValue map = ParseObject(R"({"go":["a","b"],"odd":["a",{"b":1}],"flat":"a"})");
    EXPECT_EQ(FindActionListFault(map.GetObject(), "go"), "");
    EXPECT_EQ(FindActionListFault(map.GetObject(), "absent"), "")
        << "an event without an entry has no actions";
    EXPECT_EQ(FindActionListFault(map.GetObject(), "odd"),
              R"("EventActionMap"."odd"[1] is an object, not a string)");
    EXPECT_EQ(FindActionListFault(map.GetObject(), "flat"),
              R"("EventActionMap"."flat" is a string, not an array of action names)");
}

}  // namespace
}  // namespace experimentation
