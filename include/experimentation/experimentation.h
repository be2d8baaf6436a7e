/**
 * @file experimentation.h
 * @brief The C interface of the experimentation library, for every compiler and language.
 *
 * The same operations as the C++ class experimentation::ExperimentationSDK, in a form that any
 * compiler and any language with a C foreign-function interface can call. It lives in the same
 * shared library as the class.
 *
 * Rules that hold for every function:
 * - **Same behaviour.** Each operation does exactly what the C++ operation of the same meaning
 *   does, byte for byte at the host: the same host calls in the same order, the same log lines,
 *   the same rows, the same result (#EXPERIMENTATION_OK for Success, #EXPERIMENTATION_FAILURE for
 *   Failure).
 * - **No exceptions.** Nothing is ever thrown across this interface; every failure is a status
 *   (experimentation_status_text() names it), explained by experimentation_sdk_last_error() for a
 *   handle and by experimentation_last_create_error() for a create.
 * - **Memory.** Memory crosses only through experimentation_free(): the library never frees what
 *   the host allocated, and the host frees what the library allocated with experimentation_free()
 *   alone. Texts handed to a callback are valid during that call only.
 * - **Threading.** The library has no thread of its own: every operation runs on the caller's
 *   thread and finishes all of its effects, callbacks included, before it returns. One
 *   experimentation_sdk is used by one thread at a time, and separate handles are independent (each
 *   may be used on a thread of its own at the same time). A call that finds another call on the same
 *   handle in progress returns #EXPERIMENTATION_E_BUSY before it reads or changes anything, with the
 *   C++ class's log line for the same case, made on the calling thread:
 *   - from inside one of that handle's callbacks: "Call refused, made from inside a host call:
 *     <operation>", and experimentation_sdk_last_error() says so; experimentation_sdk_describe(),
 *     which is read-only and calls no callback, is answered there;
 *   - from another thread: "Call refused, made while another thread's call is in progress:
 *     <operation>" (no line for experimentation_sdk_describe()), and the last error is left to the
 *     call in progress.
 *
 *   A refused call's log line goes to the host's log callback on the refused thread, possibly while
 *   the call in progress logs on its own: a host that shares a handle between threads needs a log
 *   callback that is safe on two threads at once.
 *
 *   experimentation_sdk_destroy() from inside a callback, or from another thread while a call is in
 *   progress, takes effect when that call returns; the handle must not be used after it.
 * - **ABI.** Structs only ever grow at their end (struct_size says which version the host
 *   compiled), a changed function gets a new name instead, and #EXPERIMENTATION_C_ABI_VERSION
 *   changes only when that promise is broken; compare it with experimentation_abi_version() at
 *   start-up.
 *
 * C89 and C++98 clean; it includes nothing but `<stddef.h>` and `<stdint.h>`, so a freestanding
 * host can use it.
 */
#ifndef EXPERIMENTATION_EXPERIMENTATION_H
#define EXPERIMENTATION_EXPERIMENTATION_H

#include <stddef.h>
#include <stdint.h>

/**
 * @def EXPERIMENTATION_C_API
 * @brief Marks a function of the C interface: exported by the library, imported by hosts.
 *
 * On Windows `__declspec(dllimport)` for a host, `__declspec(dllexport)` while the library is built
 * (EXPERIMENTATION_BUILDING) and nothing for a static build (EXPERIMENTATION_STATIC); elsewhere
 * default visibility with GCC and Clang.
 */
/**
 * @def EXPERIMENTATION_CALL
 * @brief The calling convention of every function and callback of the C interface.
 *
 * `__cdecl` on Windows, so that hosts compiled with another default convention still match;
 * nothing elsewhere. A host declares its callbacks with it.
 */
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
/**
 * @brief The version of this interface's binary promise, as the host was compiled against it.
 *
 * It changes only if the promise (structs only grow, functions are only added) is ever broken.
 * Compare it with experimentation_abi_version() at start-up.
 */
#define EXPERIMENTATION_C_ABI_VERSION 1

