/* The one fake of the C suite: a host made of C callbacks that records every call the library makes,
   one line each, as the C++ suites' recording host does, and that can fail a chosen call or call back
   into the SDK from inside a callback. */
#ifndef EXPERIMENTATION_TESTS_CAPI_FAKE_HOST_H
#define EXPERIMENTATION_TESTS_CAPI_FAKE_HOST_H

#include <stddef.h>
#include <stdint.h>

#include "experimentation/experimentation.h"

/* A growable byte buffer; text is always NUL-terminated. */
typedef struct text_buffer {
    char* text;
    size_t length;
    size_t capacity;
} text_buffer;
void buffer_append(text_buffer* buffer, const char* bytes, size_t length);
void buffer_append_text(text_buffer* buffer, const char* text);
/* Hands the text over (the caller frees it) and leaves the buffer empty. */
char* buffer_take(text_buffer* buffer);
void buffer_free(text_buffer* buffer);

struct fake_host;
/* Called at each recorded host call, with its kind ("log", "perform_action", ...), before it answers. */
typedef void (*fake_host_hook)(struct fake_host* host, const char* callback);

typedef struct fake_host {
    /* Transcript lines: "Log: <line>", "Command: <command> <payload>", "Action: <action> | <text>", and,
       with record_queries, "GetFeatureFlags", "GetAccessToken", "GetDatabaseDirectory". */
    text_buffer transcript;
    int record_queries;
    int32_t flags;
    char directory[1024];
    const char* access_token;
    int releases; /* calls of release */
    int calls;    /* host calls so far, of every callback */
    int fail_at;  /* the call (counted from 0 in calls) that returns fail_result; -1 for none */
    int32_t fail_result;
    int failed; /* how many calls failed */
    int foreign_extension_ids;
    fake_host_hook hook;
    experimentation_sdk* sdk; /* for hooks that call back into the SDK */
    void* hook_data;
} fake_host;

void fake_host_init(fake_host* host, const char* directory);
void fake_host_free(fake_host* host);
/* The callbacks of host, every one set, release included. */
experimentation_host fake_host_callbacks(fake_host* host);
/* guid "guid", app_id "app", database_name_suffix "suffix", the rest null. */
experimentation_host_config fake_host_config(void);
/* Creates an SDK on host with its flags; fails the current case on anything but EXPERIMENTATION_OK. */
experimentation_sdk* fake_host_start(fake_host* host);

#endif
