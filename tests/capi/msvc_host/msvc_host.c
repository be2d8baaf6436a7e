/* A host of the C interface built for the MSVC ABI (clang --target=x86_64-pc-windows-msvc, lld-link),
   freestanding: no C run-time start-up, no MinGW, no Windows SDK. It imports KERNEL32 and ucrtbase,
   declared here, and experimentation.dll through experimentation.lib, and runs one whole session:
   create, a response, contexts to completion, a host callback that fails (E_HOST), a call from inside a
   callback (E_BUSY), describe and free, save, destroy with release once. It prints one line per failed
   check and exits with the number of failures. */
#include <stddef.h>
#include <stdint.h>

#include "experimentation/experimentation.h"

#define WINAPI __stdcall
__declspec(dllimport) int WINAPI CreateDirectoryA(const char* path, void* security);
__declspec(dllimport) int WINAPI DeleteFileA(const char* path);
__declspec(dllimport) void WINAPI ExitProcess(unsigned int code);
__declspec(dllimport) void* WINAPI GetStdHandle(unsigned long which);
__declspec(dllimport) unsigned long WINAPI GetTempPathA(unsigned long size, char* path);
__declspec(dllimport) int WINAPI RemoveDirectoryA(const char* path);
__declspec(dllimport) int WINAPI
    WriteFile(void* file, const void* bytes, unsigned long size, unsigned long* written, void* overlapped);
__declspec(dllimport) int __cdecl memcmp(const void* a, const void* b, size_t size);
__declspec(dllimport) void* __cdecl memcpy(void* to, const void* from, size_t size);
__declspec(dllimport) void* __cdecl memset(void* to, int value, size_t size);
__declspec(dllimport) size_t __cdecl strlen(const char* text);
__declspec(dllimport) char* __cdecl strstr(const char* text, const char* part);

static unsigned int failures = 0;

static void print(const char* text) {
    unsigned long written = 0;
    WriteFile(GetStdHandle((unsigned long)-11), text, (unsigned long)strlen(text), &written, NULL);
}

static void print_number(unsigned long value) {
    char digits[24];
    int i = 23;
    digits[i] = '\0';
    do {
        digits[--i] = (char)('0' + value % 10);
        value /= 10;
    } while (value != 0);
    print(digits + i);
}

static void check(int condition, int line, const char* what) {
    if (condition) return;
    ++failures;
    print("msvc_host.c:");
    print_number((unsigned long)line);
    print(": check failed: ");
    print(what);
    print("\n");
}
#define CHECK(condition) check((condition) != 0, __LINE__, #condition)

/* The host: a transcript of what the library sent, and switches for the failure and re-entry. */
static char transcript[32768];
static size_t transcript_length = 0;
static experimentation_sdk* sdk = NULL;
static int releases = 0;
static int fail_next_action = 0;
static int reenter_on_action = 0;
static char directory[300];

static void record(const char* bytes, size_t length) {
    if (transcript_length + length + 1 >= sizeof transcript) transcript_length = 0;
    memcpy(transcript + transcript_length, bytes, length);
    transcript_length += length;
    transcript[transcript_length] = '\0';
}
static void record_text(const char* text) {
    record(text, strlen(text));
}
static void forget(void) {
    transcript_length = 0;
    transcript[0] = '\0';
}

static int32_t __cdecl send_extension_command(void* user_data, const char* extension_id, const char* command,
                                              const char* payload) {
    (void)user_data;
    CHECK(memcmp(extension_id, "com.zentu.experimentation.extension", 36) == 0);
    record_text("Command: ");
    record_text(command);
    record_text(" ");
    record_text(payload);
    record_text("\n");
    return 0;
}

static int32_t __cdecl get_database_directory(void* user_data, experimentation_text* out) {
    (void)user_data;
    return experimentation_text_set(out, directory, EXPERIMENTATION_NUL_TERMINATED);
}

static int32_t __cdecl perform_action(void* user_data, const char* action, size_t action_length,
                                      const char* text, size_t text_length) {
    (void)user_data;
    record_text("Action: ");
    record(action, action_length);
    record_text(" | ");
    record(text, text_length);
    record_text("\n");
    if (reenter_on_action) {
        char* json = NULL;
        size_t length = 0;
        CHECK(experimentation_sdk_set_context(sdk, "home", 4) == EXPERIMENTATION_E_BUSY);
        CHECK(strstr(experimentation_sdk_last_error(sdk), "from inside") != NULL);
        CHECK(experimentation_sdk_describe(sdk, "tour", 4, &json, &length) == EXPERIMENTATION_OK);
        CHECK(json != NULL && strlen(json) == length);
        experimentation_free(json);
    }
    if (fail_next_action) {
        fail_next_action = 0;
        return 5;
    }
    return 0;
}

static int32_t __cdecl log_line(void* user_data, const char* line, size_t length) {
    (void)user_data;
    record_text("Log: ");
    record(line, length);
    record_text("\n");
    return 0;
}

static int32_t __cdecl get_access_token(void* user_data, experimentation_text* out) {
    (void)user_data;
    return experimentation_text_set(out, "msvc-token", 10);
}

