"""The host's side of the contract: what a Python application implements."""

# The bits of Host.get_feature_flags.
FEATURE_PERSISTENCE = 1
FEATURE_CONTENT_CACHING = 2
FEATURE_ENFORCE_COUNT_LIMITS = 4
FEATURE_SERVICE_ENDPOINTS = 8


class Host:
    """Subclass it and override the methods the application needs.

    The library calls them synchronously, on the thread of the Sdk call in
    progress, and reads the attributes once, when the Sdk is created. Every
    text is a str: bytes that are not UTF-8 arrive as surrogate escapes, and
    such a str goes back as the same bytes. An exception raised here leaves
    the Sdk call that made the library call it, unchanged.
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

    def send_extension_command(self, extension_id, command, payload):
        """"InitExp", "CacheExp", "DownloadFile", "DeleteExp" with their JSON
        payload. The result is ignored."""

    def get_database_directory(self):
        """The prefix of the database file name, ending in its separator."""
        return ""

    def perform_action(self, action, text):
        """An action as compact JSON, with the text its event came with."""

    def log(self, line):
        """One diagnostic line, without a line terminator."""

    def get_access_token(self):
        return ""

    def get_feature_flags(self):
        """The FEATURE_* bits, asked anew at each use."""
        return 0
