// What an experimentation_sdk handle is: the C++ object, the host it calls, and the state the C
// interface keeps beside them (the gate that lets one call in at a time, the last error).
#ifndef EXPERIMENTATION_CAPI_SDK_HANDLE_H
#define EXPERIMENTATION_CAPI_SDK_HANDLE_H

#include <memory>

#include <boost/shared_ptr.hpp>

#include "capi/c_host.h"
#include "experimentation/ExperimentationSDK.h"
#include "experimentation/experimentation.h"
#include "protocol/call_gate.h"

struct experimentation_sdk {
    // Declared before sdk so that it goes last: the host's release comes after the C++ object's
    // destructor, which holds its own references to the host.
    boost::shared_ptr<experimentation::capi::CHost> host;
    std::unique_ptr<experimentation::ExperimentationSDK> sdk;
    // Held by the function in progress; a destroy asked for meanwhile is carried out when it returns.
    experimentation::CallGate gate;
    // A fixed buffer, so that recording an error never allocates and never fails.
    char lastError[256] = "";
};

namespace experimentation {
namespace capi {

// Formats the last error of sdk (printf style, cut to the buffer).
void RecordError(experimentation_sdk& sdk, const char* format, ...)
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
inline void ClearError(experimentation_sdk& sdk) {
    sdk.lastError[0] = '\0';
}

}  // namespace capi
}  // namespace experimentation

#endif  // EXPERIMENTATION_CAPI_SDK_HANDLE_H