static int32_t __cdecl get_feature_flags(void* user_data, int32_t* flags) {
    (void)user_data;
    *flags = 1 | 4; /* persistence, enforced limits */
    return 0;
}

static void __cdecl release(void* user_data) {
    CHECK(user_data == &releases);
    ++releases;
}

/* The database file for an empty guid: the FNV-1a hash of nothing, then app_id and the suffix. */
static const char database_name[] = "14695981039346656037_MsvcHost_experiences.db";

static const char response[] =
    "{\"SM_ID\":\"tour\",\"SM_Version\":1,\"SM_Type\":1,\"AGE\":[\"home\",\"editor\"],\"PerSessionCount\":2,"
    "\"AG\":{\"hello\":{\"say\":\"hi\"},\"bye\":{\"say\":\"bye\"}},"
    "\"EventActionMap\":{\"sm_init\":[\"hello\"],\"sm_end\":[\"bye\"],\"go\":[\"hello\"]}}";

static void run_session(void) {
    experimentation_host host;
    experimentation_host_config config;
    char* json = NULL;
    size_t length = 0;
    int32_t valid = 0;
    char path[400];
    unsigned long base;

    CHECK(experimentation_abi_version() == EXPERIMENTATION_C_ABI_VERSION);
    base = GetTempPathA(200, directory);
    CHECK(base > 0 && base < 200);
    memcpy(directory + base, "experimentation-msvc-host\\", 27);
    CreateDirectoryA(directory, NULL);
    memcpy(path, directory, base + 26);
    memcpy(path + base + 26, database_name, sizeof database_name);
    DeleteFileA(path); /* what an interrupted earlier run may have left */

    memset(&host, 0, sizeof host);
    host.struct_size = sizeof host;
    host.user_data = &releases;
    host.send_extension_command = send_extension_command;
    host.get_database_directory = get_database_directory;
    host.perform_action = perform_action;
    host.log = log_line;
    host.get_access_token = get_access_token;
    host.get_feature_flags = get_feature_flags;
    host.release = release;
    memset(&config, 0, sizeof config);
    config.struct_size = sizeof config;
    config.app_id = "MsvcHost";
    config.database_name_suffix = "experiences.db";

    CHECK(experimentation_sdk_create(&host, &config, &sdk) == EXPERIMENTATION_OK);
    CHECK(sdk != NULL);
    CHECK(strstr(transcript, "Command: InitExp {\"AcessToken\":\"msvc-token\",\"AppId\":\"MsvcHost\"") !=
          NULL);
    if (sdk == NULL) return;

    forget();
    CHECK(experimentation_sdk_handle_response(sdk, response, 0) == EXPERIMENTATION_OK);
    CHECK(strstr(transcript, "Log: New entry added to the database for the SMID\n") != NULL);
    CHECK(strstr(transcript, "Action: {\"say\":\"hi\"} | \n") != NULL);

    forget();
    CHECK(experimentation_sdk_set_context(sdk, "home", EXPERIMENTATION_NUL_TERMINATED) == EXPERIMENTATION_OK);
    CHECK(experimentation_sdk_set_context(sdk, "editor", 6) == EXPERIMENTATION_OK);
    CHECK(strstr(transcript, "Log: Processing SM_End\nAction: {\"say\":\"bye\"} | \n") != NULL);

    /* The host's callback fails: the operation stops there. */
    fail_next_action = 1;
    CHECK(experimentation_sdk_report_event(sdk, "tour", 4, "go", 2, "", 0) == EXPERIMENTATION_E_HOST);
    CHECK(strstr(experimentation_sdk_last_error(sdk), "perform_action callback returned 5") != NULL);

    /* A call from inside a callback is refused; describe is allowed there. */
    reenter_on_action = 1;
    CHECK(experimentation_sdk_report_event(sdk, "tour", 4, "go", 2, "again", 5) == EXPERIMENTATION_OK);
    reenter_on_action = 0;
    CHECK(experimentation_sdk_last_error(sdk)[0] == '\0');

    CHECK(experimentation_sdk_describe(sdk, "tour", 4, &json, &length) == EXPERIMENTATION_OK);
    CHECK(json != NULL && strstr(json, "\"InSessionCount\":1") != NULL &&
          strstr(json, "\"known\":true") != NULL);
    experimentation_free(json);
    CHECK(experimentation_sdk_is_valid_in_session(sdk, "tour", 4, &valid) == EXPERIMENTATION_OK &&
          valid == 1);
    CHECK(experimentation_sdk_handle_response(sdk, NULL, 0) == EXPERIMENTATION_FAILURE);
    CHECK(experimentation_sdk_save_user_data(sdk) == EXPERIMENTATION_OK);

    experimentation_sdk_destroy(sdk);
    CHECK(releases == 1);

    /* The session stored its experience under the expected name. */
    CHECK(DeleteFileA(path) != 0);
    CHECK(RemoveDirectoryA(directory) != 0);
}

void __stdcall HostMain(void) {
    run_session();
    print(failures == 0 ? "msvc_host: the whole session ran as expected\n" : "msvc_host: FAILED\n");
    ExitProcess(failures);
}
