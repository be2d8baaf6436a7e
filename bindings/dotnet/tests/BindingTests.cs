// The C# binding's tests, run by Mono against the shared library: the C suite's session, a restart
// on one database folder, texts both ways, host exceptions, re-entry and the binding's refusals.
// Each test is a method of Tests; the runner prints one line per test and "N passed, N failed".
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using Experimentation;

namespace Experimentation.Tests
{
    class HostError : Exception
    {
        public HostError(string message) : base(message) { }
    }

    // Records every call the library makes, one line each, as the C suite's fake host does; can
    // throw from a chosen method or run a hook inside one.
    class RecordingHost : AppInterface
    {
        public readonly List<string> Lines = new List<string>();
        public readonly Dictionary<string, Exception> ThrowFrom = new Dictionary<string, Exception>();
        public Action<string> Hook;
        public bool RecordQueries;
        public string Directory;
        public Features Flags;

        public RecordingHost(string directory = "", Features flags = Features.None)
        {
            Guid = "guid";
            AppId = "app";
            DatabaseNameSuffix = "suffix";
            Directory = directory;
            Flags = flags;
        }

        void Called(string method)
        {
            if (Hook != null) Hook(method);
            Exception exception;
            if (ThrowFrom.TryGetValue(method, out exception)) throw exception;
        }

        void Query(string method)
        {
            if (RecordQueries) Lines.Add(method);
            Called(method);
        }

        public override int SendExtensionCommand(string extensionId, string command, string payload)
        {
            Check.Equal("com.zentu.experimentation.extension", extensionId);
            Lines.Add("Command: " + command + " " + payload);
            Called("SendExtensionCommand");
            return 0;
        }

        public override string GetDatabaseDirectory()
        {
            Query("GetDatabaseDirectory");
            return Directory;
        }

        public override void PerformAction(string action, string text)
        {
            Lines.Add("Action: " + action + " | " + text);
            Called("PerformAction");
        }

        public override void Log(string line)
        {
            Lines.Add("Log: " + line);
            Called("Log");
        }

        public override string GetAccessToken()
        {
            Query("GetAccessToken");
            return "token";
        }

        public override Features GetFeatureFlags()
        {
            Query("GetFeatureFlags");
            return Flags;
        }

        public string[] Take()
        {
            string[] lines = Lines.ToArray();
            Lines.Clear();
            return lines;
        }
    }

    class CheckFailed : Exception
    {
        public CheckFailed(string message) : base(message) { }
    }

    static class Check
    {
        public static void Equal<T>(T expected, T actual)
        {
            if (!EqualityComparer<T>.Default.Equals(expected, actual))
                throw new CheckFailed("expected <" + expected + ">, got <" + actual + ">");
        }

        public static void Lines(string[] actual, params string[] expected)
        {
            bool same = actual.Length == expected.Length;
            for (int i = 0; same && i < actual.Length; ++i)
                same = actual[i] == expected[i];
            if (!same)
                throw new CheckFailed("expected lines\n  " + string.Join("\n  ", expected) + "\ngot\n  " +
                                      string.Join("\n  ", actual));
        }

        public static void True(bool condition, string what)
        {
            if (!condition) throw new CheckFailed(what);
        }

        public static T Throws<T>(Action action) where T : Exception
        {
            try {
                action();
            } catch (T exception) {
                return exception;
            }
            throw new CheckFailed("no " + typeof(T).Name + " was thrown");
        }
    }

    static class Tests
    {
        const string InitExp =
            "Command: InitExp {\"AcessToken\":\"token\",\"AppId\":\"app\",\"GUID\":\"guid\",\"ProductLanguage\":\"\"," +
            "\"clientDomain\":\"debugMode\",\"korvelUrl\":\"debugMode\",\"passWord\":\"\",\"productVersion\":\"\"," +
            "\"proxyUrl\":\"\",\"userName\":\"\"}";

        static string SimpleResponse(string smid, string context, string extra = "")
        {
            return "{\"SM_ID\":\"" + smid + "\",\"SM_Version\":1,\"SM_Type\":0,\"AGE\":[\"" + context + "\"]," +
                   "\"AG\":{\"hello\":{\"say\":\"hi " + smid + "\"},\"bye\":{\"say\":\"bye " + smid + "\"}}," +
                   "\"EventActionMap\":{\"sm_init\":[\"hello\"],\"sm_end\":[\"bye\"],\"go\":[\"hello\",\"bye\"]}" +
                   extra + "}";
        }

