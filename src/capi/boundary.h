// The C boundary: every function of the C interface that calls the SDK runs through RunCFunction,
// which lets one call of a handle in at a time (protocol/call_gate.h), turns every exception into a
// status and records the last error. Nothing thrown inside ever leaves it.
#ifndef EXPERIMENTATION_CAPI_BOUNDARY_H
#define EXPERIMENTATION_CAPI_BOUNDARY_H

#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "capi/c_host.h"
#include "capi/sdk_handle.h"
#include "protocol/call_gate.h"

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

// Holds the handle's gate for one function; at its end, carries out a destroy that was asked for
// meanwhile (from a callback, or from another thread).
class HandleScope {
public:
    explicit HandleScope(experimentation_sdk& sdk) noexcept : sdk_(sdk) {}
    ~HandleScope() {
        if (sdk_.gate.Leave()) delete &sdk_;
    }
    HandleScope(const HandleScope&) = delete;
    HandleScope& operator=(const HandleScope&) = delete;

private:
    experimentation_sdk& sdk_;
};

// A call that found another in progress: E_BUSY before anything is read or changed, with the one
// line the C++ class logs for operation (its name there) in the same case. The last error is
// recorded only for a call from inside a callback: another thread's is the call in progress's own.
inline experimentation_status RefuseBusy(experimentation_sdk& sdk, const char* function,
                                         const char* operation, CallGate::Holder holder) {
    const bool fromAnotherThread = holder == CallGate::Holder::AnotherThread;
    {
        const CallGate::RefusalLine line(sdk.gate);
        if (line.Claimed()) {
            try {
                sdk.host->Log(RefusedCallLine(holder, operation));
            } catch (...) {
                // The refusal stands, whatever became of its line.
            }
        }
    }
    if (!fromAnotherThread) {
        RecordError(sdk, "%s: called from inside one of this SDK's own callbacks; nothing was done",
                    function);
    }
    return EXPERIMENTATION_E_BUSY;
}

// The frame of every function that calls the SDK but describe (which may run inside a callback)
// and destroy. operation is the C++ operation that function stands for.
template <typename Body>
experimentation_status RunCFunction(experimentation_sdk* sdk, const char* function, const char* operation,
                                    Body body) {
    if (sdk == nullptr) return EXPERIMENTATION_E_INVALID_ARGUMENT;
    const CallGate::Holder holder = sdk->gate.Enter();
    if (holder != CallGate::Holder::None) return RefuseBusy(*sdk, function, operation, holder);
    HandleScope scope(*sdk);
    return Translate(*sdk, function, body);
}

}  // namespace capi
}  // namespace experimentation

#endif  // EXPERIMENTATION_CAPI_BOUNDARY_H
