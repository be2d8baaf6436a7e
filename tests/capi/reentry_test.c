/* Calls into an SDK from inside its own callbacks: refused with E_BUSY and without effect, but for
   describe (allowed) and destroy (carried out when the operation returns). */
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "database.h"
#include "experimentation/experimentation.h"
#include "fake_host.h"
#include "responses.h"
#include "temp_folder.h"

typedef struct reentry {
    int attempts;
    experimentation_sdk* other; /* another SDK, which is not busy */
} reentry;

/* From inside any callback: every operation of the busy SDK, then one of another SDK. */
static void reenter_everything(fake_host* host, const char* callback) {
    reentry* state = (reentry*)host->hook_data;
    experimentation_sdk* sdk = host->sdk;
    int32_t valid = 7;
    char* json = NULL;
    check_trace("re-entering from %s", callback);
    if (sdk == NULL) return;
    ++state->attempts;
    CHECK_INT(experimentation_sdk_handle_response(sdk, "{}", 0), EXPERIMENTATION_E_BUSY);
    CHECK(strstr(experimentation_sdk_last_error(sdk), "from inside") != NULL);
    CHECK_INT(experimentation_sdk_set_context(sdk, "a-ctx", 5), EXPERIMENTATION_E_BUSY);
    CHECK_INT(experimentation_sdk_report_event(sdk, "a", 1, "go", 2, "", 0), EXPERIMENTATION_E_BUSY);
    CHECK_INT(experimentation_sdk_is_valid_in_session(sdk, "a", 1, &valid), EXPERIMENTATION_E_BUSY);
    CHECK_INT(valid, 0);
    CHECK_INT(experimentation_sdk_invalidate(sdk, "a", 1), EXPERIMENTATION_E_BUSY);
    CHECK_INT(experimentation_sdk_invalidate_in_session(sdk, "a", 1), EXPERIMENTATION_E_BUSY);
    CHECK_INT(experimentation_sdk_list_response(sdk, "{}"), EXPERIMENTATION_E_BUSY);
    CHECK_INT(experimentation_sdk_download_complete(sdk, "{\"href\":\"u\",\"localPath\":\"p\"}"),
              EXPERIMENTATION_E_BUSY);
    CHECK_INT(experimentation_sdk_save_user_data(sdk), EXPERIMENTATION_E_BUSY);
    CHECK_INT(experimentation_sdk_set_invalidate_experience(sdk, 1), EXPERIMENTATION_E_BUSY);
    CHECK_INT(experimentation_sdk_describe(sdk, "", 0, &json, NULL), EXPERIMENTATION_OK);
    CHECK(json != NULL && json[0] == '[');
    experimentation_free(json);
    CHECK_INT(experimentation_sdk_is_valid_in_session(state->other, "x", 1, &valid), EXPERIMENTATION_OK);
    check_trace("");
}

/* Removes, in place, every line of text that starts with prefix; returns how many it removed. */
static int drop_lines(char* text, const char* prefix) {
    const size_t prefix_length = strlen(prefix);
    char* read = text;
    char* write = text;
    int dropped = 0;
    while (*read != '\0') {
        const char* end = strchr(read, '\n');
        const size_t length = end != NULL ? (size_t)(end - read) + 1 : strlen(read);
        if (strncmp(read, prefix, prefix_length) == 0) {
            ++dropped;
        } else {
            memmove(write, read, length);
            write += length;
        }
        read += length;
    }
    *write = '\0';
    return dropped;
}

typedef struct session_result {
    char* transcript;
    char* description;
    char* rows;
    int releases;
} session_result;

static void session_result_free(session_result* result) {
    free(result->transcript);
    free(result->description);
    free(result->rows);
}

/* A session with persistence and content: responses, an event, completions, a download, an
   invalidation, a list, a save. */
