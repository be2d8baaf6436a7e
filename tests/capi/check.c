#include "check.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

int check_failures = 0;
static char trace[512] = "";

void check_trace(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(trace, sizeof trace, format, arguments);
    va_end(arguments);
}

void check_fail(const char* file, int line, const char* what, const char* detail) {
    ++check_failures;
    fprintf(stderr, "%s:%d: check failed: %s%s%s%s%s\n", file, line, what, detail ? "\n  " : "",
            detail ? detail : "", trace[0] ? "\n  while: " : "", trace);
}

void check_int_fail(const char* file, int line, const char* what, long actual, long expected) {
    char detail[128];
    sprintf(detail, "got %ld, expected %ld", actual, expected);
    check_fail(file, line, what, detail);
}

void check_str(const char* file, int line, const char* what, const char* actual, const char* expected) {
    if (actual != NULL && expected != NULL && strcmp(actual, expected) == 0) return;
    ++check_failures;
    fprintf(stderr, "%s:%d: check failed: %s\n  got:      %s\n  expected: %s%s%s\n", file, line, what,
            actual ? actual : "(null)", expected ? expected : "(null)", trace[0] ? "\n  while: " : "", trace);
}
