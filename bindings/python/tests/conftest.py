"""The fake host of the Python tests: records every call the library makes,
one line each, as the C suite's fake host does, and can raise from a chosen
method or run a hook inside one."""

import glob
import os
import sqlite3

import pytest

import experimentation


class RecordingHost(experimentation.Host):
    guid = "guid"
    app_id = "app"
    database_name_suffix = "suffix"

    def __init__(self, directory="", flags=0):
        self.directory = directory
        self.flags = flags
        self.lines = []
        self.record_queries = False
        self.raise_from = {}  # method name -> the exception it raises
        self.hook = None      # called with the method name at every call

    def _called(self, method):
        if self.hook is not None:
            self.hook(method)
        exception = self.raise_from.get(method)
        if exception is not None:
            raise exception

    def _query(self, line, method):
        if self.record_queries:
            self.lines.append(line)
        self._called(method)

    def send_extension_command(self, extension_id, command, payload):
        assert extension_id == "com.zentu.experimentation.extension"
        self.lines.append(f"Command: {command} {payload}")
        self._called("send_extension_command")

    def get_database_directory(self):
        self._query("GetDatabaseDirectory", "get_database_directory")
        return self.directory

    def perform_action(self, action, text):
        self.lines.append(f"Action: {action} | {text}")
        self._called("perform_action")

    def log(self, line):
        self.lines.append(f"Log: {line}")
        self._called("log")

    def get_access_token(self):
        self._query("GetAccessToken", "get_access_token")
        return "token"

    def get_feature_flags(self):
        self._query("GetFeatureFlags", "get_feature_flags")
        return self.flags

    def take(self):
        lines, self.lines = self.lines, []
        return lines


def simple_response(smid, context, extra=""):
    """An experience whose one-context machine ends on context, with "hello"
    for "sm_init", "bye" for "sm_end" and the event "go" delivering both."""
    return (
        f'{{"SM_ID":"{smid}","SM_Version":1,"SM_Type":0,"AGE":["{context}"],'
        f'"AG":{{"hello":{{"say":"hi {smid}"}},"bye":{{"say":"bye {smid}"}}}},'
        '"EventActionMap":{"sm_init":["hello"],"sm_end":["bye"],'
        f'"go":["hello","bye"]}}{extra}}}')


def database_rows(folder):
    """The rows of the one database file in folder."""
    files = glob.glob(os.path.join(folder, "*"))
    assert len(files) == 1, files
    with sqlite3.connect(f"file:{files[0]}?mode=ro", uri=True) as db:
        return db.execute("SELECT SMID, ExpSessionCount, ExpInvalidated "
                          "FROM datastore ORDER BY rowid").fetchall()


@pytest.fixture
def folder(tmp_path):
    """A database directory, with its trailing separator."""
    return str(tmp_path) + os.sep
