"""Finding and loading the shared library, and the C interface's types as
ctypes sees them."""

import ctypes
import os
import sys
from typing import Any, Dict, Iterator, List, Optional, Tuple

# The C interface version this binding was written against
# (EXPERIMENTATION_C_ABI_VERSION).
ABI_VERSION = 1

LIBRARY_VARIABLE = "EXPERIMENTATION_LIBRARY"

if sys.platform == "win32":
    LIBRARY_NAMES = ("experimentation.dll",)
elif sys.platform == "darwin":
    LIBRARY_NAMES = ("libexperimentation.0.dylib",
                     "libexperimentation.dylib")
else:
    LIBRARY_NAMES = ("libexperimentation.so.0", "libexperimentation.so")

status = ctypes.c_int32

# The callbacks of experimentation_host; EXPERIMENTATION_CALL is cdecl
# everywhere.
SendExtensionCommand = ctypes.CFUNCTYPE(
    status, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p)
TextAnswer = ctypes.CFUNCTYPE(status, ctypes.c_void_p, ctypes.c_void_p)
PerformAction = ctypes.CFUNCTYPE(
    status, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t,
    ctypes.c_void_p, ctypes.c_size_t)
Log = ctypes.CFUNCTYPE(status, ctypes.c_void_p, ctypes.c_void_p,
                       ctypes.c_size_t)
FeatureFlags = ctypes.CFUNCTYPE(status, ctypes.c_void_p,
                                ctypes.POINTER(ctypes.c_int32))
Release = ctypes.CFUNCTYPE(None, ctypes.c_void_p)


class HostStruct(ctypes.Structure):
    """experimentation_host."""

    _fields_ = [
        ("struct_size", ctypes.c_uint32),
        ("user_data", ctypes.c_void_p),
        ("send_extension_command", SendExtensionCommand),
        ("get_database_directory", TextAnswer),
        ("perform_action", PerformAction),
        ("log", Log),
        ("get_access_token", TextAnswer),
        ("get_feature_flags", FeatureFlags),
        ("release", Release),
    ]


# The members of experimentation_host_config after struct_size, in order.
CONFIG_MEMBERS = ("guid", "app_id", "client_domain", "korvel_url", "proxy_url",
                  "user_name", "pass_word", "product_language",
                  "product_version", "database_name_suffix")


class ConfigStruct(ctypes.Structure):
    """experimentation_host_config."""

    _fields_ = [("struct_size", ctypes.c_uint32)] + [
        (name, ctypes.c_char_p) for name in CONFIG_MEMBERS]


_sdk_p = ctypes.c_void_p
_text = ctypes.c_char_p
_size = ctypes.c_size_t

# name: (result, argument types)
_PROTOTYPES: Dict[str, Tuple[Any, List[Any]]] = {
    "experimentation_abi_version": (ctypes.c_uint32, []),
    "experimentation_version": (ctypes.c_char_p, []),
    "experimentation_text_set": (status, [ctypes.c_void_p, _text, _size]),
    "experimentation_sdk_create": (
        status, [ctypes.POINTER(HostStruct), ctypes.POINTER(ConfigStruct),
                 ctypes.POINTER(_sdk_p)]),
    "experimentation_last_create_error": (ctypes.c_char_p, []),
    "experimentation_sdk_destroy": (None, [_sdk_p]),
    "experimentation_sdk_handle_response": (status, [_sdk_p, _text,
                                                     ctypes.c_int32]),
    "experimentation_sdk_set_context": (status, [_sdk_p, _text, _size]),
    "experimentation_sdk_report_event": (
        status, [_sdk_p, _text, _size, _text, _size, _text, _size]),
    "experimentation_sdk_is_valid_in_session": (
        status, [_sdk_p, _text, _size, ctypes.POINTER(ctypes.c_int32)]),
    "experimentation_sdk_invalidate": (status, [_sdk_p, _text, _size]),
    "experimentation_sdk_invalidate_in_session": (status,
                                                  [_sdk_p, _text, _size]),
    "experimentation_sdk_list_response": (status, [_sdk_p, _text]),
    "experimentation_sdk_download_complete": (status, [_sdk_p, _text]),
    "experimentation_sdk_save_user_data": (status, [_sdk_p]),
    "experimentation_sdk_set_invalidate_experience": (
        status, [_sdk_p, ctypes.c_int32]),
    "experimentation_sdk_describe": (
        status, [_sdk_p, _text, _size, ctypes.POINTER(ctypes.c_void_p),
                 ctypes.POINTER(_size)]),
    "experimentation_free": (None, [ctypes.c_void_p]),
    "experimentation_sdk_last_error": (ctypes.c_char_p, [_sdk_p]),
}


def _declare(library: ctypes.CDLL) -> ctypes.CDLL:
    for name, (result, arguments) in _PROTOTYPES.items():
        function = getattr(library, name)
        function.restype = result
        function.argtypes = arguments
    found = library.experimentation_abi_version()
    if found != ABI_VERSION:
        raise OSError(
            f"{library._name} has C interface version {found}; this binding "
            f"needs version {ABI_VERSION}")
    return library


def _candidates_beside_package() -> Iterator[str]:
    package = os.path.dirname(os.path.abspath(__file__))
    for folder in (package, os.path.dirname(package)):
        for name in LIBRARY_NAMES:
            yield os.path.join(folder, name)


def find_and_load() -> ctypes.CDLL:
    """Loads the library: the file that EXPERIMENTATION_LIBRARY names if it
    is set, else the first one beside the package, else whatever the system's
    loader finds by name. Raises OSError naming every place it looked."""
    explicit = os.environ.get(LIBRARY_VARIABLE)
    if explicit:
        try:
            return _declare(ctypes.CDLL(explicit))
        except OSError as error:
            raise OSError(
                f"cannot load the experimentation library that "
                f"{LIBRARY_VARIABLE} names ({explicit}): {error}") from None

    beside = list(_candidates_beside_package())
    for path in beside:
        if os.path.exists(path):
            return _declare(ctypes.CDLL(path))

    reasons = []
    for name in LIBRARY_NAMES:
        try:
            return _declare(ctypes.CDLL(name))
        except OSError as error:
            reasons.append(str(error))
    raise OSError(
        "cannot find the experimentation library; looked in "
        f"1. the environment variable {LIBRARY_VARIABLE} (not set), "
        f"2. beside the package ({', '.join(beside)}: none exists), "
        f"3. the system's loader path ({', '.join(LIBRARY_NAMES)}: "
        f"{'; '.join(reasons)}). Set {LIBRARY_VARIABLE} to the library's "
        "path, or put the library beside the package.")


_loaded: Optional[ctypes.CDLL] = None


def library() -> Any:
    """The loaded library, loaded at the first call."""
    global _loaded
    if _loaded is None:
        _loaded = find_and_load()
    return _loaded
