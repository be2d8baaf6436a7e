"""The host's side of the contract: what a Python application implements."""

import difflib
import warnings
from typing import Any, Union

# The bits of Host.get_feature_flags: the C header's EXPERIMENTATION_FEATURE_*
# values (a test reads them there).
FEATURE_PERSISTENCE = 1
FEATURE_CONTENT_CACHING = 2
FEATURE_ENFORCE_COUNT_LIMITS = 4
FEATURE_SERVICE_ENDPOINTS = 8

# What a host method may answer with a text: a str (surrogate escapes stand
# for bytes that are not UTF-8), or the bytes themselves.
Text = Union[str, bytes]

# The methods the library calls.
HOST_METHODS = ("send_extension_command", "get_database_directory",
                "perform_action", "log", "get_access_token",
                "get_feature_flags")


class Host:
    """Subclass it and override the methods the application needs.

    The library calls them synchronously, on the thread of the Sdk call in
    progress, and reads the attributes once, when the Sdk is created. Every
    text is a str: bytes that are not UTF-8 arrive as surrogate escapes, and
    such a str goes back as the same bytes. An exception raised here leaves
    the Sdk call that made the library call it, unchanged.

    A subclass's method whose name is close to one of the six but is none of
    them (perform_actions, getFeatureFlags) would never be called: defining
    one is a warning (HostMethodWarning) when the class is created.
    """

    guid = ""
    app_id = ""
    client_domain = ""
    korvel_url = ""
    proxy_url = ""
    user_name = ""
    pass_word = ""
    product_language = ""
    product_version = ""
    database_name_suffix = ""

    def __init_subclass__(cls, **keywords: Any) -> None:
        super().__init_subclass__(**keywords)
        for name, value in vars(cls).items():
            if name.startswith("_") or name in HOST_METHODS or \
                    not callable(value):
                continue
            spelled = name.lower().replace("_", "")
            for method in HOST_METHODS:
                if spelled == method.replace("_", "") or \
                        difflib.SequenceMatcher(None, name, method).ratio() \
                        >= 0.85:
                    warnings.warn(
                        f"{cls.__qualname__}.{name} looks like the host "
                        f"method {method}, which the library calls; it never "
                        f"calls {name}", HostMethodWarning, stacklevel=2)
                    break

    def send_extension_command(self, extension_id: str, command: str,
                               payload: str) -> object:
        """"InitExp", "CacheExp", "DownloadFile", "DeleteExp" with their JSON
        payload. The result is ignored."""
        return None

    def get_database_directory(self) -> Text:
        """The prefix of the database file name, ending in its separator."""
        return ""

    def perform_action(self, action: str, text: str) -> None:
        """An action as compact JSON, with the text its event came with."""

    def log(self, line: str) -> None:
        """One diagnostic line, without a line terminator."""

    def get_access_token(self) -> Text:
        return ""

    def get_feature_flags(self) -> int:
        """The FEATURE_* bits, asked anew at each use."""
        return 0


class HostMethodWarning(UserWarning):
    """A Host subclass defines a method that looks like one of the six host
    methods but is not one of them, so the library never calls it."""
