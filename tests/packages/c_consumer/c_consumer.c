/* A C host of the installed package: one session on a database in the working folder, with the
   feature constants of the C header. Prints "c consumer: ok" when the experience ran. */
#include <stdio.h>
#include <string.h>

#include "experimentation/experimentation.h"

/* Goes up only for the exact action the response defines; main compares the total once the session
   is over. */
static int actions;

static int32_t EXPERIMENTATION_CALL send_command(void* user, const char* id, const char* command,
                                                 const char* payload) {
    (void)user;
    (void)id;
    (void)command;
    (void)payload;
    return 0;
}
static int32_t EXPERIMENTATION_CALL database_directory(void* user, experimentation_text* out) {
    (void)user;
    return experimentation_text_set(out, "", 0); /* the working folder */
}
static int32_t EXPERIMENTATION_CALL perform_action(void* user, const char* action, size_t action_length,
                                                   const char* text, size_t text_length) {
    (void)user;
    (void)text;
    (void)text_length;
    /* The action is compared by its given length, not as a terminated string. Testing the length
       first keeps memcmp within both buffers: only a text of 12 bytes gets that far. */
    if (action_length == strlen("{\"say\":\"hi\"}") && memcmp(action, "{\"say\":\"hi\"}", action_length) == 0)
        ++actions;
    return 0;
}
static int32_t EXPERIMENTATION_CALL log_line(void* user, const char* line, size_t length) {
    (void)user;
    (void)line;
    (void)length;
    return 0;
}
static int32_t EXPERIMENTATION_CALL access_token(void* user, experimentation_text* out) {
    (void)user;
    return experimentation_text_set(out, "token", EXPERIMENTATION_NUL_TERMINATED);
}
static int32_t EXPERIMENTATION_CALL feature_flags(void* user, int32_t* flags) {
    (void)user;
    *flags = EXPERIMENTATION_FEATURE_PERSISTENCE | EXPERIMENTATION_FEATURE_ENFORCE_COUNT_LIMITS;
    return 0;
}

/* Each failed step returns its own code, 1 to 6, so the exit status alone tells where the session
   stopped. */
int main(void) {
    /* Both sm_init and sm_end name "hi", so one full run performs the same action twice, which
       gives the 2 expected at the end. */
    static const char response[] =
        "{\"SM_ID\":\"tip\",\"SM_Version\":1,\"SM_Type\":0,\"AGE\":[\"page\"],\"AG\":{\"hi\":{\"say\":\"hi\"}"
        "},"
        "\"EventActionMap\":{\"sm_init\":[\"hi\"],\"sm_end\":[\"hi\"]}}";
    experimentation_host host;
    experimentation_host_config config;
    experimentation_sdk* sdk = NULL;
    int32_t valid = 1;

    /* Checked before any struct is passed, since the header compiled in and the library linked
       must agree on the layouts. */
    if (experimentation_abi_version() != EXPERIMENTATION_C_ABI_VERSION) return 1;
    /* Zeroing first leaves each member not assigned below null or zero instead of indeterminate. */
    memset(&host, 0, sizeof host);
    memset(&config, 0, sizeof config);
    host.struct_size = sizeof host;
    host.send_extension_command = send_command;
    host.get_database_directory = database_directory;
    host.perform_action = perform_action;
    host.log = log_line;
    host.get_access_token = access_token;
    host.get_feature_flags = feature_flags;
    config.struct_size = sizeof config;
    config.guid = "c-consumer";
    config.app_id = "app";
    config.database_name_suffix = "c_consumer.db";
    if (experimentation_sdk_create(&host, &config, &sdk) != EXPERIMENTATION_OK) return 2;
    if (experimentation_sdk_handle_response(sdk, response, 0) != EXPERIMENTATION_OK) return 3;
    if (experimentation_sdk_set_context(sdk, "page", EXPERIMENTATION_NUL_TERMINATED) != EXPERIMENTATION_OK)
        return 4;
    /* The length of "tip" is passed explicitly here, while the context above relies on its
       terminator, so both ways of passing text are used. */
    if (experimentation_sdk_is_valid_in_session(sdk, "tip", 3, &valid) != EXPERIMENTATION_OK) return 5;
    experimentation_sdk_save_user_data(sdk);
    experimentation_sdk_destroy(sdk);
    /* Compared only after the destroy call, so actions performed during teardown would count too. */
    if (actions != 2) return 6;
    printf("c consumer: ok (library %s)\n", experimentation_version());
    return 0;
}
