"""A complete Python host, typed (mypy --strict): one session on a database in a temporary folder."""
import sys
import tempfile

import experimentation

RESPONSE = ('{"SM_ID":"tip","SM_Version":1,"SM_Type":0,"AGE":["settings-page"],'
            '"AG":{"tip":{"type":"toast","text":"Try dark mode"}},'
            '"EventActionMap":{"sm_end":["tip"]}}')


class Host(experimentation.Host):
    guid = "5b0c8e62-4f1d-4a57-9d3e-0123456789ab"
    app_id = "MyApp"
    database_name_suffix = "experiences.db"

    def __init__(self, folder: str) -> None:
        self.folder = folder

    def send_extension_command(self, extension_id: str, command: str, payload: str) -> None:
        print("command", command, payload)  # "InitExp", "CacheExp", "DownloadFile", "DeleteExp"

    def get_database_directory(self) -> str:
        return self.folder + "/"  # with its trailing separator

    def perform_action(self, action: str, text: str) -> None:
        print("action", action, "with", repr(text))

    def log(self, line: str) -> None:
        print(line, file=sys.stderr)

    def get_access_token(self) -> str:
        return "token"

    def get_feature_flags(self) -> int:
        return experimentation.FEATURE_PERSISTENCE | experimentation.FEATURE_ENFORCE_COUNT_LIMITS


with tempfile.TemporaryDirectory() as folder:
    # Sends "InitExp" and loads the stored experiences; closed at the end of the block.
    with experimentation.Sdk(Host(folder)) as sdk:
        if sdk.handle_response(RESPONSE) != experimentation.Error.SUCCESS:
            print("refused:", sdk.last_error(), file=sys.stderr)
        sdk.set_context("settings-page")
        print(sdk.describe("tip"))
        sdk.save_user_data()
