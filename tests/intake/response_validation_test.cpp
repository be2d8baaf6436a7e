// The checks a response passes before anything of it is taken in: which fault each finds, in which
// order, and the reason it gives (the text that follows "Response refused ..." in the host's log).
#include "intake/response_validation.h"

#include <string>

#include <gtest/gtest.h>

#include "intake/response_reading.h"

namespace experimentation {
namespace {

ResponseRead Read(const std::string& text) {
    ResponseRead read;
    EXPECT_TRUE(ReadResponse(text.c_str(), read)) << text;
    EXPECT_TRUE(read.isObject) << text;
    return read;
}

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
        EXPECT_EQ(FindIdentityFault(Read(c.response)), c.fault);
    }
}

TEST(ResponseValidation, VersionFaults) {
    EXPECT_EQ(FindVersionFault(Read(R"({"SM_Version":1})")), "");
    EXPECT_EQ(FindVersionFault(Read(R"({"SM_Version":-3.5})")), "")
        << "any number passes the check; the version itself is compared afterwards";
    EXPECT_EQ(FindVersionFault(Read(R"({})")), R"("SM_Version" is missing)");
    EXPECT_EQ(FindVersionFault(Read(R"({"SM_Version":"1"})")), R"("SM_Version" is a string, not a number)");
}

// The first fault in the order of the checks is the one reported: the machine's type, the two
// maps, the "sm_init" entry, then the content references (the first in the order of the actions'
// names).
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
        // The actions in the order of their names, the last of a repeated name, its last content.
        {R"("SM_Type":0,"AG":{"b":{"content":{"file":1}},"a":{"content":{"url":1}}},"EventActionMap":{})",
         R"(AG.a.content.manifest is missing (an object with "url" needs one))"},
        {R"("SM_Type":0,"AG":{"a":{"content":{"file":1}},"a":{"content":{"file":"f"}}},"EventActionMap":{})",
         ""},
        {R"("SM_Type":0,"AG":{"a":{"content":{"file":1},"content":7}},"EventActionMap":{})", ""},
        {R"("SM_Type":0,"AG":{"a":{"content":{"url":"u","manifest":"m","manifest":[]}}},"EventActionMap":{})",
         "AG.a.content.manifest is not a string"},
        {R"("SM_Type":0,"AG":{"a":{"content":{"manifest":7}}},"EventActionMap":{})", ""},
        {R"("SM_Type":0,"AG":{"a":[{"content":{"file":1}}]},"EventActionMap":{})", ""},
        {R"("SM_Type":0,"AG":{"a":{"x":{"content":{"file":1}}}},"EventActionMap":{})", ""},
        // A member named twice counts as its last.
        {R"("SM_Type":"0","SM_Type":0,"AG":[],"AG":{},"EventActionMap":{"sm_init":1,"sm_init":["a"]})", ""},
        {R"("SM_Type":0,"AG":{},"EventActionMap":{"sm_init":["a"]},"EventActionMap":{"sm_init":[[]]})",
         R"("EventActionMap"."sm_init"[0] is an array, not a string)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        EXPECT_EQ(FindDefinitionFault(Read(std::string("{") + c.members + "}")), c.fault);
    }
}

}  // namespace
}  // namespace experimentation
