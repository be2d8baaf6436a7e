// A whole host session read from the bytes: each step is one public call, with arguments taken
// from small dictionaries of responses, SMIDs, contexts, events, downloads and lists, or from the
// bytes themselves; SaveUserData and restarts on the same database file are steps too. After
// every step the description must read back, and IsExpValidInSession must agree with the verdict
// the description gave just before; destroying the SDK must not call the host.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "experimentation/ExperimentationSDK.h"
#include "fuzz_host.h"
#include "fuzz_input.h"
#include "serialize/json_reader.h"

namespace {

using experimentation::ExperimentationSDK;
using experimentation::fuzz::FuzzHost;
using experimentation::fuzz::FuzzInput;
using experimentation::fuzz::Require;
using experimentation::ordwin::serialize::FindMember;
using experimentation::ordwin::serialize::JsonValue;
using experimentation::ordwin::serialize::ValueType;

// Adjacent raw literals join into one text, so a response ends only at a comma between literals;
// the list holds nine. The two "a" entries let a session offer a second definition for an SMID
// already taken in. "b" carries a past expiry and "c\"%/" a far future one. The entries with
// version 2, an empty SM_ID, an array and no text at all are there for the refusals.
const std::vector<std::string> kResponses = {
    R"({"SM_ID":"a","SM_Version":1,"SM_Type":0,"AGE":["home"],"PerSessionCount":1,"TotalSessionsCount":2,)"
    R"("AG":{"hi":{"say":"hi"},"pic":{"content":{"file":"https://cdn/a.png"}}},)"
    R"("EventActionMap":{"sm_init":["hi"],"sm_end":["pic","hi"],"go":["pic"]}})",
    R"({"SM_ID":"a","SM_Version":1.5,"SM_Type":0,"AGE":["home","settings"],"AG":{"hi":{"say":"hi again"}},)"
    R"("EventActionMap":{"sm_init":["hi"],"sm_end":["hi"]},"rev":2})",
    R"({"SM_ID":"b","SM_Version":1,"SM_Type":1,"AGE":["home","settings"],"Expiry":"2000-01-01T00:00:00",)"
    R"("AG":{"bye":{"say":"bye"}},"EventActionMap":{"sm_end":["bye"]}})",
    R"({"SM_ID":"c\"%/","SM_Version":1,"SM_Type":0,"AGE":["store"],"Expiry":"2999-01-01T00:00:00",)"
    R"("AG":{"m":{"content":{"url":"u","manifest":"https://cdn/m.json"}}},)"
    R"("EventActionMap":{"sm_init":["m","missing"],"sm_end":["m"],"bad":[1]}})",
    R"({"SM_ID":"zz","SM_Version":2,"SM_Type":0})",
    R"({"SM_ID":"zz","SM_Version":1,"SM_Type":0,"AGE":["home"],"EventActionMap":{}})",
    R"({"SM_ID":"","SM_Version":1,"SM_Type":0,"AGE":[1,"store"],"AG":{},"EventActionMap":{"sm_end":"x"}})",
    "[1]",
    "",
};
// These must equal the SM_ID values after JSON unescaping: the raw text c\"%/ in the responses and
// this C++ literal both mean c, quote, percent, slash.
const std::vector<std::string> kSmids = {"a", "b", "c\"%/", "zz", ""};
const std::vector<std::string> kContexts = {"home", "settings", "store", "other", ""};
// "go" is mapped by the first "a" response alone, and "bad" maps to [1], which is no list of
// action names. "missing" is named as an action by the third experience but is no event anywhere.
const std::vector<std::string> kEvents = {"sm_init", "sm_end", "go", "bad", "missing"};
const std::vector<std::string> kTexts = {"", "text", "\xff\xfe"};
// The two hrefs repeat URLs from the responses, so a reported path can belong to content an
// experience names. In the raw literal, the doubled backslashes are JSON escapes for single ones.
const std::vector<std::string> kNotifications = {
    R"({"href":"https://cdn/a.png","localPath":"/cache/a.png"})",
    R"({"href":"https://cdn/m.json","localPath":"C:\\cache\\m.json"})",
    R"({"localPath":"/nowhere"})",
    R"({"href":"https://cdn/a.png"})",
    "{}",
    "not json",
};
// Only member names count as SMIDs, hence the mix of 1, 0, null and [] as values. "{}" names
// nobody, while "[]" and "x" are not objects.
const std::vector<std::string> kLists = {
    "{}", R"({"a":1})", R"({"a":0,"b":null,"c\"%/":[]})", "[]", "x", R"({"zz":1,"":1})",
};