/**
 * @brief The result of every function of the C interface that can fail.
 *
 * One of the EXPERIMENTATION_OK, EXPERIMENTATION_FAILURE and EXPERIMENTATION_E_* values below;
 * values are only ever added. experimentation_status_text() gives each one's meaning in words.
 */
typedef int32_t experimentation_status;
/** The operation ran: the C++ class's Success. */
#define EXPERIMENTATION_OK 0
/** The operation's own Failure (Error 1 of the C++ class): it refused its argument, logged why where
    the C++ operation logs, and changed nothing. */
#define EXPERIMENTATION_FAILURE 1
/** A null handle or required pointer, a null text with a length other than 0, a struct_size too
    small, or a null callback (only release may be null). Nothing was done. */
#define EXPERIMENTATION_E_INVALID_ARGUMENT (-1)
/** A host callback returned non-zero: the operation stopped at that call, as the C++ operation does
    when a C++ host throws; what it did before stays done, and the handle stays usable. */
#define EXPERIMENTATION_E_HOST (-2)
/** The library ran out of memory part way; what was done before stays done. */
#define EXPERIMENTATION_E_NO_MEMORY (-3)
/** Another call on the same handle is in progress, on another thread or because this call comes
    from inside one of that handle's callbacks. Nothing was read or changed; the refusal is logged. */
#define EXPERIMENTATION_E_BUSY (-4)
/** Anything else that reached the interface; experimentation_sdk_last_error() says what. */
#define EXPERIMENTATION_E_INTERNAL (-5)
/* clang-format on */

/**
 * @name Feature bits
 * The bits a host's get_feature_flags callback answers with (experimentation::AppInterface's
 * kFeature* bits, of the same values). No other bit is read.
 * @{
 */
/** Persistence: experiences and their counters are kept in the SQLite database, which the create
    opens and loads; without it the library works in memory only and touches no file. */
#define EXPERIMENTATION_FEATURE_PERSISTENCE 1
/** Content caching: each new experience asks the host to cache ("CacheExp") and download
    ("DownloadFile") the content its actions name. */
#define EXPERIMENTATION_FEATURE_CONTENT_CACHING 2
/** "PerSessionCount" and "TotalSessionsCount" are enforced; without it they are never applied. */
#define EXPERIMENTATION_FEATURE_ENFORCE_COUNT_LIMITS 4
/** "InitExp" carries the host's korvel_url and client_domain (else "debugMode" for both). */
#define EXPERIMENTATION_FEATURE_SERVICE_ENDPOINTS 8
/** @} */

/**
 * @brief A length meaning "up to the terminating NUL".
 *
 * Every text an operation takes that the C++ class takes as a std::string comes with its length,
 * so that any bytes (NUL included) cross exactly as they do there; this value in place of a length
 * reads the text up to its NUL instead.
 */
#define EXPERIMENTATION_NUL_TERMINATED ((size_t)-1)

/**
 * @brief An SDK object: one session of the library with one host (opaque).
 *
 * Made by experimentation_sdk_create(), ended by experimentation_sdk_destroy(); the host never sees
 * inside it.
 */
typedef struct experimentation_sdk experimentation_sdk;
/**
 * @brief Where a callback writes a text answer (opaque), with experimentation_text_set().
 *
 * It exists only during the callback that receives it.
 */
typedef struct experimentation_text experimentation_text;

/**
 * @brief Sets the text a callback answers with.
 *
 * Copies the bytes into the library's memory; the host keeps its own. Call it any number of times
 * inside the callback that received @p out: the last answer counts, and a callback that returns 0
 * without calling it answers "".
 *
 * @param out    the answer's place, as the callback received it; valid only inside that callback.
 * @param bytes  the text, which may hold NUL bytes; null only with @p length 0.
 * @param length the number of bytes, or #EXPERIMENTATION_NUL_TERMINATED for up to the NUL.
 * @retval EXPERIMENTATION_OK the answer is set.
 * @retval EXPERIMENTATION_E_INVALID_ARGUMENT @p out is null, or @p bytes is null with a @p length
 *         other than 0; the answer is as it was.
 * @retval EXPERIMENTATION_E_NO_MEMORY the copy could not be made; the answer is as it was.
 *
 * Threading: on the thread of the callback, during the callback.
 */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_text_set(experimentation_text* out, const char* bytes, size_t length);