        static string TemporaryFolder()
        {
            string folder = Path.Combine(Path.GetTempPath(), "experimentation-dotnet-" + Guid.NewGuid().ToString("N"));
            System.IO.Directory.CreateDirectory(folder);
            return folder + Path.DirectorySeparatorChar;
        }

        public static void SessionRunsAsTheCSuitesDoes()
        {
            string folder = TemporaryFolder();
            var host = new RecordingHost(folder, Features.Persistence | Features.EnforceCountLimits);
            host.RecordQueries = true;
            using (var sdk = new ExperimentationSDK(host)) {
                Check.Lines(host.Take(), "GetFeatureFlags", "GetFeatureFlags", "GetAccessToken", InitExp,
                            "GetDatabaseDirectory", "GetFeatureFlags");
                host.RecordQueries = false;

                Check.Equal(Error.Success, sdk.HandleExpResponse(SimpleResponse("exp", "ctx", ",\"PerSessionCount\":1"),
                                                                 false));
                Check.Lines(host.Take(), "Log: Data read for SMIDexp", "Log: Data read from DB?false",
                            "Log: New entry?true", "Log: Fresh config data added",
                            "Log: New entry added to the database for the SMID", "Log: Processing SM_Init for the SMID",
                            "Action: {\"say\":\"hi exp\"} | ");
                Check.Equal("", sdk.LastError());
                Check.Equal(Error.Success, sdk.ReportInternalEvent("exp", "go", "with"));
                Check.Lines(host.Take(), "Log: Internal Event reported for SMID: expIE: go",
                            "Log: Processing event for reported event", "Action: {\"say\":\"hi exp\"} | with",
                            "Action: {\"say\":\"bye exp\"} | with");
                Check.Equal(Error.Success, sdk.SetContext("ctx"));
                Check.Lines(host.Take(), "Log: Event triggered for SMID:exp", "Log: Processing SM_End",
                            "Action: {\"say\":\"bye exp\"} | ");
                Check.Equal(false, sdk.IsExpValidInSession("exp"));  // "PerSessionCount" 1 is used up
                Check.True(sdk.DescribeExperience("exp").Contains("\"InSessionCount\":1"), "the count is described");
                Check.True(sdk.DescribeExperience("").StartsWith("[{"), "every experience is described");

                // A refusal is the class's Failure, with the class's log line.
                Check.Equal(Error.Failure, sdk.HandleExpResponse("[1]", false));
                Check.Lines(host.Take(), "Log: Response data is not map type");
                Check.True(sdk.LastError().Contains("experimentation_sdk_handle_response"), "the last error names the call");
                Check.Equal(Error.Failure, sdk.HandleExpResponse(null, false));
                Check.Lines(host.Take(), "Log: Data received from Korvel is empty");
                Check.Equal(Error.Failure, sdk.ExpInvalidate(""));
                Check.Equal(Error.Failure, sdk.FileDownloadCompleteNotification("{\"localPath\":\"p\"}"));
                Check.Equal(Error.Success, sdk.FileDownloadCompleteNotification("{\"href\":\"u\",\"localPath\":\"p\"}"));
                Check.Lines(host.Take(), "Log: Invalidating SMIDforever");

                Check.Equal(Error.Success, sdk.SetInvalidateExperience(true));
                Check.Equal(Error.Success, sdk.SetContext("ctx"));
                Check.Lines(host.Take(),
                            "Log: Not processing any event since the user has logged in/out during the sesssion");
                Check.Equal(Error.Success, sdk.SetInvalidateExperience(false));
                Check.Equal(Error.Success, sdk.ExpInvalidate("exp"));
                Check.Equal(Error.Success, sdk.SMIDListResponse("{\"exp\":1}"));
                Check.Equal(Error.Success, sdk.SaveUserData());
                Check.Equal(Error.Success, sdk.SaveUserData());
                const string inSession = "Log: Invalidating SMIDexpin the current session";
                Check.Lines(host.Take(), "Log: Invalidating SMIDexpforever", inSession);
                Check.Equal(Error.Success, sdk.ExpInvalidateInSession("exp"));
                Check.Lines(host.Take(), inSession);
            }
            Check.Lines(host.Take());  // destruction makes no host call
            Check.Equal(1, System.IO.Directory.GetFiles(folder).Length);
            System.IO.Directory.Delete(folder, true);
        }

