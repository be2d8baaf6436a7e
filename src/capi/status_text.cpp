// experimentation_status_text: one fixed English text for each status the C interface returns.
#include "experimentation/experimentation.h"

// The texts are string literals: they stay valid for the whole run, need no handle and must not be
// freed.
extern "C" EXPERIMENTATION_C_API const char* EXPERIMENTATION_CALL
experimentation_status_text(experimentation_status status) {
    switch (status) {
        case EXPERIMENTATION_OK:
            return "success";
        case EXPERIMENTATION_FAILURE:
            return "failure: the operation refused its argument and changed nothing";
        case EXPERIMENTATION_E_INVALID_ARGUMENT:
            return "invalid argument: a null handle, pointer or callback, or a struct_size too small";
        case EXPERIMENTATION_E_HOST:
            return "a host callback failed: the operation stopped there";
        case EXPERIMENTATION_E_NO_MEMORY:
            return "out of memory";
        case EXPERIMENTATION_E_BUSY:
            return "busy: another call on this SDK is in progress; nothing was done";
        case EXPERIMENTATION_E_INTERNAL:
            return "internal error";
        // The argument may be any number, for instance a status added by a later version of the
        // library, so the function answers with a text here too and never with null.
        default:
            return "unknown status";
    }
}