/**
 * @brief The host, as the library calls it: its callbacks and the pointer they receive.
 *
 * The host fills one in and hands it to experimentation_sdk_create(), which copies it: the struct
 * itself may go as soon as the call returns. The library calls the callbacks synchronously, on the
 * thread of the operation that needs them and only from inside one; it never keeps a text it
 * handed in beyond the call. A call on the same handle from inside a callback is refused with
 * #EXPERIMENTATION_E_BUSY (experimentation_sdk_describe() excepted).
 *
 * Every callback but release returns 0, or non-zero to fail: the operation that made the call stops
 * at once, as it does when a C++ host throws, and returns #EXPERIMENTATION_E_HOST. Texts handed in
 * are valid only during the call; the three of send_extension_command are NUL-terminated, the others
 * come with their lengths and may hold NUL bytes.
 */
typedef struct experimentation_host {
    /** sizeof(experimentation_host) as the host compiled it. Members are only ever appended: the
        library reads what this covers and treats later members as absent. */
    uint32_t struct_size;
    /** Handed first to every callback; the library never looks at it. It is the library's to release
        from experimentation_sdk_create() on (see release). */
    void* user_data;
    /**
     * An extension command, always to the extension "com.zentu.experimentation.extension":
     * "InitExp" with the configuration (once, by experimentation_sdk_create()), "CacheExp" and
     * "DownloadFile" with {"href": url, "refKey": SMID} for the content of a new experience,
     * "DeleteExp" with the same for a withdrawn one. Report a finished download with
     * experimentation_sdk_download_complete().
     */
    int32_t(EXPERIMENTATION_CALL* send_extension_command)(void* user_data, const char* extension_id,
                                                          const char* command, const char* payload);
    /**
     * Answers, with experimentation_text_set(), the prefix of the database file name: the library
     * appends the file's name to it without a separator, so a folder ends in its path separator. UTF-8.
     * Asked once, by experimentation_sdk_create().
     */
    int32_t(EXPERIMENTATION_CALL* get_database_directory)(void* user_data, experimentation_text* out);
    /**
     * One action to carry out, as compact JSON text (content files replaced by their local paths
     * where a download was reported), with the text that accompanied the reported event ("" for the
     * actions of "sm_init" and "sm_end").
     */
    int32_t(EXPERIMENTATION_CALL* perform_action)(void* user_data, const char* action, size_t action_length,
                                                  const char* text, size_t text_length);
    /** One diagnostic line, without a line terminator, level or time stamp. */
    int32_t(EXPERIMENTATION_CALL* log)(void* user_data, const char* line, size_t length);
    /** Answers, with experimentation_text_set(), the value of "AcessToken" (spelled so) in the
        "InitExp" configuration. Asked once, by experimentation_sdk_create(). */
    int32_t(EXPERIMENTATION_CALL* get_access_token)(void* user_data, experimentation_text* out);
    /** Sets *flags to the EXPERIMENTATION_FEATURE_* bits (as experimentation::AppInterface::GetFeatureFlags).
        Asked at creation and again at each new experience. */
    int32_t(EXPERIMENTATION_CALL* get_feature_flags)(void* user_data, int32_t* flags);
    /**
     * Called exactly once, with user_data, when the library no longer needs it: at
     * experimentation_sdk_destroy(), or before a failing experimentation_sdk_create() returns. May be
     * null. (A struct_size too small to hold it is refused without being read, so then it is not
     * called.)
     */
    void(EXPERIMENTATION_CALL* release)(void* user_data);
} experimentation_host;

/**
 * @brief The host's settings: the data members of experimentation::AppInterface.
 *
 * NUL-terminated UTF-8 texts; a null pointer reads as "". experimentation_sdk_create() copies them
 * all: the struct and its texts may go as soon as the call returns.
 */