static session_result run_session(fake_host_hook hook, reentry* state) {
    char folder[1024], file[1200], a[1024], b[1024];
    char* json = NULL;
    fake_host host;
    experimentation_sdk* sdk;
    session_result result;

    CHECK(temp_folder_create(folder, sizeof folder) == 0);
    fake_host_init(&host, folder);
    host.flags = EXPERIMENTATION_FEATURE_PERSISTENCE | EXPERIMENTATION_FEATURE_CONTENT_CACHING |
                 EXPERIMENTATION_FEATURE_ENFORCE_COUNT_LIMITS;
    host.record_queries = 1;
    host.hook = hook;
    host.hook_data = state;
    SIMPLE_RESPONSE(a, "a", "a-ctx", ",\"PerSessionCount\":1");
    SIMPLE_RESPONSE(
        b, "b", "b-ctx",
        ",\"AG\":{\"pic\":{\"content\":{\"url\":\"u\",\"manifest\":\"https://cdn/m.json\","
        "\"file\":\"https://cdn/b.png\"}}},\"EventActionMap\":{\"sm_init\":[\"pic\"],\"sm_end\":[\"pic\"]}");
    sdk = fake_host_start(&host);
    host.sdk = sdk;
    CHECK_INT(experimentation_sdk_handle_response(sdk, a, 0), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_handle_response(sdk, b, 0), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_download_complete(
                  sdk, "{\"href\":\"https://cdn/b.png\",\"localPath\":\"/b.png\"}"),
              EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_report_event(sdk, "a", 1, "go", 2, "t", 1), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_set_context(sdk, "a-ctx", 5), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_set_context(sdk, "a-ctx", 5), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_set_context(sdk, "b-ctx", 5), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_invalidate(sdk, "b", 1), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_list_response(sdk, "{\"b\":1}"), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_save_user_data(sdk), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_describe(sdk, "", 0, &json, NULL), EXPERIMENTATION_OK);
    experimentation_sdk_destroy(sdk);
    result.transcript = buffer_take(&host.transcript);
    result.description = json;
    CHECK(temp_folder_only_file(folder, file, sizeof file) == 0);
    result.rows = database_rows(file);
    result.releases = host.releases;
    fake_host_free(&host);
    temp_folder_remove(folder);
    return result;
}

void reentry_is_refused_and_changes_nothing(void) {
    reentry state = {0, NULL};
    fake_host other_host;
    session_result reference, reentered;
    fake_host_init(&other_host, "");
    state.other = fake_host_start(&other_host);

    reference = run_session(NULL, &state);
    reentered = run_session(reenter_everything, &state);
    CHECK(state.attempts > 20);
    /* The class logs each refusal, as it does for a C++ host; apart from those lines the session
       is the same. */
    CHECK(drop_lines(reentered.transcript, "Log: Call refused, made from inside a host call: ") >= 10 * 20);
    CHECK_STR(reentered.transcript, reference.transcript);
    CHECK_STR(reentered.description, reference.description);
    CHECK_STR(reentered.rows, reference.rows);
    CHECK(strstr(reference.rows, "b|1|1|") != NULL);
    CHECK_INT(reentered.releases, 1);
    session_result_free(&reference);
    session_result_free(&reentered);

    experimentation_sdk_destroy(state.other);
    CHECK_INT(other_host.releases, 1);
    fake_host_free(&other_host);
}

static void destroy_from_inside(fake_host* host, const char* callback) {
    if (strcmp(callback, "perform_action") != 0 || host->sdk == NULL) return;
    experimentation_sdk_destroy(host->sdk);
    experimentation_sdk_destroy(host->sdk); /* the second request changes nothing */
    CHECK_INT(host->releases, 0);           /* the operation in progress still holds the host */
    host->sdk = NULL;
}

void destroy_from_a_callback_waits_for_the_operation(void) {
    char response[1024];
    fake_host host;
    experimentation_sdk* sdk;
    fake_host_init(&host, "");
    host.hook = destroy_from_inside;
    sdk = fake_host_start(&host);
    host.sdk = sdk;
    SIMPLE_RESPONSE(response, "a", "a-ctx", "");
    /* The handle goes when the call returns: sm_init's one action still arrives, nothing after. */
    CHECK_INT(experimentation_sdk_handle_response(sdk, response, 0), EXPERIMENTATION_OK);
    CHECK_INT(host.releases, 1);
    CHECK(strstr(host.transcript.text, "Action: {\"say\":\"hi a\"} | \n") != NULL);
    fake_host_free(&host);
}
