/* Whole sessions through the C interface: what the host receives, byte for byte, and what is stored;
   the argument rules of every operation. */
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "database.h"
#include "experimentation/experimentation.h"
#include "fake_host.h"
#include "responses.h"
#include "temp_folder.h"

static char* take(fake_host* host) {
    return buffer_take(&host->transcript);
}

static void check_taken(fake_host* host, const char* expected) {
    char* transcript = take(host);
    CHECK_STR(transcript, expected);
    free(transcript);
}

void session_runs_as_the_class_does(void) {
    char folder[1024], file[1200], response[1024];
    char* json = NULL;
    char* rows;
    size_t length = 0;
    int32_t valid = -1;
    fake_host host;
    experimentation_sdk* sdk;

    CHECK(temp_folder_create(folder, sizeof folder) == 0);
    fake_host_init(&host, folder);
    host.flags = 1 | 4; /* persistence, enforced limits */
    host.record_queries = 1;
    sdk = fake_host_start(&host);
    check_taken(
        &host,
        "GetFeatureFlags\nGetFeatureFlags\nGetAccessToken\n"
        "Command: InitExp {\"AcessToken\":\"token\",\"AppId\":\"app\",\"GUID\":\"guid\",\"ProductLanguage\":"
        "\"\",\"clientDomain\":\"debugMode\",\"korvelUrl\":\"debugMode\",\"passWord\":\"\","
        "\"productVersion\":"
        "\"\",\"proxyUrl\":\"\",\"userName\":\"\"}\n"
        "GetDatabaseDirectory\nGetFeatureFlags\n");
    host.record_queries = 0;

    SIMPLE_RESPONSE(response, "exp", "ctx", ",\"PerSessionCount\":1");
    CHECK_INT(experimentation_sdk_handle_response(sdk, response, 0), EXPERIMENTATION_OK);
    check_taken(&host,
                "Log: Data read for SMIDexp\nLog: Data read from DB?false\nLog: New entry?true\n"
                "Log: Fresh config data added\nLog: New entry added to the database for the SMID\n"
                "Log: Processing SM_Init for the SMID\nAction: {\"say\":\"hi exp\"} | \n");
    CHECK_STR(experimentation_sdk_last_error(sdk), "");

    CHECK_INT(
        experimentation_sdk_report_event(sdk, "exp", 3, "go", EXPERIMENTATION_NUL_TERMINATED, "with", 4),
        EXPERIMENTATION_OK);
    check_taken(&host,
                "Log: Internal Event reported for SMID: expIE: go\nLog: Processing event for reported event\n"
                "Action: {\"say\":\"hi exp\"} | with\n"
                "Action: {\"say\":\"bye exp\"} | with\n");
    CHECK_INT(experimentation_sdk_set_context(sdk, "ctx", EXPERIMENTATION_NUL_TERMINATED),
              EXPERIMENTATION_OK);
    check_taken(
        &host,
        "Log: Event triggered for SMID:exp\nLog: Processing SM_End\nAction: {\"say\":\"bye exp\"} | \n");
    CHECK_INT(experimentation_sdk_is_valid_in_session(sdk, "exp", 3, &valid), EXPERIMENTATION_OK);
    CHECK_INT(valid, 0); /* "PerSessionCount" 1 is used up */

    CHECK_INT(experimentation_sdk_describe(sdk, "exp", 3, &json, &length), EXPERIMENTATION_OK);
    CHECK(json != NULL && strlen(json) == length);
    CHECK(json != NULL && strstr(json, "\"InSessionCount\":1") != NULL);
    experimentation_free(json);

    /* A refusal is the class's Failure, with the class's log line. */
    CHECK_INT(experimentation_sdk_handle_response(sdk, "[1]", 0), EXPERIMENTATION_FAILURE);
    check_taken(&host, "Log: Response data is not map type\n");
    CHECK(strstr(experimentation_sdk_last_error(sdk), "experimentation_sdk_handle_response") != NULL);
    CHECK_INT(experimentation_sdk_invalidate(sdk, "", 0), EXPERIMENTATION_FAILURE);
    CHECK_INT(experimentation_sdk_download_complete(sdk, "{\"localPath\":\"p\"}"), EXPERIMENTATION_FAILURE);
    CHECK_INT(experimentation_sdk_download_complete(sdk, "{\"href\":\"u\",\"localPath\":\"p\"}"),
              EXPERIMENTATION_OK);
    CHECK_STR(experimentation_sdk_last_error(sdk), "");

    check_taken(&host, "Log: Invalidating SMIDforever\n");
    CHECK_INT(experimentation_sdk_set_invalidate_experience(sdk, 1), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_set_context(sdk, "ctx", 3), EXPERIMENTATION_OK);
    check_taken(&host,
                "Log: Not processing any event since the user has logged in/out during the sesssion\n");
    CHECK_INT(experimentation_sdk_set_invalidate_experience(sdk, 0), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_invalidate(sdk, "exp", 3), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_list_response(sdk, "{\"exp\":1}"), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_save_user_data(sdk), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_save_user_data(sdk), EXPERIMENTATION_OK);
    check_taken(&host, "Log: Invalidating SMIDexpforever\nLog: Invalidating SMIDexpin the current session\n");
    experimentation_sdk_destroy(sdk);
    CHECK_INT(host.releases, 1);

    CHECK(temp_folder_only_file(folder, file, sizeof file) == 0);
    rows = database_rows(file);
    CHECK(strncmp(rows, "exp|1|1|{\"SM_ID\":\"exp\"", 22) == 0);
    free(rows);
    fake_host_free(&host);
    temp_folder_remove(folder);
}

