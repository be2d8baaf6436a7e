"""The SDK object over the C interface."""

import ctypes
import enum
import threading
import weakref
from types import TracebackType
from typing import Any, Callable, Optional, Tuple, Type, Union

from . import _interrupts, _library
from ._host import Host

# What an argument text may be: a str (surrogate escapes stand for bytes that
# are not UTF-8) or the bytes themselves.
Argument = Union[str, bytes, bytearray]

_OK = 0
_FAILURE = 1
_E_NO_MEMORY = -3
_E_BUSY = -4


class Error(enum.IntEnum):
    """The result of every operation but is_valid_in_session and describe."""

    SUCCESS = 0
    FAILURE = 1


def _to_bytes(text: object, what: str) -> bytes:
    """A text argument as the bytes that cross: UTF-8, surrogate escapes
    turned back into the bytes they stand for; bytes are taken as they are."""
    if isinstance(text, (bytes, bytearray)):
        return bytes(text)
    if not isinstance(text, str):
        raise TypeError(f"{what} must be a str, not {type(text).__name__}")
    return text.encode("utf-8", "surrogateescape")


def _to_terminated(text: Optional[Argument], what: str) -> Optional[bytes]:
    """A text that crosses NUL-terminated: None stays None (the library's
    absent text), and a NUL inside it is refused rather than cut there."""
    if text is None:
        return None
    data = _to_bytes(text, what)
    if b"\0" in data:
        raise ValueError(f"{what} holds a NUL character")
    return data


def _to_str(data: bytes) -> str:
    return data.decode("utf-8", "surrogateescape")


def _read(pointer: Optional[int], length: int) -> str:
    if not length or pointer is None:
        return ""
    return _to_str(ctypes.string_at(pointer, length))


class _Pending(threading.local):
    """The exception a host method raised during the calling thread's call in
    progress. Callbacks run on the thread of the call that makes them, so the
    slot is the thread's: a call from a second thread, which the library
    refuses, cannot take or clear the first one's."""

    exception: Optional[BaseException] = None


_pending = _Pending()


class _Session:
    """What the callbacks need: the host and the library. The Sdk owns it; nothing in it
    points back at the Sdk, so that an Sdk that goes out of scope is released
    at once (by its finalizer), not at the next garbage collection."""

    def __init__(self, lib: Any, host: Host) -> None:
        self.lib = lib
        self.host = host
        self.released = False
        # The library keeps these function pointers until it releases the
        # host: they live as long as the session does.
        self.callbacks = self._make_callbacks()

    def guard(self, operation: Callable[..., None]) -> Callable[..., int]:
        """Runs a host method for a callback: 0 when it returns, 1 when it
        raises, with the exception held for the Sdk call to re-raise. A Ctrl-C
        that came while the library ran is handed over first, so that it is
        raised here, as the host method's own exception would be."""
        def callback(*arguments: Any) -> int:
            try:
                outer = _interrupts.enter_host()
                try:
                    operation(*arguments)
                finally:
                    _interrupts.leave_host(outer)
                return 0
            except BaseException as exception:  # re-raised by Sdk._call
                if _pending.exception is None:
                    _pending.exception = exception
                return 1
        return callback

    def answer(self, out: Optional[int], text: object, what: str) -> None:
        data = _to_bytes(text, what)
        if self.lib.experimentation_text_set(out, data, len(data)) != _OK:
            raise MemoryError(f"the library could not take {what}")

    def _make_callbacks(self) -> Tuple[Any, ...]:
        host = self.host

        def send_extension_command(_: Any, extension_id: bytes,
                                   command: bytes, payload: bytes) -> None:
            host.send_extension_command(_to_str(extension_id),
                                        _to_str(command), _to_str(payload))

        def get_database_directory(_: Any, out: Optional[int]) -> None:
            self.answer(out, host.get_database_directory(),
                        "the database directory")

        def perform_action(_: Any, action: Optional[int], action_length: int,
                           text: Optional[int], text_length: int) -> None:
            host.perform_action(_read(action, action_length),
                                _read(text, text_length))

        def log(_: Any, line: Optional[int], length: int) -> None:
            host.log(_read(line, length))

        def get_access_token(_: Any, out: Optional[int]) -> None:
            self.answer(out, host.get_access_token(), "the access token")

        def get_feature_flags(_: Any, flags: Any) -> None:
            value = host.get_feature_flags()
            if not isinstance(value, int):
                raise TypeError("get_feature_flags must return an int, not "
                                f"{type(value).__name__}")
            if not -2**31 <= value < 2**31:
                raise OverflowError(
                    f"feature flags {value} do not fit in 32 bits")
            flags[0] = value

        def release(_: Any) -> None:
            self.released = True

        return (
            _library.SendExtensionCommand(self.guard(send_extension_command)),
            _library.TextAnswer(self.guard(get_database_directory)),
            _library.PerformAction(self.guard(perform_action)),
            _library.Log(self.guard(log)),
            _library.TextAnswer(self.guard(get_access_token)),
            _library.FeatureFlags(self.guard(get_feature_flags)),
            _library.Release(release),
        )