typedef struct experimentation_host_config {
    /** sizeof(experimentation_host_config) as the host compiled it; members are only ever appended. */
    uint32_t struct_size;
    /** "GUID" of the configuration; its hash names the database file. */
    const char* guid;
    /** "AppId" of the configuration; part of the database file name. */
    const char* app_id;
    /** "clientDomain" of the configuration with #EXPERIMENTATION_FEATURE_SERVICE_ENDPOINTS, else
        "debugMode". */
    const char* client_domain;
    /** "korvelUrl" of the configuration with #EXPERIMENTATION_FEATURE_SERVICE_ENDPOINTS, else "debugMode". */
    const char* korvel_url;
    /** "proxyUrl" of the configuration. */
    const char* proxy_url;
    /** "userName" of the configuration. */
    const char* user_name;
    /** "passWord" of the configuration. */
    const char* pass_word;
    /** "ProductLanguage" of the configuration. */
    const char* product_language;
    /** "productVersion" of the configuration. */
    const char* product_version;
    /** The last part of the database file name, e.g. "experiences.db". */
    const char* database_name_suffix;
} experimentation_host_config;

/**
 * @brief The #EXPERIMENTATION_C_ABI_VERSION that the library was built with.
 *
 * A host compares it with the #EXPERIMENTATION_C_ABI_VERSION it was compiled against before it
 * calls anything else; they differ only for a library that broke the binary promise.
 *
 * @return the library's ABI version. Any thread, at any time.
 */
EXPERIMENTATION_C_API uint32_t EXPERIMENTATION_CALL experimentation_abi_version(void);
/**
 * @brief The library's version, such as "0.1.0".
 *
 * @return a static NUL-terminated text, never null; never freed. Any thread, at any time.
 */
EXPERIMENTATION_C_API const char* EXPERIMENTATION_CALL experimentation_version(void);

/**
 * @brief The meaning of a status in words.
 *
 * @param status any value, such as a result of another function of this interface.
 * @return a static English text for each status this interface defines ("success", "out of memory",
 *         ...), "unknown status" for any other value; never null, never freed. Any thread, at any
 *         time.
 */
EXPERIMENTATION_C_API const char* EXPERIMENTATION_CALL
experimentation_status_text(experimentation_status status);

/**
 * @brief Creates an SDK object for a host: the C++ class's constructor.
 *
 * Copies @p *host and @p *config; from the call on, user_data is the library's to release (see
 * experimentation_host::release). It then runs the C++ constructor: asks for the feature flags and
 * the access token, sends "InitExp" with the configuration, asks for the database directory and,
 * with #EXPERIMENTATION_FEATURE_PERSISTENCE, opens (or creates) the database
 * `<directory><FNV-1a hash of guid>_<app_id>_<database_name_suffix>` and replays every stored
 * experience, with its "sm_init" actions and content requests, before it returns. A database that
 * cannot be opened or read leaves an object that works in memory: that is still
 * #EXPERIMENTATION_OK.
 *
 * @param host   the callbacks; read during the call only.
 * @param config the settings; read during the call only.
 * @param sdk    receives the new handle, or null on any other result than #EXPERIMENTATION_OK.
 *               The host owns the handle and ends it with experimentation_sdk_destroy().
 * @retval EXPERIMENTATION_OK the object is made: *sdk holds it.
 * @retval EXPERIMENTATION_E_INVALID_ARGUMENT @p host is null or its struct_size too small (release is
 *         not called), or @p sdk or @p config is null, config's struct_size is too small, or a
 *         callback other than release is null (release is called). No callback but release is made.
 * @retval EXPERIMENTATION_E_HOST a callback returned non-zero during construction; release is called.
 * @retval EXPERIMENTATION_E_NO_MEMORY the library ran out of memory; release is called.
 * @retval EXPERIMENTATION_E_INTERNAL anything else that reached the interface; release is called.
 *
 * On every result but #EXPERIMENTATION_OK, experimentation_last_create_error() says why.
 *
 * Threading: any thread; creates on different threads, and the handles they make, are independent.
 */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL experimentation_sdk_create(
    const experimentation_host* host, const experimentation_host_config* config, experimentation_sdk** sdk);
