"""Ctrl-C during a library call.

While the library runs a call, Python cannot raise KeyboardInterrupt in the C
code: it raises it at the entry of the next callback, before any code of the
binding can catch it, where ctypes reports and drops it ("Exception ignored on
calling ctypes callback function") and the library takes the callback as done.
So during a call made on the main thread the SIGINT handler only records a
signal that comes while the library runs; the next callback hands it to the
application's handler inside the binding's guard, where what that raises is a
host exception at that point, and a signal that no callback saw is handed over
when the call returns. While a host method runs, the application's handler
runs at once, as it would anywhere in the application.
"""

import signal
import threading
from types import FrameType
from typing import Any, Callable, Optional

Handler = Callable[[int, Optional[FrameType]], Any]


class _Deferral:
    def __init__(self) -> None:
        self.depth = 0
        self.handler: Optional[Handler] = None
        self.frame: Optional[FrameType] = None
        self.arrived = False
        self.in_host = False

    def record(self, signum: int, frame: Optional[FrameType]) -> None:
        if self.in_host and self.handler is not None:
            self.handler(signum, frame)
            return
        self.arrived = True
        self.frame = frame


_deferral = _Deferral()


class deferred:
    """A library call's frame: SIGINT is recorded, not raised, until a
    callback or the end of the call hands it over."""

    __slots__ = ("_installed",)

    def __enter__(self) -> None:
        self._installed = False
        if _deferral.depth > 0:
            _deferral.depth += 1
            self._installed = True
            return
        if threading.current_thread() is not threading.main_thread():
            return  # Python runs signal handlers on the main thread only
        handler = signal.getsignal(signal.SIGINT)
        if not callable(handler):
            return  # ignored, or the default action: nothing is raised
        signal.signal(signal.SIGINT, _deferral.record)
        _deferral.handler = handler
        _deferral.depth = 1
        self._installed = True

    def __exit__(self, *exception: object) -> None:
        if not self._installed:
            return
        _deferral.depth -= 1
        if _deferral.depth > 0:
            return
        handler, _deferral.handler = _deferral.handler, None
        signal.signal(signal.SIGINT, handler)
        deliver(handler)


def deliver(handler: Optional[Handler] = None) -> None:
    """Hands a SIGINT that arrived during the call to the application's
    handler, which raises KeyboardInterrupt by default."""
    if not _deferral.arrived:
        return
    _deferral.arrived = False
    handler = handler or _deferral.handler
    if handler is not None:
        handler(signal.SIGINT, _deferral.frame)


def enter_host() -> bool:
    """Before a host method runs: hands over a signal that came meanwhile,
    then lets the application's handler run at once. Returns what leave_host
    restores."""
    deliver()
    previous = _deferral.in_host
    _deferral.in_host = True
    return previous


def leave_host(previous: bool) -> None:
    _deferral.in_host = previous
