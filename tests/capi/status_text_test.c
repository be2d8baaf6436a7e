/* The texts of the statuses, and the reason of a failed create, which each thread keeps for itself. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "check.h"
#include "experimentation/experimentation.h"
#include "fake_host.h"
#include "thread.h"

/* Every status has a text of its own; any other value is "unknown status". */
void every_status_has_a_text(void) {
    static const experimentation_status statuses[] = {
        EXPERIMENTATION_OK,        EXPERIMENTATION_FAILURE,     EXPERIMENTATION_E_INVALID_ARGUMENT,
        EXPERIMENTATION_E_HOST,    EXPERIMENTATION_E_NO_MEMORY, EXPERIMENTATION_E_BUSY,
        EXPERIMENTATION_E_INTERNAL};
    static const experimentation_status unknown[] = {2, -6, 100, INT32_MIN, INT32_MAX};
    size_t i, j;
    for (i = 0; i < sizeof statuses / sizeof statuses[0]; ++i) {
        const char* text = experimentation_status_text(statuses[i]);
        check_trace("status %ld", (long)statuses[i]);
        CHECK(text != NULL && text[0] != '\0');
        CHECK(strcmp(text, "unknown status") != 0);
        for (j = 0; j < i; ++j)
            CHECK(strcmp(text, experimentation_status_text(statuses[j])) != 0);
    }
    CHECK_STR(experimentation_status_text(EXPERIMENTATION_OK), "success");
    CHECK_STR(experimentation_status_text(EXPERIMENTATION_E_NO_MEMORY), "out of memory");
    for (i = 0; i < sizeof unknown / sizeof unknown[0]; ++i) {
        check_trace("value %ld", (long)unknown[i]);
        CHECK_STR(experimentation_status_text(unknown[i]), "unknown status");
    }
    check_trace("");
}

enum { ROUNDS = 200 };

/* One thread's creates: every other one refused for a reason of that thread's own, the last one a
   success, whose "" a shared reason would leave for the other threads to see. */
typedef struct creator {
    int refuse_config; /* refused for a null config, else for a null handle pointer */
    int fresh_thread_had_no_reason;
    int wrong_reasons;
    int failed_creates;
} creator;

static void run_creates(void* argument) {
    creator* self = (creator*)argument;
    const char* own_reason = self->refuse_config ? "config is null" : "sdk is null";
    int round;
    self->fresh_thread_had_no_reason = strcmp(experimentation_last_create_error(), "") == 0;
    for (round = 0; round < ROUNDS; ++round) {
        fake_host host;
        experimentation_host callbacks;
        experimentation_host_config config = fake_host_config();
        experimentation_sdk* sdk = NULL;
        fake_host_init(&host, "");
        callbacks = fake_host_callbacks(&host);
        if (round % 2 == 0) {
            if (experimentation_sdk_create(&callbacks, self->refuse_config ? NULL : &config,
                                           self->refuse_config ? &sdk : NULL) !=
                EXPERIMENTATION_E_INVALID_ARGUMENT)
                ++self->failed_creates;
            if (strcmp(experimentation_last_create_error(), own_reason) != 0) ++self->wrong_reasons;
        } else {
            if (experimentation_sdk_create(&callbacks, &config, &sdk) != EXPERIMENTATION_OK)
                ++self->failed_creates;
            if (strcmp(experimentation_last_create_error(), "") != 0) ++self->wrong_reasons;
            experimentation_sdk_destroy(sdk);
        }
        fake_host_free(&host);
    }
}

/* Two threads create at once; each reads only its own reasons, and a thread's reason outlives the
   creates of the others. */
void create_errors_belong_to_their_thread(void) {
    creator creators[2];
    test_thread* threads[2];
    size_t i;
    experimentation_sdk* sdk = NULL;
    CHECK_INT(experimentation_sdk_create(NULL, NULL, &sdk), EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_STR(experimentation_last_create_error(), "host is null");
#if defined(__EMSCRIPTEN__)
    /* The two threads: none in the WebAssembly build, which has one. */
    printf(
        "Skipping c_api_tests/create_errors_belong_to_their_thread: needs threads; the WebAssembly build has "
        "one\n");
    (void)creators;
    (void)threads;
    (void)i;
    return;
#endif
    memset(creators, 0, sizeof creators);
    creators[1].refuse_config = 1;
    for (i = 0; i < 2; ++i)
        threads[i] = test_thread_start(run_creates, &creators[i]);
    for (i = 0; i < 2; ++i) {
        check_trace("thread %d", (int)i);
        CHECK(threads[i] != NULL);
        if (threads[i] == NULL) continue;
        test_thread_join(threads[i]);
        CHECK(creators[i].fresh_thread_had_no_reason);
        CHECK_INT(creators[i].failed_creates, 0);
        CHECK_INT(creators[i].wrong_reasons, 0);
    }
    check_trace("");
    CHECK_STR(experimentation_last_create_error(), "host is null");
}