/**
 * @brief Why the calling thread's last experimentation_sdk_create() failed.
 *
 * A failed create leaves no handle whose experimentation_sdk_last_error() could say it, so the
 * reason is kept for each thread: a struct too small, a null argument or callback, a callback that
 * failed (which one, and what it returned), running out of memory.
 *
 * @return the reason, a NUL-terminated text owned by the library and valid until this thread's next
 *         experimentation_sdk_create(); "" when this thread's last create succeeded, or it made none.
 *         Never null, never freed. Creates on other threads do not change it.
 */
EXPERIMENTATION_C_API const char* EXPERIMENTATION_CALL experimentation_last_create_error(void);
/**
 * @brief Ends an SDK object: the C++ class's destructor.
 *
 * Closes the database and then calls release once with user_data; makes no other callback. The
 * handle is invalid afterwards. Called from inside one of @p sdk's own callbacks, or from another
 * thread while a call on @p sdk is in progress, it takes effect when that call returns (the call
 * finishes first); the handle must not be used after it either way.
 *
 * @param sdk the handle, or null for nothing.
 */
EXPERIMENTATION_C_API void EXPERIMENTATION_CALL experimentation_sdk_destroy(experimentation_sdk* sdk);

/**
 * @brief Takes in one experience response: HandleExpResponse.
 *
 * A new SMID is set up at once: its state machine, limits and actions, its stored row, its content
 * requests (send_extension_command), then its "sm_init" actions delivered (perform_action). A
 * response for an SMID already taken in since creation only replaces the stored text: the new
 * definition takes effect at the next creation.
 *
 * @param sdk        the handle.
 * @param response   the response text as the service sent it, NUL-terminated; null is refused as
 *                   the C++ class refuses a null pointer. Read during the call only.
 * @param from_store 0 for a response from the service; non-zero for a replay of a stored one.
 * @retval EXPERIMENTATION_OK the response was taken in, or replaced a known experience's stored text.
 * @retval EXPERIMENTATION_FAILURE refused, with one log line and nothing changed: a null, unparseable
 *         or non-object text, an "SM_ID" that is not a string, is empty or holds a NUL, an
 *         "SM_Version" other than 1, or a member the library reads that has the wrong kind.
 * @retval EXPERIMENTATION_E_INVALID_ARGUMENT @p sdk is null.
 * @retval EXPERIMENTATION_E_HOST a callback returned non-zero; the operation stopped at that call.
 * @retval EXPERIMENTATION_E_NO_MEMORY the library ran out of memory part way.
 * @retval EXPERIMENTATION_E_BUSY another call on @p sdk is in progress; nothing was done.
 * @retval EXPERIMENTATION_E_INTERNAL anything else that reached the interface.
 */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_handle_response(experimentation_sdk* sdk, const char* response, int32_t from_store);
/**
 * @brief Reports the context the user entered: SetContext.
 *
 * Offers the context to the state machines in ascending SMID order; the first that ends takes it
 * (the later ones do not see it) and, when its experience is still valid, delivers its "sm_end"
 * actions and counts the completion, in memory and in the database. While
 * experimentation_sdk_set_invalidate_experience() is on, it only logs.
 *
 * @param sdk            the handle.
 * @param context        the context's name; null only with @p context_length 0 (the empty context).
 * @param context_length its length in bytes, or #EXPERIMENTATION_NUL_TERMINATED.
 * @retval EXPERIMENTATION_OK the context was processed.
 * @retval EXPERIMENTATION_FAILURE the ended experience's "sm_end" entry is not an array of action
 *         names: nothing was delivered or counted.
 * @retval EXPERIMENTATION_E_INVALID_ARGUMENT @p sdk is null, or @p context is null with a length.
 * @retval EXPERIMENTATION_E_HOST a callback returned non-zero; the operation stopped at that call.
 * @retval EXPERIMENTATION_E_NO_MEMORY the library ran out of memory part way.
 * @retval EXPERIMENTATION_E_BUSY another call on @p sdk is in progress; nothing was done.
 * @retval EXPERIMENTATION_E_INTERNAL anything else that reached the interface.
 */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_set_context(experimentation_sdk* sdk, const char* context, size_t context_length);
