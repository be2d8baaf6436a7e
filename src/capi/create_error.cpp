#include "capi/create_error.h"

#include <cstdarg>
#include <cstdio>

#include "experimentation/experimentation.h"

namespace experimentation {
namespace capi {

namespace {

// Constant-initialised and trivially destructible: a thread pays nothing for it at start or exit.
thread_local char createError[256] = "";

}  // namespace

void RecordCreateError(const char* format, ...) noexcept {
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(createError, sizeof createError, format, arguments);
    va_end(arguments);
}

void ClearCreateError() noexcept {
    createError[0] = '\0';
}

const char* CreateError() noexcept {
    return createError;
}

}  // namespace capi
}  // namespace experimentation

extern "C" EXPERIMENTATION_C_API const char* EXPERIMENTATION_CALL experimentation_last_create_error(void) {
    return experimentation::capi::CreateError();
}