        public static void RestartOnOneFolderBringsBackWhatWasStored()
        {
            string folder = TemporaryFolder();
            Features flags = Features.Persistence | Features.EnforceCountLimits;
            using (var sdk = new ExperimentationSDK(new RecordingHost(folder, flags))) {
                sdk.HandleExpResponse(SimpleResponse("kept", "k-ctx", ",\"TotalSessionsCount\":2"), false);
                sdk.HandleExpResponse(SimpleResponse("gone", "g-ctx"), false);
                sdk.SetContext("k-ctx");
                sdk.SetContext("g-ctx");
                sdk.ExpInvalidate("gone");
                sdk.SaveUserData();
            }
            var second = new RecordingHost(folder, flags);
            using (var sdk = new ExperimentationSDK(second)) {
                string[] lines = second.Take();
                // Both stored experiences are replayed during construction.
                Check.True(Array.IndexOf(lines, "Log: Data read from DB?true") >= 0, "the store is read");
                Check.True(Array.IndexOf(lines, "Action: {\"say\":\"hi kept\"} | ") >= 0, "sm_init is delivered");
                string described = sdk.DescribeExperience("kept");
                Check.True(described.Contains("\"fromStore\":true") && described.Contains("\"ExpSessionCount\":1"),
                           "the stored counter is restored: " + described);
                Check.Equal(true, sdk.IsExpValidInSession("kept"));
                Check.Equal(false, sdk.IsExpValidInSession("gone"));
                Check.Equal(Error.Success, sdk.SetContext("k-ctx"));
                Check.Lines(second.Take(), "Log: Event triggered for SMID:kept", "Log: Processing SM_End",
                            "Action: {\"say\":\"bye kept\"} | ");
                // The total limit passed its test at the start of this session: valid until it ends.
                Check.Equal(true, sdk.IsExpValidInSession("kept"));
                sdk.SaveUserData();
            }
            // "TotalSessionsCount" 2 is used up from the third session on.
            using (var sdk = new ExperimentationSDK(new RecordingHost(folder, flags)))
                Check.Equal(false, sdk.IsExpValidInSession("kept"));
            System.IO.Directory.Delete(folder, true);
        }

        public static void TextsCrossExactlyBothWays()
        {
            var host = new RecordingHost();
            using (var sdk = new ExperimentationSDK(host)) {
                // A NUL inside a text that crosses with its length.
                Check.Equal(Error.Success, sdk.ExpInvalidateInSession("a\0b"));
                Check.True(sdk.DescribeExperience("a\0b").Contains("\"smid\":\"a\\u0000b\""), "the NUL crosses");
                Check.True(sdk.DescribeExperience("a").Contains("\"inSession\":false"), "a is another SMID");

                string smid = "\u00e9t\u00e9";
                Check.Equal(Error.Success, sdk.HandleExpResponse("{\"SM_ID\":\"" + smid + "\",\"SM_Version\":1," +
                                                                 "\"SM_Type\":0,\"AG\":{\"x\":{\"t\":\"\u65e5\u672c\"}}," +
                                                                 "\"EventActionMap\":{\"go\":[\"x\"]}}", false));
                host.Take();
                Check.Equal(Error.Success, sdk.ReportInternalEvent(smid, "go", "caf\u00e9 \U0001F600"));
                Check.Lines(host.Take(), "Log: Internal Event reported for SMID: " + smid + "IE: go",
                            "Log: Processing event for reported event",
                            "Action: {\"t\":\"\u65e5\u672c\"} | caf\u00e9 \U0001F600");
            }
        }

        // The host method that throws, and the operation that makes the library call it.
        static readonly string[][] Faults = {
            new[] {"SendExtensionCommand", "create"}, new[] {"GetFeatureFlags", "create"},
            new[] {"GetAccessToken", "create"}, new[] {"GetDatabaseDirectory", "create"},
            new[] {"Log", "HandleExpResponse"}, new[] {"PerformAction", "HandleExpResponse"},
            new[] {"PerformAction", "ReportInternalEvent"}, new[] {"Log", "SetContext"},
            new[] {"SendExtensionCommand", "SMIDListResponse"},
        };