/**
 * @brief Reports an event of the host's own: ReportInternalEvent.
 *
 * Delivers the experience's actions for the event, in order, each with @p text; no validity check,
 * no count.
 *
 * @param sdk          the handle.
 * @param smid         the experience; null only with @p smid_length 0.
 * @param smid_length  its length in bytes, or #EXPERIMENTATION_NUL_TERMINATED.
 * @param event        the event's name in the experience's "EventActionMap"; null only with length 0.
 * @param event_length its length in bytes, or #EXPERIMENTATION_NUL_TERMINATED.
 * @param text         the text handed to perform_action with each action; null only with length 0.
 * @param text_length  its length in bytes, or #EXPERIMENTATION_NUL_TERMINATED.
 * @retval EXPERIMENTATION_OK the actions were delivered; also when the event has none.
 * @retval EXPERIMENTATION_FAILURE the event's entry is not an array of action names: nothing was
 *         delivered.
 * @retval EXPERIMENTATION_E_INVALID_ARGUMENT @p sdk is null, or a text is null with a length.
 * @retval EXPERIMENTATION_E_HOST a callback returned non-zero; the operation stopped at that call.
 * @retval EXPERIMENTATION_E_NO_MEMORY the library ran out of memory part way.
 * @retval EXPERIMENTATION_E_BUSY another call on @p sdk is in progress; nothing was done.
 * @retval EXPERIMENTATION_E_INTERNAL anything else that reached the interface.
 */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL experimentation_sdk_report_event(
    experimentation_sdk* sdk, const char* smid, size_t smid_length, const char* event, size_t event_length,
    const char* text, size_t text_length);
/**
 * @brief Whether an experience may still complete in this session: IsExpValidInSession.
 *
 * Valid means not invalidated, not expired and no count limit reached; the check of a limit may
 * itself invalidate the experience for the session. An SMID never taken in gets a default record
 * here, with both limits 0: with enforced count limits it is never valid.
 *
 * @param sdk         the handle.
 * @param smid        the experience; null only with @p smid_length 0.
 * @param smid_length its length in bytes, or #EXPERIMENTATION_NUL_TERMINATED.
 * @param valid       receives 1 or 0; 0 whenever the result is not #EXPERIMENTATION_OK.
 * @retval EXPERIMENTATION_OK *valid holds the answer.
 * @retval EXPERIMENTATION_E_INVALID_ARGUMENT @p sdk or @p valid is null, or @p smid is null with a
 *         length.
 * @retval EXPERIMENTATION_E_HOST a callback returned non-zero; the operation stopped at that call.
 * @retval EXPERIMENTATION_E_NO_MEMORY the library ran out of memory part way.
 * @retval EXPERIMENTATION_E_BUSY another call on @p sdk is in progress; nothing was done.
 * @retval EXPERIMENTATION_E_INTERNAL anything else that reached the interface.
 */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL experimentation_sdk_is_valid_in_session(
    experimentation_sdk* sdk, const char* smid, size_t smid_length, int32_t* valid);
/**
 * @brief Invalidates an experience for good: ExpInvalidate.
 *
 * Invalid for this session and, with persistence, for every later one (its stored rows are marked).
 *
 * @param sdk         the handle.
 * @param smid        the experience; null only with @p smid_length 0.
 * @param smid_length its length in bytes, or #EXPERIMENTATION_NUL_TERMINATED.
 * @retval EXPERIMENTATION_OK the experience is invalidated.
 * @retval EXPERIMENTATION_FAILURE @p smid is empty.
 * @retval EXPERIMENTATION_E_INVALID_ARGUMENT @p sdk is null, or @p smid is null with a length.
 * @retval EXPERIMENTATION_E_HOST a callback returned non-zero; the operation stopped at that call.
 * @retval EXPERIMENTATION_E_NO_MEMORY the library ran out of memory part way.
 * @retval EXPERIMENTATION_E_BUSY another call on @p sdk is in progress; nothing was done.
 * @retval EXPERIMENTATION_E_INTERNAL anything else that reached the interface.
 */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_invalidate(experimentation_sdk* sdk, const char* smid, size_t smid_length);
