/* A small test harness for the C suite: CHECK macros that count failures and name the place, and a
   table of cases run by check_main. */
#ifndef EXPERIMENTATION_TESTS_CAPI_CHECK_H
#define EXPERIMENTATION_TESTS_CAPI_CHECK_H

#include <stddef.h>

extern int check_failures;
void check_fail(const char* file, int line, const char* what, const char* detail);
/* Names the case or table row that later failures belong to (like SCOPED_TRACE). */
void check_trace(const char* format, ...);

#define CHECK(condition)                                                    \
    do {                                                                    \
        if (!(condition)) check_fail(__FILE__, __LINE__, #condition, NULL); \
    } while (0)
#define CHECK_INT(actual, expected)                                                      \
    do {                                                                                 \
        long check_actual_ = (long)(actual), check_expected_ = (long)(expected);         \
        if (check_actual_ != check_expected_)                                            \
            check_int_fail(__FILE__, __LINE__, #actual, check_actual_, check_expected_); \
    } while (0)
#define CHECK_STR(actual, expected) check_str(__FILE__, __LINE__, #actual, (actual), (expected))

void check_int_fail(const char* file, int line, const char* what, long actual, long expected);
void check_str(const char* file, int line, const char* what, const char* actual, const char* expected);

typedef struct check_case {
    const char* name;
    void (*run)(void);
} check_case;

#endif
