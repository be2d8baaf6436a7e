/* A second thread for the C suite, over the platform's own threads (C99 has none). */
#ifndef EXPERIMENTATION_TESTS_CAPI_THREAD_H
#define EXPERIMENTATION_TESTS_CAPI_THREAD_H

typedef struct test_thread test_thread;

/* Starts run(argument) on a new thread; null when it cannot. */
test_thread* test_thread_start(void (*run)(void* argument), void* argument);
/* Waits for the thread to end and frees it. */
void test_thread_join(test_thread* thread);

#endif