/**
 * @brief Invalidates an experience for the rest of this session: ExpInvalidateInSession.
 *
 * @param sdk         the handle.
 * @param smid        the experience; null only with @p smid_length 0.
 * @param smid_length its length in bytes, or #EXPERIMENTATION_NUL_TERMINATED.
 * @retval EXPERIMENTATION_OK the experience is invalidated for the session.
 * @retval EXPERIMENTATION_FAILURE @p smid is empty.
 * @retval EXPERIMENTATION_E_INVALID_ARGUMENT @p sdk is null, or @p smid is null with a length.
 * @retval EXPERIMENTATION_E_HOST a callback returned non-zero; the operation stopped at that call.
 * @retval EXPERIMENTATION_E_NO_MEMORY the library ran out of memory part way.
 * @retval EXPERIMENTATION_E_BUSY another call on @p sdk is in progress; nothing was done.
 * @retval EXPERIMENTATION_E_INTERNAL anything else that reached the interface.
 */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_invalidate_in_session(experimentation_sdk* sdk, const char* smid, size_t smid_length);
/**
 * @brief Takes the service's list of live experiences: SMIDListResponse.
 *
 * Every experience taken in since creation that the list does not name is withdrawn: its content
 * is deleted through the host ("DeleteExp") and its rows leave the database, so the next creation
 * no longer loads it; it keeps running in memory until then.
 *
 * @param sdk  the handle.
 * @param list a JSON object whose member names are the live SMIDs, NUL-terminated; null is refused.
 * @retval EXPERIMENTATION_OK the list was applied.
 * @retval EXPERIMENTATION_FAILURE the list is null, not JSON or not an object: nothing is withdrawn.
 * @retval EXPERIMENTATION_E_INVALID_ARGUMENT @p sdk is null.
 * @retval EXPERIMENTATION_E_HOST a callback returned non-zero; the operation stopped at that call.
 * @retval EXPERIMENTATION_E_NO_MEMORY the library ran out of memory part way.
 * @retval EXPERIMENTATION_E_BUSY another call on @p sdk is in progress; nothing was done.
 * @retval EXPERIMENTATION_E_INTERNAL anything else that reached the interface.
 */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_list_response(experimentation_sdk* sdk, const char* list);
/**
 * @brief Records where the host stored a downloaded file: FileDownloadCompleteNotification.
 *
 * Actions delivered later that name the url as their content "file" carry the local path instead;
 * the paths are kept for this handle's life only.
 *
 * @param sdk          the handle.
 * @param notification {"href": url, "localPath": path}, NUL-terminated. A text that is not a JSON
 *                     object, or has no "localPath", is ignored.
 * @retval EXPERIMENTATION_OK the path is recorded, or the text was ignored.
 * @retval EXPERIMENTATION_FAILURE a "localPath" without a string "href", or one that is not a
 *         string: nothing is recorded.
 * @retval EXPERIMENTATION_E_INVALID_ARGUMENT @p sdk is null.
 * @retval EXPERIMENTATION_E_HOST a callback returned non-zero; the operation stopped at that call.
 * @retval EXPERIMENTATION_E_NO_MEMORY the library ran out of memory part way.
 * @retval EXPERIMENTATION_E_BUSY another call on @p sdk is in progress; nothing was done.
 * @retval EXPERIMENTATION_E_INTERNAL anything else that reached the interface.
 */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_download_complete(experimentation_sdk* sdk, const char* notification);
/**
 * @brief Closes the database: SaveUserData.
 *
 * The handle goes on in memory only; a second call does nothing. Call it at shutdown, before
 * experimentation_sdk_destroy().
 *
 * @param sdk the handle.
 * @retval EXPERIMENTATION_OK the database is closed, or was already.
 * @retval EXPERIMENTATION_FAILURE closing the database raised an error; it is dropped all the same.
 * @retval EXPERIMENTATION_E_INVALID_ARGUMENT @p sdk is null.
 * @retval EXPERIMENTATION_E_HOST a callback returned non-zero; the operation stopped at that call.
 * @retval EXPERIMENTATION_E_NO_MEMORY the library ran out of memory part way.
 * @retval EXPERIMENTATION_E_BUSY another call on @p sdk is in progress; nothing was done.
 * @retval EXPERIMENTATION_E_INTERNAL anything else that reached the interface.
 */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_save_user_data(experimentation_sdk* sdk);
