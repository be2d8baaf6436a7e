/* The layout of the C interface's structs on the targets that hosts build for: the 64-bit ones
   (x86_64 MSVC, MinGW and Linux, aarch64 Linux) and the 32-bit ones (x86 MSVC and MinGW). On each,
   every member takes one pointer-sized word, struct_size's uint32_t padded to it on 64 bits: the same
   offsets and sizes on all targets of one word size, fixed for good, since a host compiled against
   one version hands its struct to every later library. Compiled with -fsyntax-only for each target,
   as C89, C99 and C++98. */
#include <stddef.h>

#include "experimentation/experimentation.h"

/* A static assertion that C89 and C++98 accept: an array of negative size fails to compile. */
#define LAYOUT_CHECK(name, condition) typedef char layout_check_##name[(condition) ? 1 : -1]

/* The word of the target, named here rather than taken from sizeof(void*), so that a target whose
   pointers differ from what it is listed with fails too. */
#if defined(_WIN64) || defined(__x86_64__) || defined(__aarch64__)
#define LAYOUT_WORD 8
#elif defined(_M_IX86) || defined(__i386__)
#define LAYOUT_WORD 4
#else
#error "a target whose layout is not recorded here"
#endif
LAYOUT_CHECK(pointer_size, sizeof(void*) == LAYOUT_WORD);

LAYOUT_CHECK(host_struct_size, offsetof(experimentation_host, struct_size) == 0);
LAYOUT_CHECK(host_user_data, offsetof(experimentation_host, user_data) == LAYOUT_WORD);
LAYOUT_CHECK(host_send_extension_command,
             offsetof(experimentation_host, send_extension_command) == 2 * LAYOUT_WORD);
LAYOUT_CHECK(host_get_database_directory,
             offsetof(experimentation_host, get_database_directory) == 3 * LAYOUT_WORD);
LAYOUT_CHECK(host_perform_action, offsetof(experimentation_host, perform_action) == 4 * LAYOUT_WORD);
LAYOUT_CHECK(host_log, offsetof(experimentation_host, log) == 5 * LAYOUT_WORD);
LAYOUT_CHECK(host_get_access_token, offsetof(experimentation_host, get_access_token) == 6 * LAYOUT_WORD);
LAYOUT_CHECK(host_get_feature_flags, offsetof(experimentation_host, get_feature_flags) == 7 * LAYOUT_WORD);
LAYOUT_CHECK(host_release, offsetof(experimentation_host, release) == 8 * LAYOUT_WORD);
LAYOUT_CHECK(host_size, sizeof(experimentation_host) == 9 * LAYOUT_WORD);

LAYOUT_CHECK(config_struct_size, offsetof(experimentation_host_config, struct_size) == 0);
LAYOUT_CHECK(config_guid, offsetof(experimentation_host_config, guid) == LAYOUT_WORD);
LAYOUT_CHECK(config_app_id, offsetof(experimentation_host_config, app_id) == 2 * LAYOUT_WORD);
LAYOUT_CHECK(config_client_domain, offsetof(experimentation_host_config, client_domain) == 3 * LAYOUT_WORD);
LAYOUT_CHECK(config_korvel_url, offsetof(experimentation_host_config, korvel_url) == 4 * LAYOUT_WORD);
LAYOUT_CHECK(config_proxy_url, offsetof(experimentation_host_config, proxy_url) == 5 * LAYOUT_WORD);
LAYOUT_CHECK(config_user_name, offsetof(experimentation_host_config, user_name) == 6 * LAYOUT_WORD);
LAYOUT_CHECK(config_pass_word, offsetof(experimentation_host_config, pass_word) == 7 * LAYOUT_WORD);
LAYOUT_CHECK(config_product_language,
             offsetof(experimentation_host_config, product_language) == 8 * LAYOUT_WORD);
LAYOUT_CHECK(config_product_version,
             offsetof(experimentation_host_config, product_version) == 9 * LAYOUT_WORD);
LAYOUT_CHECK(config_database_name_suffix,
             offsetof(experimentation_host_config, database_name_suffix) == 10 * LAYOUT_WORD);
LAYOUT_CHECK(config_size, sizeof(experimentation_host_config) == 11 * LAYOUT_WORD);

/* The scalar types the signatures use. */
LAYOUT_CHECK(status_size, sizeof(experimentation_status) == 4);
LAYOUT_CHECK(length_size, sizeof(size_t) == LAYOUT_WORD);
