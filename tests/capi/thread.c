#if !defined(_WIN32)
#define _POSIX_C_SOURCE 200809L
#endif

#include "thread.h"

#include <stdlib.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

struct test_thread {
    void (*run)(void* argument);
    void* argument;
#if defined(_WIN32)
    HANDLE handle;
#else
    pthread_t handle;
#endif
};

#if defined(_WIN32)
static DWORD WINAPI thread_main(LPVOID thread) {
    ((test_thread*)thread)->run(((test_thread*)thread)->argument);
    return 0;
}
#else
static void* thread_main(void* thread) {
    ((test_thread*)thread)->run(((test_thread*)thread)->argument);
    return NULL;
}
#endif

test_thread* test_thread_start(void (*run)(void* argument), void* argument) {
    test_thread* thread = (test_thread*)malloc(sizeof *thread);
    if (thread == NULL) return NULL;
    thread->run = run;
    thread->argument = argument;
#if defined(_WIN32)
    thread->handle = CreateThread(NULL, 0, thread_main, thread, 0, NULL);
    if (thread->handle != NULL) return thread;
#else
    if (pthread_create(&thread->handle, NULL, thread_main, thread) == 0) return thread;
#endif
    free(thread);
    return NULL;
}

void test_thread_join(test_thread* thread) {
#if defined(_WIN32)
    WaitForSingleObject(thread->handle, INFINITE);
    CloseHandle(thread->handle);
#else
    pthread_join(thread->handle, NULL);
#endif
    free(thread);
}
