/* A host whose callbacks fail. A scripted session is run again and again, each time with one host call
   (of any callback, counted across all of them) returning non-zero, at every position in turn. The
   operation that made the call must return E_HOST (a create: no handle, user_data released); the host
   then retries that step, and from there on the session must send the host, keep in memory and leave
   in the database exactly what the undisturbed session does. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "database.h"
#include "experimentation/experimentation.h"
#include "fake_host.h"
#include "temp_folder.h"

enum { STEPS = 16 };

static const char* const step_names[STEPS] = {"construct on a fresh database",
                                              "take in A",
                                              "take in B",
                                              "a download completes",
                                              "an event of A",
                                              "A completes",
                                              "B completes",
                                              "B is invalidated in session",
                                              "A is invalidated for good",
                                              "A's definition is replaced",
                                              "B is withdrawn",
                                              "take in C",
                                              "restart, loading A and C",
                                              "C completes again",
                                              "A's event after the restart",
                                              "save"};

static void definition(char* buffer, size_t size, const char* smid, const char* extra) {
    snprintf(buffer, size,
             "{\"SM_ID\":\"%s\",\"SM_Version\":1,\"SM_Type\":0,\"AGE\":[\"%s-ctx\"],\"AG\":{\"hello\":{"
             "\"content\":"
             "{\"url\":\"u\",\"manifest\":\"https://cdn/%s.json\",\"file\":\"https://cdn/"
             "%s.png\"}},\"bye\":{\"say\":"
             "\"bye\"}},\"EventActionMap\":{\"sm_init\":[\"hello\",\"bye\"],\"sm_end\":[\"bye\",\"hello\"],"
             "\"go\":["
             "\"hello\",\"bye\"]}%s}",
             smid, smid, smid, smid, extra);
}

typedef struct script_run {
    char* transcripts[STEPS]; /* a step that failed holds its retry's transcript */
    char* description;
    char* rows;
    char* integrity;
    int failed_at_step;
    int creates;
    int releases;
} script_run;

static void script_run_free(script_run* run) {
    int i;
    for (i = 0; i < STEPS; ++i)
        free(run->transcripts[i]);
    free(run->description);
    free(run->rows);
    free(run->integrity);
}

static experimentation_status create(fake_host* host, experimentation_sdk** sdk, int* creates) {
    experimentation_host callbacks = fake_host_callbacks(host);
    experimentation_host_config config = fake_host_config();
    experimentation_status status;
    int releases = host->releases;
    ++*creates;
    status = experimentation_sdk_create(&callbacks, &config, sdk);
    if (status != EXPERIMENTATION_OK) {
        CHECK(*sdk == NULL);
        CHECK_INT(host->releases, releases + 1); /* released before the failing create returned */
        CHECK(strstr(experimentation_last_create_error(), " callback returned 7 during construction") !=
              NULL);
    } else {
        CHECK_STR(experimentation_last_create_error(), "");
    }
    return status;
}

static experimentation_status run_step(int step, fake_host* host, experimentation_sdk** sdk, int* creates) {
    char text[2048];
    switch (step) {
        case 0:
            return create(host, sdk, creates);
        case 1:
            definition(text, sizeof text, "A", "");
            return experimentation_sdk_handle_response(*sdk, text, 0);
        case 2:
            definition(text, sizeof text, "B", "");
            return experimentation_sdk_handle_response(*sdk, text, 0);
        case 3:
            return experimentation_sdk_download_complete(
                *sdk, "{\"href\":\"https://cdn/A.png\",\"localPath\":\"/a.png\"}");
        case 4:
            return experimentation_sdk_report_event(*sdk, "A", 1, "go", 2, "text", 4);
        case 5:
            return experimentation_sdk_set_context(*sdk, "A-ctx", EXPERIMENTATION_NUL_TERMINATED);
        case 6:
            return experimentation_sdk_set_context(*sdk, "B-ctx", EXPERIMENTATION_NUL_TERMINATED);
        case 7:
            return experimentation_sdk_invalidate_in_session(*sdk, "B", 1);
        case 8:
            return experimentation_sdk_invalidate(*sdk, "A", 1);
        case 9:
            definition(text, sizeof text, "A", ",\"rev\":2");
            return experimentation_sdk_handle_response(*sdk, text, 0);
        case 10:
            return experimentation_sdk_list_response(*sdk, "{\"A\":1,\"C\":1}");
        case 11:
            definition(text, sizeof text, "C", "");
            return experimentation_sdk_handle_response(*sdk, text, 0);
        case 12:
            experimentation_sdk_destroy(*sdk);
            *sdk = NULL;
            return create(host, sdk, creates);
        case 13:
            return experimentation_sdk_set_context(*sdk, "C-ctx", EXPERIMENTATION_NUL_TERMINATED);
        case 14:
            return experimentation_sdk_report_event(*sdk, "A", 1, "go", 2, "", 0);
        default:
            return experimentation_sdk_save_user_data(*sdk);
    }
}

