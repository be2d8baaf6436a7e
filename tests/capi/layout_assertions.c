/* The layout of the C interface's structs on the 64-bit targets that hosts build for (x86_64 MSVC,
   MinGW and Linux): the same offsets and sizes on all of them, fixed for good, since a host compiled
   against one version hands its struct to every later library. Compiled with -fsyntax-only for each
   target, as C89, C99 and C++98. */
#include <stddef.h>

#include "experimentation/experimentation.h"

/* A static assertion that C89 and C++98 accept: an array of negative size fails to compile. */
#define LAYOUT_CHECK(name, condition) typedef char layout_check_##name[(condition) ? 1 : -1]

LAYOUT_CHECK(host_struct_size, offsetof(experimentation_host, struct_size) == 0);
LAYOUT_CHECK(host_user_data, offsetof(experimentation_host, user_data) == 8);
LAYOUT_CHECK(host_send_extension_command, offsetof(experimentation_host, send_extension_command) == 16);
LAYOUT_CHECK(host_get_database_directory, offsetof(experimentation_host, get_database_directory) == 24);
LAYOUT_CHECK(host_perform_action, offsetof(experimentation_host, perform_action) == 32);
LAYOUT_CHECK(host_log, offsetof(experimentation_host, log) == 40);
LAYOUT_CHECK(host_get_access_token, offsetof(experimentation_host, get_access_token) == 48);
LAYOUT_CHECK(host_get_feature_flags, offsetof(experimentation_host, get_feature_flags) == 56);
LAYOUT_CHECK(host_release, offsetof(experimentation_host, release) == 64);
LAYOUT_CHECK(host_size, sizeof(experimentation_host) == 72);

LAYOUT_CHECK(config_struct_size, offsetof(experimentation_host_config, struct_size) == 0);
LAYOUT_CHECK(config_guid, offsetof(experimentation_host_config, guid) == 8);
LAYOUT_CHECK(config_app_id, offsetof(experimentation_host_config, app_id) == 16);
LAYOUT_CHECK(config_client_domain, offsetof(experimentation_host_config, client_domain) == 24);
LAYOUT_CHECK(config_korvel_url, offsetof(experimentation_host_config, korvel_url) == 32);
LAYOUT_CHECK(config_proxy_url, offsetof(experimentation_host_config, proxy_url) == 40);
LAYOUT_CHECK(config_user_name, offsetof(experimentation_host_config, user_name) == 48);
LAYOUT_CHECK(config_pass_word, offsetof(experimentation_host_config, pass_word) == 56);
LAYOUT_CHECK(config_product_language, offsetof(experimentation_host_config, product_language) == 64);
LAYOUT_CHECK(config_product_version, offsetof(experimentation_host_config, product_version) == 72);
LAYOUT_CHECK(config_database_name_suffix, offsetof(experimentation_host_config, database_name_suffix) == 80);
LAYOUT_CHECK(config_size, sizeof(experimentation_host_config) == 88);

/* The scalar types the signatures use. */
LAYOUT_CHECK(status_size, sizeof(experimentation_status) == 4);
LAYOUT_CHECK(length_size, sizeof(size_t) == 8);