/* Texts with a length cross byte for byte, NUL included, both ways. */
void texts_with_nul_cross_exactly(void) {
    static const char smid[] = "a\0b";
    fake_host host;
    experimentation_sdk* sdk;
    char* json = NULL;
    size_t length = 0;
    char* transcript;

    fake_host_init(&host, "");
    sdk = fake_host_start(&host);
    CHECK_INT(experimentation_sdk_invalidate_in_session(sdk, smid, 3), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_describe(sdk, smid, 3, &json, &length), EXPERIMENTATION_OK);
    CHECK(json != NULL && strstr(json, "\"smid\":\"a\\u0000b\"") != NULL);
    CHECK(json != NULL && strstr(json, "\"inSession\":true") != NULL);
    experimentation_free(json);
    CHECK_INT(experimentation_sdk_describe(sdk, "a", EXPERIMENTATION_NUL_TERMINATED, &json, NULL),
              EXPERIMENTATION_OK);
    CHECK(json != NULL && strstr(json, "\"inSession\":false") != NULL);
    experimentation_free(json);

    CHECK_INT(experimentation_sdk_handle_response(
                  sdk,
                  "{\"SM_ID\":\"e\",\"SM_Version\":1,\"SM_Type\":0,\"AG\":{\"x\":{\"t\":\"\\u0000\"}},"
                  "\"EventActionMap\":{\"go\":[\"x\"]}}",
                  0),
              EXPERIMENTATION_OK);
    buffer_free(&host.transcript);
    CHECK_INT(experimentation_sdk_report_event(sdk, "e", 1, "go", 2, "x\0y", 3), EXPERIMENTATION_OK);
    transcript = take(&host);
    {
        static const char expected[] =
            "Log: Internal Event reported for SMID: eIE: go\nLog: Processing event for reported event\n"
            "Action: {\"t\":\"\\u0000\"} | x\0y\n";
        CHECK(memcmp(transcript, expected, sizeof expected) == 0);
    }
    free(transcript);
    experimentation_sdk_destroy(sdk);
    fake_host_free(&host);
}