        public static void HostExceptionsLeaveTheCallUnchanged()
        {
            const string content = ",\"AGE\":[\"c\"],\"AG\":{\"hello\":{\"content\":{\"url\":\"u\"," +
                                   "\"manifest\":\"https://cdn/m.json\",\"file\":\"https://cdn/f\"}},\"bye\":{}}";
            foreach (string[] fault in Faults) {
                string method = fault[0], operation = fault[1];
                var host = new RecordingHost("", Features.ContentCaching);
                var thrown = new HostError(method);
                if (operation == "create") {
                    host.ThrowFrom[method] = thrown;
                    Check.True(Check.Throws<HostError>(() => new ExperimentationSDK(host)) == thrown,
                               method + ": the same exception");
                    continue;
                }
                using (var sdk = new ExperimentationSDK(host)) {
                    if (operation != "HandleExpResponse") {
                        string response = SimpleResponse("e", "c");
                        sdk.HandleExpResponse(response.Substring(0, response.Length - 1) + content + "}", false);
                    }
                    var calls = new Dictionary<string, Action> {
                        {"HandleExpResponse", () => sdk.HandleExpResponse(SimpleResponse("e", "c"), false)},
                        {"ReportInternalEvent", () => sdk.ReportInternalEvent("e", "go", "")},
                        {"SetContext", () => sdk.SetContext("c")},
                        {"SMIDListResponse", () => sdk.SMIDListResponse("{}")},
                    };
                    host.ThrowFrom[method] = thrown;
                    HostError caught = Check.Throws<HostError>(calls[operation]);
                    Check.True(caught == thrown, method + " in " + operation + ": the same exception");
                    Check.True(caught.StackTrace.Contains("RecordingHost.Called"), "the host's stack trace is kept");
                    // The object stays usable, and no exception is left over.
                    host.ThrowFrom.Clear();
                    Check.Equal(Error.Success, sdk.HandleExpResponse(SimpleResponse("f", "c"), false));
                    Check.Equal(true, sdk.IsExpValidInSession("f"));
                }
            }
        }

        public static void CallsFromInsideAHostCallAreRefusedButDescribe()
        {
            var host = new RecordingHost();
            var seen = new List<string>();
            using (var sdk = new ExperimentationSDK(host)) {
                host.Hook = method => {
                    if (method != "PerformAction") return;
                    host.Hook = null;
                    seen.Add(sdk.SetContext("c").ToString());
                    seen.Add(sdk.IsExpValidInSession("e").ToString());
                    seen.Add(sdk.SaveUserData().ToString());
                    seen.Add(sdk.DescribeExperience("").Substring(0, 1));
                };
                Check.Equal(Error.Success, sdk.HandleExpResponse(SimpleResponse("e", "c"), false));
                Check.Equal("Failure False Failure [", string.Join(" ", seen));
                Check.True(host.Lines.Contains("Log: Call refused, made from inside a host call: SetContext"),
                           "the refusal is logged");
            }
        }

        public static void DisposeFromInsideAHostCallTakesEffectWhenTheCallReturns()
        {
            var host = new RecordingHost();
            var sdk = new ExperimentationSDK(host);
            host.Hook = method => {
                if (method == "PerformAction") sdk.Dispose();
            };
            Check.Equal(Error.Success, sdk.HandleExpResponse(SimpleResponse("e", "c"), false));
            Check.Throws<ObjectDisposedException>(() => sdk.SetContext("c"));
        }

        public static void TheBindingRefusesWhatCannotCross()
        {
            var host = new RecordingHost();
            var sdk = new ExperimentationSDK(host);
            Check.Throws<ArgumentException>(() => sdk.HandleExpResponse("{\"SM_ID\":\"a\0\"}", false));
            Check.Throws<ArgumentNullException>(() => sdk.SetContext(null));
            Check.Throws<ArgumentNullException>(() => sdk.ReportInternalEvent("s", "e", null));
            Check.True(host.Take()[0].StartsWith("Command: InitExp"), "nothing crossed but the handshake");
            sdk.Dispose();
            sdk.Dispose();
            Check.Throws<ObjectDisposedException>(() => sdk.SetContext("c"));
            Check.Throws<ObjectDisposedException>(() => sdk.DescribeExperience(""));

            var withNul = new RecordingHost();
            withNul.Guid = "g\0";
            Check.Equal("Guid", Check.Throws<ArgumentException>(() => new ExperimentationSDK(withNul)).ParamName);
            withNul = new RecordingHost();
            withNul.DatabaseNameSuffix = "\0";
            Check.True(Check.Throws<ArgumentException>(() => new ExperimentationSDK(withNul)).Message
                           .StartsWith("DatabaseNameSuffix holds a NUL character"), "the member is named");
            var nullAnswer = new RecordingHost();
            nullAnswer.Directory = null;
            Check.Throws<ArgumentNullException>(() => new ExperimentationSDK(nullAnswer));
        }

