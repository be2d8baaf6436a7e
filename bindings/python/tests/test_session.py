"""Whole sessions through the binding: what the host receives, line for line,
what is stored, and what a restart on the same folder brings back."""

import json

import experimentation
from conftest import RecordingHost, database_rows, simple_response

Error = experimentation.Error

INIT_EXP = (
    'Command: InitExp {"AcessToken":"token","AppId":"app","GUID":"guid",'
    '"ProductLanguage":"","clientDomain":"debugMode","korvelUrl":"debugMode",'
    '"passWord":"","productVersion":"","proxyUrl":"","userName":""}')


def test_session_runs_as_the_c_suite(folder):
    host = RecordingHost(folder, experimentation.FEATURE_PERSISTENCE
                         | experimentation.FEATURE_ENFORCE_COUNT_LIMITS)
    host.record_queries = True
    with experimentation.Sdk(host) as sdk:
        assert host.take() == [
            "GetFeatureFlags", "GetFeatureFlags", "GetAccessToken", INIT_EXP,
            "GetDatabaseDirectory", "GetFeatureFlags"]
        host.record_queries = False

        result = sdk.handle_response(
            simple_response("exp", "ctx", ',"PerSessionCount":1'))
        assert result is Error.SUCCESS
        assert host.take() == [
            "Log: Data read for SMIDexp", "Log: Data read from DB?false",
            "Log: New entry?true", "Log: Fresh config data added",
            "Log: New entry added to the database for the SMID",
            "Log: Processing SM_Init for the SMID",
            'Action: {"say":"hi exp"} | ']
        assert sdk.last_error() == ""

        assert sdk.report_event("exp", "go", "with") == Error.SUCCESS
        assert host.take() == [
            "Log: Internal Event reported for SMID: expIE: go",
            "Log: Processing event for reported event",
            'Action: {"say":"hi exp"} | with',
            'Action: {"say":"bye exp"} | with']
        assert sdk.set_context("ctx") == Error.SUCCESS
        assert host.take() == [
            "Log: Event triggered for SMID:exp", "Log: Processing SM_End",
            'Action: {"say":"bye exp"} | ']
        # "PerSessionCount" 1 is used up.
        assert sdk.is_valid_in_session("exp") is False
        counters = json.loads(sdk.describe("exp"))["counters"]
        assert counters["InSessionCount"] == 1
        assert [d["smid"] for d in json.loads(sdk.describe())] == ["exp"]

        # A refusal is the class's Failure, with the class's log line.
        assert sdk.handle_response("[1]") is Error.FAILURE
        assert host.take() == ["Log: Response data is not map type"]
        assert "experimentation_sdk_handle_response" in sdk.last_error()
        assert sdk.handle_response(None) is Error.FAILURE
        assert host.take() == ["Log: Data received from Korvel is empty"]
        assert sdk.invalidate("") is Error.FAILURE
        assert sdk.download_complete('{"localPath":"p"}') is Error.FAILURE
        assert sdk.download_complete(
            '{"href":"u","localPath":"p"}') is Error.SUCCESS
        assert host.take() == ["Log: Invalidating SMIDforever"]

        assert sdk.set_invalidate_experience(True) is Error.SUCCESS
        assert sdk.set_context("ctx") is Error.SUCCESS
        assert host.take() == [
            "Log: Not processing any event since the user has logged in/out "
            "during the sesssion"]
        assert sdk.set_invalidate_experience(False) is Error.SUCCESS
        assert sdk.invalidate("exp") is Error.SUCCESS
        assert sdk.list_response('{"exp":1}') is Error.SUCCESS
        assert sdk.save_user_data() is Error.SUCCESS
        assert sdk.save_user_data() is Error.SUCCESS
        in_session = "Log: Invalidating SMIDexpin the current session"
        assert host.take() == ["Log: Invalidating SMIDexpforever", in_session]
        assert sdk.invalidate_in_session("exp") is Error.SUCCESS
        assert host.take() == [in_session]
    assert sdk.closed
    assert host.take() == []  # destruction makes no host call
    assert database_rows(folder) == [("exp", 1, 1)]


def test_restart_on_one_folder_brings_back_what_was_stored(folder):
    flags = (experimentation.FEATURE_PERSISTENCE
             | experimentation.FEATURE_ENFORCE_COUNT_LIMITS)
    first = RecordingHost(folder, flags)
    with experimentation.Sdk(first) as sdk:
        sdk.handle_response(
            simple_response("kept", "k-ctx", ',"TotalSessionsCount":2'))
        sdk.handle_response(simple_response("gone", "g-ctx"))
        sdk.set_context("k-ctx")
        sdk.set_context("g-ctx")
        sdk.invalidate("gone")
        sdk.save_user_data()
    assert database_rows(folder) == [("kept", 1, 0), ("gone", 1, 1)]

    second = RecordingHost(folder, flags)
    with experimentation.Sdk(second) as sdk:
        lines = second.take()
        # Both stored experiences are replayed during construction.
        assert "Log: Data read from DB?true" in lines
        assert 'Action: {"say":"hi kept"} | ' in lines
        described = json.loads(sdk.describe("kept"))
        assert described["fromStore"] is True
        assert described["counters"]["ExpSessionCount"] == 1
        assert sdk.is_valid_in_session("kept") is True
        assert sdk.is_valid_in_session("gone") is False
        assert sdk.set_context("k-ctx") is Error.SUCCESS
        assert second.take() == [
            "Log: Event triggered for SMID:kept", "Log: Processing SM_End",
            'Action: {"say":"bye kept"} | ']
        # The total limit passed its test at the start of this session, so
        # the experience stays valid until the session ends.
        assert sdk.is_valid_in_session("kept") is True
        sdk.save_user_data()
    assert database_rows(folder) == [("kept", 2, 0), ("gone", 1, 1)]

    # "TotalSessionsCount" 2 is used up from the third session on.
    with experimentation.Sdk(RecordingHost(folder, flags)) as sdk:
        assert sdk.is_valid_in_session("kept") is False


def test_texts_cross_exactly_both_ways():
    host = RecordingHost()
    with experimentation.Sdk(host) as sdk:
        # A NUL inside a text that crosses with its length.
        assert sdk.invalidate_in_session("a\0b") is Error.SUCCESS
        assert json.loads(sdk.describe("a\0b"))["smid"] == "a\0b"
        other = json.loads(sdk.describe("a"))
        assert other["invalidation"]["inSession"] is False

        response = (
            '{"SM_ID":"\u00e9t\u00e9","SM_Version":1,"SM_Type":0,'
            '"AG":{"x":{"t":"\u65e5\u672c"}},"EventActionMap":{"go":["x"]}}')
        assert sdk.handle_response(response) is Error.SUCCESS
        host.take()
        # Bytes that are not UTF-8 go as surrogate escapes and come back so.
        not_utf8 = b"\xff\xfeok".decode("utf-8", "surrogateescape")
        smid = "\u00e9t\u00e9"
        assert sdk.report_event(smid, "go", not_utf8) is Error.SUCCESS
        assert host.take()[-1] == \
            f'Action: {{"t":"\u65e5\u672c"}} | {not_utf8}'
        assert sdk.report_event(smid, "go", b"\xff") is Error.SUCCESS
        assert host.take()[-1].endswith(" | \udcff")