/* Every pointer rule: a null handle, a null required pointer, a null text with a length. */
void null_arguments_are_refused_and_change_nothing(void) {
    fake_host host;
    experimentation_sdk* sdk;
    int32_t valid = 7;
    char* json = (char*)&valid;
    size_t length = 9;

    /* A null handle: refused, and nothing to record the reason on. */
    CHECK_INT(experimentation_sdk_handle_response(NULL, "{}", 0), EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(experimentation_sdk_set_context(NULL, "c", 1), EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(experimentation_sdk_report_event(NULL, "s", 1, "e", 1, "", 0),
              EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(experimentation_sdk_is_valid_in_session(NULL, "s", 1, &valid),
              EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(valid, 0);
    CHECK_INT(experimentation_sdk_invalidate(NULL, "s", 1), EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(experimentation_sdk_invalidate_in_session(NULL, "s", 1), EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(experimentation_sdk_list_response(NULL, "{}"), EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(experimentation_sdk_download_complete(NULL, "{}"), EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(experimentation_sdk_save_user_data(NULL), EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(experimentation_sdk_set_invalidate_experience(NULL, 1), EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(experimentation_sdk_describe(NULL, "", 0, &json, &length), EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK(json == NULL && length == 0);
    CHECK_STR(experimentation_sdk_last_error(NULL), "");
    experimentation_sdk_destroy(NULL);
    experimentation_free(NULL);

    fake_host_init(&host, "");
    sdk = fake_host_start(&host);
    buffer_free(&host.transcript);
    /* A null text is refused unless its length is 0, where it reads as "". */
    CHECK_INT(experimentation_sdk_set_context(sdk, NULL, 1), EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_STR(experimentation_sdk_last_error(sdk), "experimentation_sdk_set_context: context is null");
    CHECK_INT(experimentation_sdk_set_context(sdk, NULL, EXPERIMENTATION_NUL_TERMINATED),
              EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(experimentation_sdk_set_context(sdk, NULL, 0), EXPERIMENTATION_OK);
    CHECK_STR(experimentation_sdk_last_error(sdk), "");
    CHECK_INT(experimentation_sdk_report_event(sdk, NULL, 1, "e", 1, "", 0),
              EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(experimentation_sdk_report_event(sdk, "s", 1, NULL, 1, "", 0),
              EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(experimentation_sdk_report_event(sdk, "s", 1, "e", 1, NULL, 2),
              EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_STR(experimentation_sdk_last_error(sdk), "experimentation_sdk_report_event: text is null");
    CHECK_INT(experimentation_sdk_invalidate(sdk, NULL, 3), EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(experimentation_sdk_invalidate_in_session(sdk, NULL, 3), EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(experimentation_sdk_is_valid_in_session(sdk, NULL, 3, &valid),
              EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(experimentation_sdk_is_valid_in_session(sdk, "s", 1, NULL), EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_STR(experimentation_sdk_last_error(sdk), "experimentation_sdk_is_valid_in_session: valid is null");
    CHECK_INT(experimentation_sdk_describe(sdk, NULL, 1, &json, &length), EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(experimentation_sdk_describe(sdk, "s", 1, NULL, &length), EXPERIMENTATION_E_INVALID_ARGUMENT);
    /* The refusals above made no host call. */
    CHECK_INT(host.transcript.length, 0);
    /* Null with length 0 is the empty text: an event with no accompanying text, the empty SMID that
       the class refuses. */
    CHECK_INT(experimentation_sdk_report_event(sdk, "s", 1, "e", 1, NULL, 0), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_invalidate(sdk, NULL, 0), EXPERIMENTATION_FAILURE);
    buffer_free(&host.transcript);

    /* The NUL-terminated texts may be null, as a null pointer is to the class. */
    CHECK_INT(experimentation_sdk_handle_response(sdk, NULL, 0), EXPERIMENTATION_FAILURE);
    CHECK_STR(host.transcript.text, "Log: Data received from Korvel is empty\n");
    CHECK_INT(experimentation_sdk_download_complete(sdk, NULL), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_sdk_list_response(sdk, NULL), EXPERIMENTATION_FAILURE);
    experimentation_sdk_destroy(sdk);
    CHECK_INT(host.releases, 1);
    fake_host_free(&host);
}

void versions_and_text_answers(void) {
    experimentation_text* none = NULL;
    CHECK_INT(experimentation_abi_version(), EXPERIMENTATION_C_ABI_VERSION);
    CHECK(experimentation_version() != NULL && strchr(experimentation_version(), '.') != NULL);
    CHECK_INT(experimentation_text_set(none, "x", 1), EXPERIMENTATION_E_INVALID_ARGUMENT);
}