// The verdict the description gives for smid; fails when the description does not read back.
bool DescribedVerdict(ExperimentationSDK& sdk, const std::string& smid) {
    JsonValue description;
    Require(experimentation::fuzz::ReadsBack(sdk.DescribeExperience(smid), description) &&
                description.GetType() == ValueType::Object,
            "a description that is not an object");
    const JsonValue* verdict = FindMember(description.GetObject(), "verdict");
    // The null test comes first, so a missing member fails the check instead of being
    // dereferenced.
    Require(verdict != nullptr && verdict->GetType() == ValueType::Object, "a description without a verdict");
    const JsonValue* valid = FindMember(verdict->GetObject(), "valid");
    Require(valid != nullptr && valid->GetType() == ValueType::Boolean, "a verdict without validity");
    return valid->GetBool();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One folder serves the whole process; clearing it for each input keeps a database left by the
    // previous input from being replayed into this one.
    static experimentation::fuzz::FuzzFolder folder;
    folder.Clear();
    FuzzInput input(data, size);
    auto host = boost::make_shared<FuzzHost>(folder.Prefix());
    // The mask keeps the four feature bits: 5, for example, means persistence plus count limits.
    // It is set before construction because the constructor settles the first three bits.
    host->flags = input.Byte() & 15;
    auto sdk = std::make_unique<ExperimentationSDK>(host);

    while (!input.Done()) {
        // One byte selects the step modulo 16, so 17 runs case 1; the remainder 15 falls to the
        // default.
        switch (input.Byte() % 16) {
            case 0: {
                const std::string& response = input.Pick(kResponses);
                sdk->HandleExpResponse(response.c_str(), input.Bit());
                break;
            }
            case 1: {
                // The SDK reads up to the first NUL, so any bytes after one are not seen.
                const std::string response = input.Bytes();
                sdk->HandleExpResponse(response.c_str(), input.Bit());
                break;
            }
            case 2:
                sdk->SetContext(input.Pick(kContexts));
                break;
            case 3: {
                // Drawing the values in separate statements fixes the order in which input is
                // consumed; C++ leaves the evaluation order of call arguments open.
                const std::string& smid = input.Pick(kSmids);
                const std::string& event = input.Pick(kEvents);
                sdk->ReportInternalEvent(smid, event, input.Pick(kTexts));
                break;
            }
            case 4:
                sdk->FileDownloadCompleteNotification(input.Pick(kNotifications).c_str());
                break;
            case 5:
                sdk->FileDownloadCompleteNotification(input.Bytes().c_str());
                break;
            case 6:
                sdk->SMIDListResponse(input.Pick(kLists).c_str());
                break;
            case 7:
                sdk->SMIDListResponse(input.Bytes().c_str());
                break;
            case 8:
                sdk->ExpInvalidate(input.Pick(kSmids));
                break;
            case 9:
                sdk->ExpInvalidateInSession(input.Pick(kSmids));
                break;
            case 10: {
                const std::string& smid = input.Pick(kSmids);
                // "" asks for the description of every experience instead.
                if (smid.empty()) {
                    sdk->IsExpValidInSession(smid);
                    break;
                }
                // The description is taken first because it is read-only, whereas
                // IsExpValidInSession may create a default record or invalidate the experience
                // when it checks a limit.
                const bool described = DescribedVerdict(*sdk, smid);
                Require(sdk->IsExpValidInSession(smid) == described, "the verdict and the validity differ");
                break;
            }
            case 11:
                sdk->SetInvalidateExperience(input.Bit());
                break;
            case 12: {
                JsonValue all;
                Require(experimentation::fuzz::ReadsBack(sdk->DescribeExperience(""), all) &&
                            all.GetType() == ValueType::Array,
                        "the description of all is not an array");
                break;
            }
            case 13:
                // The session carries on in memory after this; a later restart with persistence
                // opens the database again.
                sdk->SaveUserData();
                break;
            case 14:
                host->destroying = true;
                // The old object is destroyed before its successor is built, so the two never hold
                // the database at once and the flag covers the destructor alone. It must be
                // cleared again before the constructor, which does call the host.
                sdk.reset();
                host->destroying = false;
                // A restart may change the features. The folder is not cleared here, so rows
                // stored earlier are replayed if the persistence bit is set.
                host->flags = input.Byte() & 15;
                sdk = std::make_unique<ExperimentationSDK>(host);
                break;
            default:
                sdk->ReportInternalEvent(input.Bytes(), input.Bytes(), input.Bytes());
                break;
        }
    }
    host->destroying = true;
    sdk.reset();
    return 0;
}
