"""Host exceptions out of the Sdk calls unchanged, re-entry, and the
binding's own refusals."""

import ctypes

import pytest

import experimentation
from experimentation import _sdk
from conftest import RecordingHost, simple_response

Error = experimentation.Error


class HostError(Exception):
    """The host's own exception type, which must come out as it went in."""


# method raising -> the operation that makes the library call it
FAULTS = [
    ("send_extension_command", "create"),
    ("get_feature_flags", "create"),
    ("get_access_token", "create"),
    ("get_database_directory", "create"),
    ("log", "handle_response"),
    ("perform_action", "handle_response"),
    ("perform_action", "report_event"),
    ("log", "set_context"),
    ("send_extension_command", "list_response"),
]


@pytest.mark.parametrize("method, operation", FAULTS)
def test_host_exception_leaves_the_call_unchanged(method, operation):
    host = RecordingHost()
    raised = HostError(method)
    if operation == "create":
        host.raise_from[method] = raised
        with pytest.raises(HostError) as caught:
            experimentation.Sdk(host)
        assert caught.value is raised
        return

    flags = experimentation.FEATURE_CONTENT_CACHING
    host.flags = flags
    with experimentation.Sdk(host) as sdk:
        content = (',"AGE":["c"],"AG":{"hello":{"content":{"url":"u",'
                   '"manifest":"https://cdn/m.json","file":"https://cdn/f"}},'
                   '"bye":{}}')
        if operation != "handle_response":
            sdk.handle_response(simple_response("e", "c")[:-1] + content + "}")
        calls = {
            "handle_response": lambda: sdk.handle_response(
                simple_response("e", "c")),
            "report_event": lambda: sdk.report_event("e", "go"),
            "set_context": lambda: sdk.set_context("c"),
            "list_response": lambda: sdk.list_response("{}"),
        }
        host.raise_from[method] = raised
        with pytest.raises(HostError) as caught:
            calls[operation]()
        assert caught.value is raised
        assert caught.value.__traceback__ is not None
        # The object stays usable, and no exception is left over.
        host.raise_from.clear()
        assert sdk.handle_response(simple_response("f", "c")) is Error.SUCCESS
        assert sdk.is_valid_in_session("f") is True


def test_host_methods_that_answer_wrongly_raise_from_the_call():
    for answer, error in [(lambda: None, TypeError),
                          (lambda: 2**40, OverflowError),
                          (lambda: "1", TypeError)]:
        host = RecordingHost()
        host.get_feature_flags = answer
        with pytest.raises(error):
            experimentation.Sdk(host)
    host = RecordingHost()
    host.get_access_token = lambda: 7
    with pytest.raises(TypeError):
        experimentation.Sdk(host)


def test_a_create_that_fails_without_a_host_exception_says_why(monkeypatch):
    # A callback that fails and leaves no exception of the host's behind:
    # only the library can tell which one it was, and how.
    monkeypatch.setattr(_sdk._Session, "guard",
                        lambda session, operation: lambda *arguments: 7)
    with pytest.raises(RuntimeError) as caught:
        experimentation.Sdk(RecordingHost())
    assert str(caught.value) == ("the host's get_feature_flags callback "
                                 "returned 7 during construction")


def test_calls_from_inside_a_host_call_are_refused_but_describe():
    host = RecordingHost()
    seen = []
    with experimentation.Sdk(host) as sdk:
        def reenter(method):
            if method != "perform_action":
                return
            host.hook = None
            seen.append(sdk.set_context("c"))
            seen.append(sdk.is_valid_in_session("e"))
            seen.append(sdk.save_user_data())
            seen.append(sdk.describe()[0])
        host.hook = reenter
        assert sdk.handle_response(simple_response("e", "c")) is Error.SUCCESS
        assert seen == [Error.FAILURE, False, Error.FAILURE, "["]
        assert "Log: Call refused, made from inside a host call: SetContext" \
            in host.take()


