/* experimentation_sdk_create and destroy: which hosts are refused, the struct versions, and release
   exactly once on every path. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "experimentation/experimentation.h"
#include "fake_host.h"

/* A newer host's struct: this version's members, then one the library does not know yet. */
typedef struct newer_host {
    experimentation_host known;
    void* appended;
} newer_host;
typedef struct newer_config {
    experimentation_host_config known;
    const char* appended;
} newer_config;

enum breakage {
    NO_HOST,
    HOST_TOO_SMALL,
    NO_CONFIG,
    CONFIG_TOO_SMALL,
    NO_SDK_POINTER,
    NO_SEND_EXTENSION_COMMAND,
    NO_GET_DATABASE_DIRECTORY,
    NO_PERFORM_ACTION,
    NO_LOG,
    NO_GET_ACCESS_TOKEN,
    NO_GET_FEATURE_FLAGS,
    BREAKAGES
};

void refused_hosts_are_released_once_and_never_called(void) {
    static const struct {
        enum breakage breakage;
        const char* name;
        int releases;       /* a struct too small to hold release cannot be read, release included */
        const char* reason; /* what experimentation_last_create_error says; %lu: the sizes */
    } cases[] = {
        {NO_HOST, "no host", 0, "host is null"},
        {HOST_TOO_SMALL, "host struct_size one byte short", 0,
         "host->struct_size is %lu, smaller than the first version's %lu"},
        {NO_CONFIG, "no config", 1, "config is null"},
        {CONFIG_TOO_SMALL, "config struct_size one byte short", 1,
         "config->struct_size is %lu, smaller than the first version's %lu"},
        {NO_SDK_POINTER, "no place for the handle", 1, "sdk is null"},
        {NO_SEND_EXTENSION_COMMAND, "no send_extension_command", 1,
         "the host's send_extension_command callback is null"},
        {NO_GET_DATABASE_DIRECTORY, "no get_database_directory", 1,
         "the host's get_database_directory callback is null"},
        {NO_PERFORM_ACTION, "no perform_action", 1, "the host's perform_action callback is null"},
        {NO_LOG, "no log", 1, "the host's log callback is null"},
        {NO_GET_ACCESS_TOKEN, "no get_access_token", 1, "the host's get_access_token callback is null"},
        {NO_GET_FEATURE_FLAGS, "no get_feature_flags", 1, "the host's get_feature_flags callback is null"},
    };
    size_t i;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        fake_host host;
        experimentation_host callbacks;
        experimentation_host_config config = fake_host_config();
        experimentation_sdk* sdk = (experimentation_sdk*)&host;
        char reason[128];
        const unsigned long size =
            (unsigned long)(cases[i].breakage == HOST_TOO_SMALL ? sizeof callbacks : sizeof config);
        check_trace("%s", cases[i].name);
        sprintf(reason, cases[i].reason, size - 1, size);
        fake_host_init(&host, "");
        callbacks = fake_host_callbacks(&host);
        switch (cases[i].breakage) {
            case HOST_TOO_SMALL:
                callbacks.struct_size = sizeof callbacks - 1;
                break;
            case CONFIG_TOO_SMALL:
                config.struct_size = sizeof config - 1;
                break;
            case NO_SEND_EXTENSION_COMMAND:
                callbacks.send_extension_command = NULL;
                break;
            case NO_GET_DATABASE_DIRECTORY:
                callbacks.get_database_directory = NULL;
                break;
            case NO_PERFORM_ACTION:
                callbacks.perform_action = NULL;
                break;
            case NO_LOG:
                callbacks.log = NULL;
                break;
            case NO_GET_ACCESS_TOKEN:
                callbacks.get_access_token = NULL;
                break;
            case NO_GET_FEATURE_FLAGS:
                callbacks.get_feature_flags = NULL;
                break;
            default:
                break;
        }
        CHECK_INT(experimentation_sdk_create(cases[i].breakage == NO_HOST ? NULL : &callbacks,
                                             cases[i].breakage == NO_CONFIG ? NULL : &config,
                                             cases[i].breakage == NO_SDK_POINTER ? NULL : &sdk),
                  EXPERIMENTATION_E_INVALID_ARGUMENT);
        if (cases[i].breakage != NO_SDK_POINTER) CHECK(sdk == NULL);
        CHECK_INT(host.releases, cases[i].releases);
        CHECK_INT(host.calls, 0);
        CHECK_STR(experimentation_last_create_error(), reason);
        fake_host_free(&host);
    }
    check_trace("");
}