/* Runs the script with host call fail_at (counted from 0 over every callback) returning 7; -1 fails none.
 *calls gets the number of host calls the run made. */
static script_run run_script(int fail_at, int* calls) {
    char folder[1024], file[1200];
    fake_host host;
    experimentation_sdk* sdk = NULL;
    script_run run;
    int step;
    memset(&run, 0, sizeof run);
    run.failed_at_step = -1;
    CHECK(temp_folder_create(folder, sizeof folder) == 0);
    fake_host_init(&host, folder);
    host.flags = EXPERIMENTATION_FEATURE_PERSISTENCE | EXPERIMENTATION_FEATURE_CONTENT_CACHING |
                 EXPERIMENTATION_FEATURE_ENFORCE_COUNT_LIMITS;
    host.record_queries = 1;
    host.fail_at = fail_at;
    host.fail_result = 7;
    for (step = 0; step < STEPS; ++step) {
        const int failed_before = host.failed;
        experimentation_status status;
        char* ignored;
        check_trace("call %d fails; step: %s", fail_at, step_names[step]);
        status = run_step(step, &host, &sdk, &run.creates);
        if (host.failed != failed_before) {
            CHECK_INT(status, EXPERIMENTATION_E_HOST);
            if (sdk != NULL) CHECK(strstr(experimentation_sdk_last_error(sdk), "returned 7") != NULL);
            CHECK_INT(run.failed_at_step, -1);
            run.failed_at_step = step;
            ignored = buffer_take(&host.transcript);
            free(ignored);
            /* The host tries again; a restart whose create failed has already destroyed the old SDK. */
            status =
                step == 12 ? create(&host, &sdk, &run.creates) : run_step(step, &host, &sdk, &run.creates);
        }
        CHECK(status == EXPERIMENTATION_OK);
        run.transcripts[step] = buffer_take(&host.transcript);
    }
    CHECK_INT(experimentation_sdk_describe(sdk, "", 0, &run.description, NULL), EXPERIMENTATION_OK);
    experimentation_sdk_destroy(sdk);
    CHECK(temp_folder_only_file(folder, file, sizeof file) == 0);
    run.rows = database_rows(file);
    run.integrity = database_integrity(file);
    run.releases = host.releases;
    *calls = host.calls;
    fake_host_free(&host);
    temp_folder_remove(folder);
    check_trace("");
    return run;
}

void a_failing_callback_stops_the_operation_and_the_retried_session_ends_as_an_undisturbed_one(void) {
    int calls = 0, k, ignored;
    script_run reference = run_script(-1, &calls);
    CHECK(strstr(reference.rows, "A|1|1|") != NULL && strstr(reference.rows, "C|") != NULL);
    CHECK(strstr(reference.rows, "B|") == NULL);
    CHECK_INT(reference.releases, reference.creates);
    CHECK(calls > 90);
    for (k = 0; k < calls; ++k) {
        script_run run = run_script(k, &ignored);
        int step;
        check_trace("call %d fails, in step: %s", k,
                    run.failed_at_step >= 0 ? step_names[run.failed_at_step] : "(never failed)");
        CHECK(run.failed_at_step >= 0);
        for (step = run.failed_at_step + 1; step < STEPS; ++step)
            CHECK_STR(run.transcripts[step], reference.transcripts[step]);
        CHECK_STR(run.description, reference.description);
        CHECK_STR(run.rows, reference.rows);
        CHECK_STR(run.integrity, "ok\n");
        CHECK_INT(run.releases, run.creates);
        script_run_free(&run);
    }
    check_trace("");
    printf("[  figures ] host calls made to fail: %d\n", calls);
    script_run_free(&reference);
}
