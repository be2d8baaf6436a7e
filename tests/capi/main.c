/* The C suite of the C interface: runs every case, or those whose name contains the argument. */
#include <stdio.h>
#include <string.h>

#include "check.h"

void session_runs_as_the_class_does(void);
void texts_with_nul_cross_exactly(void);
void null_arguments_are_refused_and_change_nothing(void);
void versions_and_text_answers(void);
void refused_hosts_are_released_once_and_never_called(void);
void struct_versions_are_accepted(void);
void configuration_and_text_answers_reach_the_class(void);
void reentry_is_refused_and_changes_nothing(void);
void destroy_from_a_callback_waits_for_the_operation(void);
void a_failing_callback_stops_the_operation_and_the_retried_session_ends_as_an_undisturbed_one(void);
void every_status_has_a_text(void);
void create_errors_belong_to_their_thread(void);

#define CASE(name) \
    { #name, name }
static const check_case cases[] = {
    CASE(session_runs_as_the_class_does),
    CASE(texts_with_nul_cross_exactly),
    CASE(null_arguments_are_refused_and_change_nothing),
    CASE(versions_and_text_answers),
    CASE(refused_hosts_are_released_once_and_never_called),
    CASE(struct_versions_are_accepted),
    CASE(configuration_and_text_answers_reach_the_class),
    CASE(reentry_is_refused_and_changes_nothing),
    CASE(destroy_from_a_callback_waits_for_the_operation),
    CASE(a_failing_callback_stops_the_operation_and_the_retried_session_ends_as_an_undisturbed_one),
    CASE(every_status_has_a_text),
    CASE(create_errors_belong_to_their_thread),
};

int main(int argc, char** argv) {
    int passed = 0, failed = 0;
    size_t i;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const int before = check_failures;
        if (argc > 1 && strstr(cases[i].name, argv[1]) == NULL) continue;
        cases[i].run();
        if (check_failures == before) {
            ++passed;
            printf("[ OK ] %s\n", cases[i].name);
        } else {
            ++failed;
            printf("[FAIL] %s\n", cases[i].name);
        }
    }
    printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 && passed > 0 ? 0 : 1;
}