def test_an_exception_from_a_host_call_inside_a_refused_call_comes_out_there():
    host = RecordingHost()
    inner = HostError("inner")
    caught = []
    with experimentation.Sdk(host) as sdk:
        def reenter(method):
            if method == "perform_action":
                host.hook = None
                host.raise_from["log"] = inner
                try:
                    sdk.set_context("c")  # refused: its log line raises
                except HostError as error:
                    caught.append(error)
                host.raise_from.clear()
        host.hook = reenter
        # The outer call is not disturbed by what the inner one raised.
        assert sdk.handle_response(simple_response("e", "c")) is Error.SUCCESS
    assert caught == [inner]


def test_close_from_inside_a_host_call_takes_effect_when_the_call_returns():
    host = RecordingHost()
    sdk = experimentation.Sdk(host)
    host.hook = lambda method: sdk.close() if method == "perform_action" \
        else None
    assert sdk.handle_response(simple_response("e", "c")) is Error.SUCCESS
    assert sdk.closed and sdk._released


def test_the_binding_refuses_what_cannot_cross():
    host = RecordingHost()
    sdk = experimentation.Sdk(host)
    with pytest.raises(ValueError, match="NUL"):
        sdk.handle_response('{"SM_ID":"a\0"}')
    with pytest.raises(TypeError):
        sdk.set_context(3)
    with pytest.raises(UnicodeEncodeError):
        sdk.set_context("\ud800")  # a lone surrogate that escapes no byte
    assert host.take()[-1].startswith("Command: InitExp")  # nothing crossed
    sdk.close()
    sdk.close()
    assert sdk._released
    with pytest.raises(ValueError, match="closed"):
        sdk.set_context("c")
    with pytest.raises(ValueError, match="closed"):
        sdk.describe()

    host = RecordingHost()
    host.guid = "g\0"
    with pytest.raises(ValueError, match="guid"):
        experimentation.Sdk(host)
    with pytest.raises(TypeError):
        experimentation.Sdk(None)


@pytest.mark.parametrize("status, expected", [
    (0, Error.SUCCESS), (1, Error.FAILURE), (-4, Error.FAILURE),
    (-3, MemoryError), (-5, RuntimeError), (-1, RuntimeError),
])
def test_statuses_map_to_results_and_exceptions(status, expected):
    sdk = experimentation.Sdk(RecordingHost())
    function = ctypes.CFUNCTYPE(ctypes.c_int32, ctypes.c_void_p)(
        lambda handle: status)
    if isinstance(expected, Error):
        assert sdk._run(function) is expected
    else:
        # The reason is the library's last error for the handle.
        sdk.invalidate("")
        with pytest.raises(expected, match="experimentation_sdk_invalidate"):
            sdk._run(function)
    sdk.close()
    assert _sdk._OK == 0


def test_a_second_threads_call_neither_takes_nor_clears_the_first_ones_exception():
    # The host exception of a call in progress is held for the thread that
    # made the call: another thread's call (which the library refuses) may
    # start and end while it is held.
    import threading
    host = RecordingHost()
    with experimentation.Sdk(host) as sdk:
        inside, proceed = threading.Event(), threading.Event()
        outcome = {}

        def in_library():
            inside.set()
            proceed.wait(timeout=30)
            return 0

        def second_thread():
            try:
                outcome["status"] = sdk._call(in_library)
            except BaseException as exception:
                outcome["raised"] = exception

        thread = threading.Thread(target=second_thread)
        thread.start()
        assert inside.wait(timeout=30)
        raised = HostError("first thread's")

        def failing():
            raise raised

        # The first thread's host method raises while the second is inside.
        assert sdk._session.guard(failing)() == 1
        proceed.set()
        thread.join()
        assert outcome == {"status": 0}
        assert _sdk._pending.exception is raised
        _sdk._pending.exception = None
