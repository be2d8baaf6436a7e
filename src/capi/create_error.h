// Why the calling thread's last experimentation_sdk_create failed. A failed create leaves no
// handle to ask, so the reason is kept per thread, in a fixed buffer that recording never
// allocates for, until that thread's next create.
#ifndef EXPERIMENTATION_CAPI_CREATE_ERROR_H
#define EXPERIMENTATION_CAPI_CREATE_ERROR_H

namespace experimentation {
namespace capi {

// Formats the reason (printf style, cut to the buffer).
void RecordCreateError(const char* format, ...) noexcept
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// The create that begins now has no reason to give yet ("").
void ClearCreateError() noexcept;
// The calling thread's reason; "" when its last create succeeded or it made none.
const char* CreateError() noexcept;

}  // namespace capi
}  // namespace experimentation

#endif  // EXPERIMENTATION_CAPI_CREATE_ERROR_H
