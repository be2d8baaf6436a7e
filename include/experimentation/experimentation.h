/* The C interface of the experimentation library: the same operations as the C++ class
   ExperimentationSDK, in a form that every compiler and language can call. It lives in the same
   shared library as the class.

   Rules that hold for every function:
   - Each operation does exactly what the C++ operation of the same meaning does, byte for byte at
     the host: the same host calls in the same order, the same log lines, the same rows, the same
     result (EXPERIMENTATION_OK for Success, EXPERIMENTATION_FAILURE for Failure).
   - Nothing is ever thrown across this interface; every failure is a status, explained by
     experimentation_sdk_last_error.
   - Memory crosses only through experimentation_free: the library never frees what the host
     allocated, and the host frees what the library allocated with experimentation_free alone.
   - One call at a time per SDK. A call on an SDK from inside one of that SDK's callbacks returns
     EXPERIMENTATION_E_BUSY and changes nothing; experimentation_sdk_describe, which is read-only
     and calls no callback, is allowed there, and experimentation_sdk_destroy there takes effect
     when the operation in progress returns.
   - ABI: structs only ever grow at their end (struct_size says which version the host compiled),
     a changed function gets a new name instead, and EXPERIMENTATION_C_ABI_VERSION changes only
     when that promise is broken; compare it with experimentation_abi_version() at start-up.

   C89 and C++98 clean; it includes nothing but <stddef.h> and <stdint.h>, so a freestanding host
   can use it. */
#ifndef EXPERIMENTATION_EXPERIMENTATION_H
#define EXPERIMENTATION_EXPERIMENTATION_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) || defined(__CYGWIN__)
#if defined(EXPERIMENTATION_STATIC)
#define EXPERIMENTATION_C_API
#elif defined(EXPERIMENTATION_BUILDING)
#define EXPERIMENTATION_C_API __declspec(dllexport)
#else
#define EXPERIMENTATION_C_API __declspec(dllimport)
#endif
#define EXPERIMENTATION_CALL __cdecl
#else
#if defined(__GNUC__) || defined(__clang__)
#define EXPERIMENTATION_C_API __attribute__((visibility("default")))
#else
#define EXPERIMENTATION_C_API
#endif
#define EXPERIMENTATION_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* clang-format off */
#define EXPERIMENTATION_C_ABI_VERSION 1

typedef int32_t experimentation_status;
#define EXPERIMENTATION_OK 0
#define EXPERIMENTATION_FAILURE 1                /* the operation's own Failure (Error 1 of the C++ class) */
#define EXPERIMENTATION_E_INVALID_ARGUMENT (-1)  /* a null handle or required pointer; a struct_size too small */
#define EXPERIMENTATION_E_HOST (-2)              /* a host callback returned non-zero: the operation stopped there */
#define EXPERIMENTATION_E_NO_MEMORY (-3)
#define EXPERIMENTATION_E_BUSY (-4)              /* called on an SDK from inside one of its own callbacks */
#define EXPERIMENTATION_E_INTERNAL (-5)          /* anything else that reached the boundary */
/* clang-format on */

/** Feature flag: persistence on; the store is created and loaded at create. */
#define EXPERIMENTATION_FEATURE_PERSISTENCE 1
/** Feature flag: content caching on; new experiences ask the host to cache their content. */
#define EXPERIMENTATION_FEATURE_CONTENT_CACHING 2
/** Feature flag: "PerSessionCount" and "TotalSessionsCount" are enforced. */
#define EXPERIMENTATION_FEATURE_ENFORCE_COUNT_LIMITS 4
/** Feature flag: "InitExp" carries the host's korvel_url and client_domain (else "debugMode" for both). */
#define EXPERIMENTATION_FEATURE_SERVICE_ENDPOINTS 8

/* A length meaning "up to the terminating NUL". Every text an operation takes that the C++ class takes as a
   std::string comes with its length, so that any bytes (NUL included) cross exactly as they do there. */
#define EXPERIMENTATION_NUL_TERMINATED ((size_t)-1)

typedef struct experimentation_sdk experimentation_sdk;   /* opaque */
typedef struct experimentation_text experimentation_text; /* where a callback writes a text answer */

/* Sets the answer: copies length bytes (which may hold NUL). Valid only inside the callback that got out.
   A callback that returns 0 without setting it answers "". Null bytes are allowed with length 0 only. */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_text_set(experimentation_text* out, const char* bytes, size_t length);

