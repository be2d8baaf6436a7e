/*
 * Formats a handle's last error into its fixed buffer, where vsnprintf cuts longer text to 255
 * characters and a NUL.
 */
#include "capi/sdk_handle.h"

#include <cstdarg>
#include <cstdio>

namespace experimentation {
namespace capi {

void RecordError(experimentation_sdk& sdk, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(sdk.lastError, sizeof sdk.lastError, format, arguments);
    va_end(arguments);
}

}  // namespace capi
}  // namespace experimentation
