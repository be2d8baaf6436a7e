// The C boundary: every operation of the C interface runs through RunOperation, which refuses
// re-entry, turns every exception into a status and records the last error. Nothing thrown
// inside ever leaves it.
#ifndef EXPERIMENTATION_CAPI_BOUNDARY_H
#define EXPERIMENTATION_CAPI_BOUNDARY_H

#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "capi/c_host.h"
#include "capi/sdk_handle.h"

namespace experimentation {
namespace capi {

// A text argument with its length; false for a null pointer with a length other than 0.
inline bool ReadText(const char* bytes, std::size_t length, std::string& text) {
    if (bytes == nullptr) {
        text.clear();
        return length == 0;
    }
    if (length == EXPERIMENTATION_NUL_TERMINATED) length = std::strlen(bytes);
    text.assign(bytes, length);
    return true;
}

inline experimentation_status RefuseArgument(experimentation_sdk& sdk, const char* operation,
                                             const char* why) {
    RecordError(sdk, "%s: %s", operation, why);
    return EXPERIMENTATION_E_INVALID_ARGUMENT;
}

// Runs body(sdk) and maps what comes out of it: a status as it is (Failure with a generic reason),
// a failing callback to E_HOST, std::bad_alloc to E_NO_MEMORY, anything else to E_INTERNAL.
template <typename Body>
experimentation_status Translate(experimentation_sdk& sdk, const char* operation, Body& body) {
    try {
        const experimentation_status status = body(sdk);
        if (status == EXPERIMENTATION_OK) {
            ClearError(sdk);
        } else if (status == EXPERIMENTATION_FAILURE) {
            RecordError(
                sdk, "%s: the operation returned Failure (the host's log says why, where it says anything)",
                operation);
        }
        return status;
    } catch (const HostCallbackFailed& failure) {
        RecordError(sdk, "%s: the host's %s callback returned %d; the operation stopped there", operation,
                    failure.callback, static_cast<int>(failure.result));
        return EXPERIMENTATION_E_HOST;
    } catch (const std::bad_alloc&) {
        RecordError(sdk, "%s: out of memory", operation);
        return EXPERIMENTATION_E_NO_MEMORY;
    } catch (const std::exception& exception) {
        RecordError(sdk, "%s: %s", operation, exception.what());
        return EXPERIMENTATION_E_INTERNAL;
    } catch (...) {
        RecordError(sdk, "%s: an exception of an unknown type reached the C interface", operation);
        return EXPERIMENTATION_E_INTERNAL;
    }
}

// Marks the handle busy for one operation; at its end, carries out a destroy that a callback asked
// for meanwhile.
class BusyScope {
public:
    explicit BusyScope(experimentation_sdk& sdk) : sdk_(sdk) { sdk_.busy = true; }
    ~BusyScope() {
        sdk_.busy = false;
        if (sdk_.destroyRequested) delete &sdk_;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    experimentation_sdk& sdk_;
};

// The frame of every operation but describe (which may run inside a callback) and destroy.
template <typename Body>
experimentation_status RunOperation(experimentation_sdk* sdk, const char* operation, Body body) {
    if (sdk == nullptr) return EXPERIMENTATION_E_INVALID_ARGUMENT;
    if (sdk->busy) {
        // The class refuses such a call itself, with the one log line that a C++ host gets too,
        // and changes nothing; whatever comes of that is not this call's result.
        try {
            (void)body(*sdk);
        } catch (...) {
        }
        RecordError(*sdk, "%s: called from inside one of this SDK's own callbacks; nothing was done",
                    operation);
        return EXPERIMENTATION_E_BUSY;
    }
    BusyScope busy(*sdk);
    return Translate(*sdk, operation, body);
}

}  // namespace capi
}  // namespace experimentation

#endif  // EXPERIMENTATION_CAPI_BOUNDARY_H
