"""The experimentation library for Python hosts, over its C interface.

A host subclasses Host, sets its attributes, and creates an Sdk with it:

    with experimentation.Sdk(MyHost()) as sdk:
        sdk.handle_response(response_text)
        sdk.set_context("settings-page")
        sdk.save_user_data()

The shared library is found through the environment variable
EXPERIMENTATION_LIBRARY, then beside this package (where the wheel puts it),
then the system's loader path.
"""

from ._host import (FEATURE_CONTENT_CACHING, FEATURE_ENFORCE_COUNT_LIMITS,
                    FEATURE_PERSISTENCE, FEATURE_SERVICE_ENDPOINTS, Host,
                    HostMethodWarning)
from . import _library
from ._sdk import Error, Sdk


def library_version() -> str:
    """The loaded library's version, as "0.1.0"."""
    version: bytes = _library.library().experimentation_version()
    return version.decode("ascii")


__all__ = [
    "Error", "FEATURE_CONTENT_CACHING", "FEATURE_ENFORCE_COUNT_LIMITS",
    "FEATURE_PERSISTENCE", "FEATURE_SERVICE_ENDPOINTS", "Host",
    "HostMethodWarning", "Sdk",
    "library_version",
]