/**
 * @brief Stops or resumes context processing: SetInvalidateExperience.
 *
 * While it is on (the user logged in or out during the session),
 * experimentation_sdk_set_context() does nothing but log.
 *
 * @param sdk   the handle.
 * @param value non-zero to stop context processing, 0 to resume it.
 * @retval EXPERIMENTATION_OK the setting is made.
 * @retval EXPERIMENTATION_E_INVALID_ARGUMENT @p sdk is null.
 * @retval EXPERIMENTATION_E_HOST a callback returned non-zero; the operation stopped at that call.
 * @retval EXPERIMENTATION_E_NO_MEMORY the library ran out of memory part way.
 * @retval EXPERIMENTATION_E_BUSY another call on @p sdk is in progress; nothing was done.
 * @retval EXPERIMENTATION_E_INTERNAL anything else that reached the interface.
 */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL
experimentation_sdk_set_invalidate_experience(experimentation_sdk* sdk, int32_t value);
/**
 * @brief Describes an experience as the library sees it now: DescribeExperience.
 *
 * Compact JSON, as schemas/describe-experience.schema.json describes it: one object for an SMID, an
 * array of every experience taken in since creation (in SMID order) for the empty SMID. Strictly
 * read-only: creates nothing, sets nothing, calls no callback. It is therefore answered from inside
 * one of @p sdk's callbacks too (but not beside another thread's call on @p sdk).
 *
 * @param sdk         the handle.
 * @param smid        the experience, or "" for all; null only with @p smid_length 0.
 * @param smid_length its length in bytes, or #EXPERIMENTATION_NUL_TERMINATED.
 * @param json        receives the description: library memory, NUL-terminated, that the host frees
 *                    with experimentation_free(); "" when the library ran out of memory while
 *                    describing. Null on any other result than #EXPERIMENTATION_OK.
 * @param length      receives the number of bytes before the NUL; may be null.
 * @retval EXPERIMENTATION_OK *json holds the description.
 * @retval EXPERIMENTATION_E_INVALID_ARGUMENT @p sdk or @p json is null, or @p smid is null with a
 *         length.
 * @retval EXPERIMENTATION_E_NO_MEMORY the text could not be copied for the host.
 * @retval EXPERIMENTATION_E_BUSY a call on @p sdk is in progress on another thread; nothing was read,
 *         and nothing is logged.
 * @retval EXPERIMENTATION_E_INTERNAL anything else that reached the interface.
 */
EXPERIMENTATION_C_API experimentation_status EXPERIMENTATION_CALL experimentation_sdk_describe(
    experimentation_sdk* sdk, const char* smid, size_t smid_length, char** json, size_t* length);
/**
 * @brief Frees memory that the library handed out (the description of experimentation_sdk_describe()).
 *
 * @param memory what the library allocated, or null for nothing. Never memory of the host's own.
 *
 * Threading: any thread.
 */
EXPERIMENTATION_C_API void EXPERIMENTATION_CALL experimentation_free(void* memory);
/**
 * @brief Why the last call on a handle did not return #EXPERIMENTATION_OK.
 *
 * Names the function and the reason: the argument refused, the callback that failed and what it
 * returned, running out of memory, a call refused because another was in progress.
 *
 * @param sdk the handle; null gives "".
 * @return a NUL-terminated text owned by the handle, "" after a call that returned
 *         #EXPERIMENTATION_OK; valid until the next call on @p sdk, and read by the thread that made
 *         the call. A call refused because another thread's call was in progress leaves it to that
 *         call. Never null, never freed.
 */
EXPERIMENTATION_C_API const char* EXPERIMENTATION_CALL
experimentation_sdk_last_error(const experimentation_sdk* sdk);

#ifdef __cplusplus
}
#endif

#endif /* EXPERIMENTATION_EXPERIMENTATION_H */
