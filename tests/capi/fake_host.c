#include "fake_host.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"

void buffer_append(text_buffer* buffer, const char* bytes, size_t length) {
    if (buffer->length + length + 1 > buffer->capacity) {
        size_t capacity = buffer->capacity ? buffer->capacity : 256;
        while (capacity < buffer->length + length + 1)
            capacity *= 2;
        buffer->text = (char*)realloc(buffer->text, capacity);
        if (buffer->text == NULL) abort();
        buffer->capacity = capacity;
    }
    if (length > 0) memcpy(buffer->text + buffer->length, bytes, length);
    buffer->length += length;
    buffer->text[buffer->length] = '\0';
}

void buffer_append_text(text_buffer* buffer, const char* text) {
    buffer_append(buffer, text, strlen(text));
}

char* buffer_take(text_buffer* buffer) {
    char* text = buffer->text;
    if (text == NULL) {
        text = (char*)malloc(1);
        if (text == NULL) abort();
        text[0] = '\0';
    }
    buffer->text = NULL;
    buffer->length = buffer->capacity = 0;
    return text;
}

void buffer_free(text_buffer* buffer) {
    free(buffer_take(buffer));
}

/* Counts the call, runs the hook, and answers with the injected failure when this is the one. */
static int32_t answer(fake_host* host, const char* callback) {
    int32_t result = 0;
    if (host->calls == host->fail_at) {
        result = host->fail_result;
        ++host->failed;
    }
    ++host->calls;
    if (host->hook != NULL) host->hook(host, callback);
    return result;
}

static int32_t EXPERIMENTATION_CALL send_extension_command(void* user_data, const char* extension_id,
                                                           const char* command, const char* payload) {
    fake_host* host = (fake_host*)user_data;
    if (strcmp(extension_id, "com.zentu.experimentation.extension") != 0) ++host->foreign_extension_ids;
    buffer_append_text(&host->transcript, "Command: ");
    buffer_append_text(&host->transcript, command);
    buffer_append_text(&host->transcript, " ");
    buffer_append_text(&host->transcript, payload);
    buffer_append_text(&host->transcript, "\n");
    return answer(host, "send_extension_command");
}

static int32_t EXPERIMENTATION_CALL get_database_directory(void* user_data, experimentation_text* out) {
    fake_host* host = (fake_host*)user_data;
    if (host->record_queries) buffer_append_text(&host->transcript, "GetDatabaseDirectory\n");
    CHECK_INT(experimentation_text_set(out, host->directory, EXPERIMENTATION_NUL_TERMINATED),
              EXPERIMENTATION_OK);
    return answer(host, "get_database_directory");
}

static int32_t EXPERIMENTATION_CALL perform_action(void* user_data, const char* action, size_t action_length,
                                                   const char* text, size_t text_length) {
    fake_host* host = (fake_host*)user_data;
    buffer_append_text(&host->transcript, "Action: ");
    buffer_append(&host->transcript, action, action_length);
    buffer_append_text(&host->transcript, " | ");
    buffer_append(&host->transcript, text, text_length);
    buffer_append_text(&host->transcript, "\n");
    return answer(host, "perform_action");
}

static int32_t EXPERIMENTATION_CALL log_line(void* user_data, const char* line, size_t length) {
    fake_host* host = (fake_host*)user_data;
    buffer_append_text(&host->transcript, "Log: ");
    buffer_append(&host->transcript, line, length);
    buffer_append_text(&host->transcript, "\n");
    return answer(host, "log");
}

static int32_t EXPERIMENTATION_CALL get_access_token(void* user_data, experimentation_text* out) {
    fake_host* host = (fake_host*)user_data;
    if (host->record_queries) buffer_append_text(&host->transcript, "GetAccessToken\n");
    CHECK_INT(experimentation_text_set(out, host->access_token, EXPERIMENTATION_NUL_TERMINATED),
              EXPERIMENTATION_OK);
    return answer(host, "get_access_token");
}

static int32_t EXPERIMENTATION_CALL get_feature_flags(void* user_data, int32_t* flags) {
    fake_host* host = (fake_host*)user_data;
    if (host->record_queries) buffer_append_text(&host->transcript, "GetFeatureFlags\n");
    *flags = host->flags;
    return answer(host, "get_feature_flags");
}

static void EXPERIMENTATION_CALL release(void* user_data) {
    ++((fake_host*)user_data)->releases;
}

void fake_host_init(fake_host* host, const char* directory) {
    memset(host, 0, sizeof *host);
    host->fail_at = -1;
    host->fail_result = 1;
    host->access_token = "token";
    if (directory != NULL) {
        if (strlen(directory) >= sizeof host->directory) abort();
        strcpy(host->directory, directory);
    }
}

void fake_host_free(fake_host* host) {
    buffer_free(&host->transcript);
}

experimentation_host fake_host_callbacks(fake_host* host) {
    experimentation_host callbacks;
    memset(&callbacks, 0, sizeof callbacks);
    callbacks.struct_size = sizeof callbacks;
    callbacks.user_data = host;
    callbacks.send_extension_command = send_extension_command;
    callbacks.get_database_directory = get_database_directory;
    callbacks.perform_action = perform_action;
    callbacks.log = log_line;
    callbacks.get_access_token = get_access_token;
    callbacks.get_feature_flags = get_feature_flags;
    callbacks.release = release;
    return callbacks;
}

experimentation_host_config fake_host_config(void) {
    experimentation_host_config config;
    memset(&config, 0, sizeof config);
    config.struct_size = sizeof config;
    config.guid = "guid";
    config.app_id = "app";
    config.database_name_suffix = "suffix";
    return config;
}

experimentation_sdk* fake_host_start(fake_host* host) {
    experimentation_host callbacks = fake_host_callbacks(host);
    experimentation_host_config config = fake_host_config();
    experimentation_sdk* sdk = NULL;
    CHECK_INT(experimentation_sdk_create(&callbacks, &config, &sdk), EXPERIMENTATION_OK);
    CHECK(sdk != NULL);
    return sdk;
}