/* release may be null; the first version's sizes and a newer host's larger ones are accepted, and a
   newer host's members are not read. */
void struct_versions_are_accepted(void) {
    int version;
    for (version = 0; version < 3; ++version) {
        fake_host host;
        newer_host newer;
        newer_config newer_settings;
        experimentation_sdk* sdk = NULL;
        check_trace("version %d", version);
        fake_host_init(&host, "");
        memset(&newer, 0xA5, sizeof newer); /* what lies beyond the known members must not matter */
        memset(&newer_settings, 0xA5, sizeof newer_settings);
        newer.known = fake_host_callbacks(&host);
        newer_settings.known = fake_host_config();
        if (version == 1) {
            newer.known.struct_size = sizeof newer;
            newer_settings.known.struct_size = sizeof newer_settings;
        }
        if (version == 2) newer.known.release = NULL;
        CHECK_INT(experimentation_sdk_create(&newer.known, &newer_settings.known, &sdk), EXPERIMENTATION_OK);
        CHECK(sdk != NULL);
        CHECK_STR(experimentation_last_create_error(), ""); /* the reason of the case before is gone */
        CHECK(strstr(host.transcript.text, "Command: InitExp {\"AcessToken\":\"token\",\"AppId\":\"app\"") !=
              NULL);
        experimentation_sdk_destroy(sdk);
        CHECK_INT(host.releases, version == 2 ? 0 : 1);
        fake_host_free(&host);
    }
    check_trace("");
}

static int32_t EXPERIMENTATION_CALL token_answers(void* user_data, experimentation_text* out) {
    (void)user_data;
    /* The last answer counts; null is allowed with length 0 only; bytes cross with their NUL. */
    CHECK_INT(experimentation_text_set(out, "first", EXPERIMENTATION_NUL_TERMINATED), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_text_set(out, NULL, 0), EXPERIMENTATION_OK);
    CHECK_INT(experimentation_text_set(out, NULL, 1), EXPERIMENTATION_E_INVALID_ARGUMENT);
    CHECK_INT(experimentation_text_set(out, "to\0k", 4), EXPERIMENTATION_OK);
    return 0;
}

static int32_t EXPERIMENTATION_CALL directory_unanswered(void* user_data, experimentation_text* out) {
    (void)user_data;
    (void)out;
    return 0;
}

/* The configuration's texts are the AppInterface members (null reads as ""); text answers cross byte
   for byte, and one never set is "". */
void configuration_and_text_answers_reach_the_class(void) {
    fake_host host;
    experimentation_host callbacks;
    experimentation_host_config config = fake_host_config();
    experimentation_sdk* sdk = NULL;
    fake_host_init(&host, "");
    host.flags = 8; /* service endpoints */
    callbacks = fake_host_callbacks(&host);
    callbacks.get_access_token = token_answers;
    callbacks.get_database_directory = directory_unanswered;
    config.guid = NULL;
    config.client_domain = "domain";
    config.korvel_url = "https://korvel";
    config.proxy_url = "proxy";
    config.user_name = "user";
    config.pass_word = "secret";
    config.product_language = "en-US";
    config.product_version = "1.2.3";
    CHECK_INT(experimentation_sdk_create(&callbacks, &config, &sdk), EXPERIMENTATION_OK);
    CHECK_STR(
        host.transcript.text,
        "Command: InitExp {\"AcessToken\":\"to\\u0000k\",\"AppId\":\"app\",\"GUID\":\"\",\"ProductLanguage\":"
        "\"en-US\",\"clientDomain\":\"domain\",\"korvelUrl\":\"https://korvel\",\"passWord\":\"secret\","
        "\"productVersion\":\"1.2.3\",\"proxyUrl\":\"proxy\",\"userName\":\"user\"}\n");
    experimentation_sdk_destroy(sdk);
    CHECK_INT(host.releases, 1);
    fake_host_free(&host);
}
