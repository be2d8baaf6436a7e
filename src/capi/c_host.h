// The host of a C caller: an AppInterface whose operations call the C callbacks of an
// experimentation_host. A callback's non-zero result becomes a HostCallbackFailed exception, which
// leaves the C++ operation exactly as a C++ host's own exception does and is caught at the C
// boundary only.
#ifndef EXPERIMENTATION_CAPI_C_HOST_H
#define EXPERIMENTATION_CAPI_C_HOST_H

#include <cstdint>
#include <string>

#include "experimentation/ExperimentationSDK.h"
#include "experimentation/experimentation.h"

// Where a callback writes a text answer (experimentation_text_set); lives on the stack of the one
// call that hands it out.
struct experimentation_text {
    std::string value;
};

namespace experimentation {
namespace capi {

// What a failing callback throws. Deliberately not a std::exception: to the C++ class it is a
// host's exception of a type it knows nothing of.
struct HostCallbackFailed {
    const char* callback;
    std::int32_t result;
};

// The one owner of the host's user_data: calls release exactly once, when it goes, unless it was
// moved from.
class UserDataLease {
public:
    UserDataLease(void(EXPERIMENTATION_CALL* release)(void*), void* userData) noexcept
        : release_(release), userData_(userData) {}
    UserDataLease(UserDataLease&& other) noexcept : release_(other.release_), userData_(other.userData_) {
        other.release_ = nullptr;
    }
    UserDataLease(const UserDataLease&) = delete;
    UserDataLease& operator=(const UserDataLease&) = delete;
    UserDataLease& operator=(UserDataLease&&) = delete;
    ~UserDataLease() {
        if (release_ != nullptr) release_(userData_);
    }

private:
    void(EXPERIMENTATION_CALL* release_)(void*);
    void* userData_;
};

class CHost final : public AppInterface {
public:
    // callbacks and config are copies the library owns, every callback but release non-null.
    CHost(UserDataLease&& lease, const experimentation_host& callbacks,
          const experimentation_host_config& config);

    int SendExtensionCommand(const char* extensionId, const char* command, const char* payload) override;
    std::string GetDatabaseDirectory() override;
    void PerformAction(const std::string& action, const std::string& text) override;
    void Log(const std::string& line) override;
    std::string GetAccessToken() override;
    std::int32_t GetFeatureFlags() override;

private:
    UserDataLease lease_;  // first, so that a failing constructor still releases
    experimentation_host callbacks_;
};

}  // namespace capi
}  // namespace experimentation

#endif  // EXPERIMENTATION_CAPI_C_HOST_H
