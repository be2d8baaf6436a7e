/*
 * Carries the SDK's host operations over to C callbacks. Each operation passes user_data first and
 * hands the callback's result to one check, which turns a non-zero result into an exception. Text
 * going out travels as pointers, with a length where the SDK gives a std::string; text coming back
 * is collected in a stack object that the callback fills. The configuration is copied once, at
 * construction.
 */
#include "capi/c_host.h"

#include <utility>

namespace experimentation {
namespace capi {

namespace {

void Check(std::int32_t result, const char* callback) {
    // Zero alone means success; a result of -1 and one of 5 both throw, with the number kept for
    // the error text. The name is kept as a bare pointer, so callers pass literals.
    if (result != 0) throw HostCallbackFailed{callback, result};
}

// A configuration text as the AppInterface member holds it: null reads as "".
std::string Member(const char* text) {
    // Constructing a std::string from a null pointer is undefined, hence the test.
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

// The texts are copied, so the host's configuration need not outlive the create.
CHost::CHost(UserDataLease&& lease, const experimentation_host& callbacks,
             const experimentation_host_config& config)
    : lease_(std::move(lease)), callbacks_(callbacks) {
    guid = Member(config.guid);
    appId = Member(config.app_id);
    clientDomain = Member(config.client_domain);
    korvelUrl = Member(config.korvel_url);
    proxyUrl = Member(config.proxy_url);
    userName = Member(config.user_name);
    passWord = Member(config.pass_word);
    productLanguage = Member(config.product_language);
    productVersion = Member(config.product_version);
    databaseNameSuffix = Member(config.database_name_suffix);
}

int CHost::SendExtensionCommand(const char* extensionId, const char* command, const char* payload) {
    Check(callbacks_.send_extension_command(callbacks_.user_data, extensionId, command, payload),
          "send_extension_command");
    // A non-zero result has already left as an exception.
    return 0;
}

std::string CHost::GetDatabaseDirectory() {
    // A callback that succeeds without setting a text leaves this empty, and the empty string is
    // the answer.
    experimentation_text answer;
    Check(callbacks_.get_database_directory(callbacks_.user_data, &answer), "get_database_directory");
    return std::move(answer.value);
}

void CHost::PerformAction(const std::string& action, const std::string& text) {
    // Both texts go with their sizes, so a callback need not search for a NUL and embedded ones
    // survive.
    Check(callbacks_.perform_action(callbacks_.user_data, action.data(), action.size(), text.data(),
                                    text.size()),
          "perform_action");
}

void CHost::Log(const std::string& line) {
    Check(callbacks_.log(callbacks_.user_data, line.data(), line.size()), "log");
}

std::string CHost::GetAccessToken() {
    experimentation_text answer;
    Check(callbacks_.get_access_token(callbacks_.user_data, &answer), "get_access_token");
    return std::move(answer.value);
}

std::int32_t CHost::GetFeatureFlags() {
    // Zero first, so that a callback that reports success without writing a value turns no feature
    // on.
    std::int32_t flags = 0;
    Check(callbacks_.get_feature_flags(callbacks_.user_data, &flags), "get_feature_flags");
    return flags;
}

}  // namespace capi
}  // namespace experimentation