typedef struct experimentation_host {
    uint32_t struct_size; /* sizeof(experimentation_host) as the host compiled it; members are only ever
                             appended */
    void* user_data;      /* handed first to every callback */
    /* Every callback returns 0, or non-zero to fail: the operation that made the call stops at once, as it
       does when a C++ host throws, and returns EXPERIMENTATION_E_HOST. Texts handed in are valid only during
       the call. */
    int32_t(EXPERIMENTATION_CALL* send_extension_command)(void* user_data, const char* extension_id,
                                                          const char* command, const char* payload);
    int32_t(EXPERIMENTATION_CALL* get_database_directory)(void* user_data, experimentation_text* out);
    int32_t(EXPERIMENTATION_CALL* perform_action)(void* user_data, const char* action, size_t action_length,
                                                  const char* text, size_t text_length);
    int32_t(EXPERIMENTATION_CALL* log)(void* user_data, const char* line, size_t length);
    int32_t(EXPERIMENTATION_CALL* get_access_token)(void* user_data, experimentation_text* out);
    int32_t(EXPERIMENTATION_CALL* get_feature_flags)(void* user_data, int32_t* flags);
    /* May be null. Called exactly once, when the library no longer needs user_data: at destroy, or before a
       failing create returns. (A struct_size too small to hold it is refused without reading it, so then
       it is not called.) */
    void(EXPERIMENTATION_CALL* release)(void* user_data);
} experimentation_host;

typedef struct experimentation_host_config { /* the AppInterface data members, NUL-terminated; null reads as
                                                "" */
    uint32_t struct_size;
    const char* guid;
    const char* app_id;
    const char* client_domain;
    const char* korvel_url;
    const char* proxy_url;
    const char* user_name;
    const char* pass_word;
    const char* product_language;
    const char* product_version;
    const char* database_name_suffix;
} experimentation_host_config;

EXPERIMENTATION_C_API uint32_t EXPERIMENTATION_CALL experimentation_abi_version(void);
EXPERIMENTATION_C_API const char* EXPERIMENTATION_CALL
experimentation_version(void); /* the library's version, static text */

/* Copies *host and *config; from the call on, user_data is the library's to release. *sdk is null on failure.
   Runs the C++ class's constructor: "InitExp", and with persistence the start-up load of the database. */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL experimentation_sdk_create(
    const experimentation_host* host, const experimentation_host_config* config, experimentation_sdk** sdk);
EXPERIMENTATION_C_API void EXPERIMENTATION_CALL
experimentation_sdk_destroy(experimentation_sdk* sdk); /* null: nothing */

/* response, list and notification are NUL-terminated and may be null (as a null pointer to the C++ class);
   a null smid, context, event or text is EXPERIMENTATION_E_INVALID_ARGUMENT unless its length is 0. */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_handle_response(experimentation_sdk* sdk, const char* response, int32_t from_store);
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_set_context(experimentation_sdk* sdk, const char* context, size_t context_length);
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL experimentation_sdk_report_event(
    experimentation_sdk* sdk, const char* smid, size_t smid_length, const char* event, size_t event_length,
    const char* text, size_t text_length);
/* *valid is 1 or 0; 0 whenever the result is not EXPERIMENTATION_OK. */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL experimentation_sdk_is_valid_in_session(
    experimentation_sdk* sdk, const char* smid, size_t smid_length, int32_t* valid);
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_invalidate(experimentation_sdk* sdk, const char* smid, size_t smid_length);
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_invalidate_in_session(experimentation_sdk* sdk, const char* smid, size_t smid_length);
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_list_response(experimentation_sdk* sdk, const char* list);
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_download_complete(experimentation_sdk* sdk, const char* notification);
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_save_user_data(experimentation_sdk* sdk);
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_set_invalidate_experience(experimentation_sdk* sdk, int32_t value);
/* *json gets library memory (NUL-terminated, *length bytes before the NUL); free it with
   experimentation_free. length may be null. On any other result than EXPERIMENTATION_OK, *json is null. */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL experimentation_sdk_describe(
    experimentation_sdk* sdk, const char* smid, size_t smid_length, char** json, size_t* length);
EXPERIMENTATION_C_API void EXPERIMENTATION_CALL experimentation_free(void* memory);
/* A text saying why the last call on sdk did not return EXPERIMENTATION_OK; "" otherwise; valid until the
 * next call on sdk. */
EXPERIMENTATION_C_API const char* EXPERIMENTATION_CALL
experimentation_sdk_last_error(const experimentation_sdk* sdk);

#ifdef __cplusplus
}
#endif

#endif /* EXPERIMENTATION_EXPERIMENTATION_H */