        public static void AFailedCreateSaysWhy()
        {
            // Every callback of this binding's answers 0 or holds the host's exception, so the
            // library's own reasons are provoked below it: a create with an empty host struct.
            const BindingFlags inside = BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.Static;
            Type native = typeof(ExperimentationSDK).GetNestedType("Native", BindingFlags.NonPublic);
            object[] arguments = {Activator.CreateInstance(native.GetNestedType("Host")),
                                  Activator.CreateInstance(native.GetNestedType("Config")), null};
            Check.Equal(-1, (int)native.GetMethod("experimentation_sdk_create").Invoke(null, arguments));
            MethodInfo createError = typeof(ExperimentationSDK).GetMethod("CreateError", inside);
            string reason = (string)createError.Invoke(null, null);
            Check.True(reason.StartsWith("host->struct_size is 0, smaller than"), "the library's reason: " + reason);
            // A create that succeeds leaves no reason: the binding's own text stands in.
            new ExperimentationSDK(new RecordingHost()).Dispose();
            Check.Equal("experimentation_sdk_create failed", (string)createError.Invoke(null, null));
        }

        public static void ANullHostGivesTheInertObject()
        {
            using (var sdk = new ExperimentationSDK(null)) {
                Check.Equal(Error.Failure, sdk.SetContext("c"));
                Check.Equal(false, sdk.IsExpValidInSession("e"));
                Check.Equal("[]", sdk.DescribeExperience(""));
                Check.Equal("{}", sdk.DescribeExperience("e"));
            }
        }

        public static void TheFeatureBitsAreTheCHeaders()
        {
            string header = File.ReadAllText(Environment.GetEnvironmentVariable("EXPERIMENTATION_C_HEADER"));
            var defined = System.Text.RegularExpressions.Regex.Matches(header, @"#define EXPERIMENTATION_FEATURE_(\w+) (\d+)");
            Check.Equal(4, defined.Count);
            foreach (System.Text.RegularExpressions.Match bit in defined) {
                string name = bit.Groups[1].Value.Replace("_", "");
                Features value;
                Check.True(Enum.TryParse(name, true, out value), "Features has " + name);
                Check.Equal(int.Parse(bit.Groups[2].Value), (int)value);
            }
        }

        public static void AnSmidThatIsNotUtf8ComesAsAStringThatGoesBackAsTheSameBytes()
        {
            var host = new RecordingHost();
            using (var sdk = new ExperimentationSDK(host)) {
                // "x" and the byte 0xff, which the library takes in as it is.
                Check.Equal(Error.Success, sdk.HandleExpResponse("{\"SM_ID\":\"x\uDCFF\",\"SM_Version\":1,\"SM_Type\":0," +
                                                                 "\"AG\":{},\"EventActionMap\":{}}", false));
                string smid = null;
                foreach (string line in host.Take())
                    if (line.StartsWith("Log: Data read for SMID")) smid = line.Substring("Log: Data read for SMID".Length);
                Check.Equal("x\uDCFF", smid);
                // Another SMID, whose bytes would read the same with a replacement character.
                Check.Equal(Error.Success, sdk.ExpInvalidateInSession("x\uFFFD"));
                Check.Equal(true, sdk.IsExpValidInSession(smid));
                Check.Equal(Error.Success, sdk.ExpInvalidate(smid));
                Check.Equal(false, sdk.IsExpValidInSession(smid));
                Check.Throws<ArgumentException>(() => sdk.ExpInvalidate("x\uD800"));
            }
        }

        public static void AForgottenSdkIsDestroyedByItsHandle()
        {
            var weak = Forget();
            for (int i = 0; i < 10 && weak.IsAlive; ++i) {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
            Check.True(!weak.IsAlive, "the forgotten SDK was collected");
        }

        static WeakReference Forget()
        {
            var sdk = new ExperimentationSDK(new RecordingHost());
            sdk.HandleExpResponse(SimpleResponse("e", "c"), false);
            return new WeakReference(sdk);
        }

        static int Main()
        {
            int passed = 0, failed = 0;
            foreach (MethodInfo test in typeof(Tests).GetMethods(BindingFlags.Public | BindingFlags.Static)) {
                try {
                    test.Invoke(null, null);
                    ++passed;
                    Console.WriteLine("ok - " + test.Name);
                } catch (TargetInvocationException wrapped) {
                    ++failed;
                    Console.WriteLine("FAILED - " + test.Name + ": " + wrapped.InnerException);
                }
            }
            Console.WriteLine(passed + " passed, " + failed + " failed");
            return failed == 0 ? 0 : 1;
        }
    }
}