def _destroy(lib: Any, handle: ctypes.c_void_p) -> None:
    lib.experimentation_sdk_destroy(handle)


class Sdk:
    """The experimentation SDK for one host, as the C++ class
    ExperimentationSDK.

    Creating it sends "InitExp" and, with FEATURE_PERSISTENCE, loads the
    stored experiences before it returns. One object is used by one thread at
    a time; separate objects are independent. A call made from inside one of
    this SDK's own host calls is refused with Error.FAILURE (False for
    is_valid_in_session) and changes nothing, but describe is allowed there.
    An exception raised by the host comes out of the call unchanged, and so
    does a KeyboardInterrupt that came while the library ran the call; the
    library running out of memory is MemoryError, and anything else the
    library reports a RuntimeError with its reason. close() (or leaving the
    with block, or the object going out of scope) saves nothing by itself:
    call save_user_data() first, as a C++ host does.
    """

    def __init__(self, host: Host) -> None:
        if host is None:
            raise TypeError("Sdk(host) needs a host, not None")
        self._lib = _library.library()
        self._session = _Session(self._lib, host)
        self._handle: Optional[ctypes.c_void_p] = None
        self._finalizer: Optional[weakref.finalize] = None
        self._host_struct = _library.HostStruct(
            ctypes.sizeof(_library.HostStruct), None,
            *self._session.callbacks)

        texts = []
        for name in _library.CONFIG_MEMBERS:
            texts.append(_to_terminated(getattr(host, name, ""), name))
        config = _library.ConfigStruct(ctypes.sizeof(_library.ConfigStruct),
                                       *texts)
        handle = ctypes.c_void_p()
        result = self._call(self._lib.experimentation_sdk_create,
                            ctypes.byref(self._host_struct),
                            ctypes.byref(config), ctypes.byref(handle))
        if result != _OK:
            # The library has released the host already; only the reason is
            # left to report, kept for this thread until its next create.
            reason = _to_str(self._lib.experimentation_last_create_error())
            self._raise(result, reason or "experimentation_sdk_create failed")
        self._handle = handle
        # A forgotten close() still closes the database, when the object goes
        # out of scope. The finalizer holds the library and the handle only:
        # the session holds the host, which may hold this Sdk, and a finalizer
        # that held it would keep the Sdk alive for ever. The session and its
        # callbacks are still there when the finalizer runs, since an object's
        # finalizers run before its attributes are cleared.
        self._finalizer = weakref.finalize(self, _destroy, self._lib, handle)
        self._finalizer.atexit = False

    @property
    def _released(self) -> bool:
        return self._session.released

    # -- calls into the library ----------------------------------------------

    def _call(self, function: Callable[..., int], *arguments: Any) -> int:
        """Calls the library and re-raises an exception that a host method
        raised meanwhile, whatever the status: a call made from inside a
        callback restores the outer call's pending exception."""
        outer, _pending.exception = _pending.exception, None
        try:
            with _interrupts.deferred():
                result = function(*arguments)
        finally:
            raised, _pending.exception = _pending.exception, outer
        if raised is not None:
            raise raised
        return result

    def _raise(self, result: int, reason: str) -> None:
        if result == _E_NO_MEMORY:
            raise MemoryError(reason)
        raise RuntimeError(reason)

    def _run(self, function: Callable[..., int], *arguments: Any) -> Error:
        """An operation on the open SDK, its status as an Error."""
        result = self._call(function, self._open(), *arguments)
        if result == _OK:
            return Error.SUCCESS
        if result in (_FAILURE, _E_BUSY):
            return Error.FAILURE
        self._raise(result, self.last_error())
        return Error.FAILURE  # not reached

    def _open(self) -> ctypes.c_void_p:
        if self._handle is None:
            raise ValueError("the SDK is closed")
        return self._handle

    def last_error(self) -> str:
        """Why the last call did not succeed ("" after a success)."""
        if self._handle is None:
            return ""
        reason: bytes = self._lib.experimentation_sdk_last_error(
            self._handle)
        return _to_str(reason)

    def handle_response(self, text: Optional[Argument],
                        from_store: bool = False) -> Error:
        return self._run(self._lib.experimentation_sdk_handle_response,
                         _to_terminated(text, "the response"),
                         1 if from_store else 0)

    def set_context(self, context: Argument) -> Error:
        data = _to_bytes(context, "the context")
        return self._run(self._lib.experimentation_sdk_set_context, data,
                         len(data))

    def report_event(self, smid: Argument, event: Argument,
                     text: Argument = "") -> Error:
        smid_data = _to_bytes(smid, "the SMID")
        event_data = _to_bytes(event, "the event")
        text_data = _to_bytes(text, "the text")
        return self._run(self._lib.experimentation_sdk_report_event,
                         smid_data, len(smid_data), event_data,
                         len(event_data), text_data, len(text_data))

    def is_valid_in_session(self, smid: Argument) -> bool:
        data = _to_bytes(smid, "the SMID")
        valid = ctypes.c_int32(0)
        result = self._run(self._lib.experimentation_sdk_is_valid_in_session,
                           data, len(data), ctypes.byref(valid))
        return result == Error.SUCCESS and valid.value != 0

    def invalidate(self, smid: Argument) -> Error:
        data = _to_bytes(smid, "the SMID")
        return self._run(self._lib.experimentation_sdk_invalidate, data,
                         len(data))

    def invalidate_in_session(self, smid: Argument) -> Error:
        data = _to_bytes(smid, "the SMID")
        return self._run(self._lib.experimentation_sdk_invalidate_in_session,
                         data, len(data))

    def list_response(self, text: Optional[Argument]) -> Error:
        return self._run(self._lib.experimentation_sdk_list_response,
                         _to_terminated(text, "the list"))

    def download_complete(self, text: Optional[Argument]) -> Error:
        return self._run(self._lib.experimentation_sdk_download_complete,
                         _to_terminated(text, "the notification"))

    def save_user_data(self) -> Error:
        return self._run(self._lib.experimentation_sdk_save_user_data)

    def set_invalidate_experience(self, value: bool) -> Error:
        return self._run(
            self._lib.experimentation_sdk_set_invalidate_experience,
            1 if value else 0)

    def describe(self, smid: Argument = "") -> str:
        """Compact JSON describing the experience as the library sees it now;
        "" describes every experience taken in during this run. Read-only,
        and allowed from inside a host call."""
        data = _to_bytes(smid, "the SMID")
        json = ctypes.c_void_p()
        length = ctypes.c_size_t(0)
        result = self._lib.experimentation_sdk_describe(
            self._open(), data, len(data), ctypes.byref(json),
            ctypes.byref(length))
        try:
            if result != _OK:
                self._raise(result, self.last_error())
            return _read(json.value, length.value)
        finally:
            self._lib.experimentation_free(json)

    def close(self) -> None:
        """Destroys the SDK (no host call is made); later calls raise
        ValueError. From inside a host call it takes effect when the call in
        progress returns. Closing twice does nothing."""
        if self._handle is not None:
            self._handle = None
            if self._finalizer is not None:
                self._finalizer()

    @property
    def closed(self) -> bool:
        return self._handle is None

    def __enter__(self) -> "Sdk":
        return self

    def __exit__(self, kind: Optional[Type[BaseException]],
                 exception: Optional[BaseException],
                 traceback: Optional[TracebackType]) -> None:
        self.close()
