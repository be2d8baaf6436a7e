/* Experience responses for the C suite, built the way the C++ suites' SimpleResponse builds them. */
#ifndef EXPERIMENTATION_TESTS_CAPI_RESPONSES_H
#define EXPERIMENTATION_TESTS_CAPI_RESPONSES_H

#include <stdio.h>

/* An experience whose one-context machine ends on context, with the action "hello" for "sm_init" and
   "bye" for "sm_end", and the event "go" delivering both; extra is appended to the object's members. */
#define SIMPLE_RESPONSE_FORMAT                                                                           \
    "{\"SM_ID\":\"%s\",\"SM_Version\":1,\"SM_Type\":0,\"AGE\":[\"%s\"],\"AG\":{\"hello\":{\"say\":\"hi " \
    "%s\"},"                                                                                             \
    "\"bye\":{\"say\":\"bye %s\"}},\"EventActionMap\":{\"sm_init\":[\"hello\"],\"sm_end\":[\"bye\"],"    \
    "\"go\":[\"hello\",\"bye\"]}%s}"
#define SIMPLE_RESPONSE(buffer, smid, context, extra) \
    snprintf(buffer, sizeof buffer, SIMPLE_RESPONSE_FORMAT, smid, context, smid, smid, extra)

#endif
