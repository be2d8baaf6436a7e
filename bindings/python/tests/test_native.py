"""What makes the binding read like Python's own libraries: the feature bits
of the C header, release without a garbage collection, a warning for a
misspelled host method, and Ctrl-C during a library call."""

import ctypes
import gc
import os
import re
import signal
import sys
import threading
import time
import warnings

import pytest

import experimentation
from conftest import RecordingHost, simple_response

Error = experimentation.Error


def test_the_feature_bits_are_the_c_headers():
    header = os.environ["EXPERIMENTATION_C_HEADER"]
    with open(header, encoding="utf-8") as text:
        defined = dict(re.findall(
            r"#define EXPERIMENTATION_(FEATURE_\w+) (\d+)", text.read()))
    assert defined, header
    assert {name: getattr(experimentation, name) for name in defined} == \
        {name: int(value) for name, value in defined.items()}


def test_an_sdk_out_of_scope_is_released_without_a_collection(folder):
    host = RecordingHost(folder, experimentation.FEATURE_PERSISTENCE)
    gc.disable()
    try:
        sdk = experimentation.Sdk(host)
        session = sdk._session
        assert sdk.handle_response(simple_response("e", "c")) is Error.SUCCESS
        del sdk
        # The library released the host: the database is closed.
        assert session.released
    finally:
        gc.enable()


def test_an_sdk_that_its_host_holds_is_destroyed_at_a_collection():
    # Sdk -> session -> host -> Sdk: only the garbage collector frees it,
    # and only if its finalizer does not hold the session.
    host = RecordingHost()
    host.sdk = experimentation.Sdk(host)
    finalizer = host.sdk._finalizer
    del host
    gc.collect()
    assert not finalizer.alive


def test_a_host_method_that_looks_like_one_but_is_not_is_a_warning():
    for name in ("perform_actions", "getFeatureFlags", "get_featureflags",
                 "Log"):
        with pytest.warns(experimentation.HostMethodWarning,
                          match=f"{name} looks like the host method"):
            type("Misspelled", (experimentation.Host,),
                 {name: lambda self, *arguments: None})
    with warnings.catch_warnings():
        warnings.simplefilter("error")

        class Fine(RecordingHost):
            def perform_action(self, action, text):
                pass

            def helper(self):
                pass

            def _private_perform_actions(self):
                pass


class InterruptAfter(RecordingHost):
    """Sends SIGINT, from another thread, just after the given host call
    returns: while the library runs C code, as a Ctrl-C does. The thread is
    started beforehand and woken by the host call; it sends the signal only
    while that same library call is in progress, and gives up once stop()."""

    def __init__(self, line, **keywords):
        super().__init__(**keywords)
        self.line = line
        self.call = None
        self.seen = threading.Event()
        self.stopped = threading.Event()
        self.thread = threading.Thread(target=self._interrupt_once, daemon=True)
        self.thread.start()

    def log(self, line):
        super().log(line)
        self._interrupt_if(line)

    def perform_action(self, action, text):
        super().perform_action(action, text)
        self._interrupt_if(action)

    def stop(self):
        self.stopped.set()
        self.seen.set()
        self.thread.join()

    def _interrupt_if(self, seen):
        if seen != self.line:
            return
        self.line = None
        frame = sys._getframe()
        while frame.f_code.co_name != "_call":
            frame = frame.f_back
        self.call = frame
        self.seen.set()

    def _interrupt_once(self):
        main = threading.main_thread().ident
        self.seen.wait()
        # The main thread gives the interpreter up only when this callback
        # has returned into the library (the switch interval is long): its
        # innermost Python frame is then the binding's call of the C function.
        while not self.stopped.is_set():
            if sys._current_frames()[main] is self.call:
                os.kill(os.getpid(), signal.SIGINT)
                return
            time.sleep(0)


@pytest.fixture
def no_thread_switch():
    interval = sys.getswitchinterval()
    sys.setswitchinterval(60)
    yield
    sys.setswitchinterval(interval)


@pytest.mark.skipif(threading.current_thread() is not threading.main_thread()
                    or sys.platform == "win32",
                    reason="signals reach the main thread only")
def test_ctrl_c_during_a_call_is_a_host_exception_at_the_next_callback(
        no_thread_switch, capfd):
    # The signal lands while the library runs; which callback comes next
    # depends on when the other thread gets the interpreter, so the session
    # is repeated until one lands before the last callback.
    plain = RecordingHost()
    with experimentation.Sdk(plain) as sdk:
        plain.take()
        sdk.handle_response(simple_response("e", "c"))
        complete = plain.take()
    for attempt in range(200):
        host = InterruptAfter("Data read for SMIDe")
        with experimentation.Sdk(host) as sdk:
            host.take()
            try:
                sdk.handle_response(simple_response("e", "c"))
                interrupted = False
            except KeyboardInterrupt:
                interrupted = True
            host.stop()
            lines = host.take()
            assert "Exception ignored" not in capfd.readouterr().err
            # The object stays usable, and no interrupt is left over.
            assert sdk.handle_response(simple_response("f", "c")) \
                is Error.SUCCESS
        if not interrupted:
            continue  # the other thread came after the call: try again
        assert lines[0] == "Log: Data read for SMIDe"
        if len(lines) < len(complete):
            # The callback that got the interrupt failed before its host
            # method ran, as for a host exception there: its line and the
            # rest are missing.
            assert lines == complete[:len(lines)]
            return
    pytest.fail("the interrupt never came before the last callback")


@pytest.mark.skipif(threading.current_thread() is not threading.main_thread()
                    or sys.platform == "win32",
                    reason="signals reach the main thread only")
def test_ctrl_c_while_the_library_runs_after_its_last_callback_comes_out_then():
    host = RecordingHost()
    raise_signal = getattr(ctypes.CDLL(None), "raise")
    with experimentation.Sdk(host) as sdk:
        # A C function that raises SIGINT stands for the library's own code.
        with pytest.raises(KeyboardInterrupt):
            sdk._call(raise_signal, signal.SIGINT)
        assert signal.getsignal(signal.SIGINT) is signal.default_int_handler


def test_ctrl_c_inside_a_host_method_interrupts_it_there():
    host = RecordingHost()
    with experimentation.Sdk(host) as sdk:
        host.take()
        host.hook = lambda method: os.kill(os.getpid(), signal.SIGINT) \
            if method == "log" else None
        with pytest.raises(KeyboardInterrupt):
            sdk.handle_response(simple_response("e", "c"))
        assert host.take() == ["Log: Data read for SMIDe"]
