// The experimentation library for .NET hosts (WPF, WinForms, console), over its C interface
// (experimentation.h) with P/Invoke. One source file: add it to the host's project. The names are
// those of the C++ class ExperimentationSDK and of AppInterface.
//
// The native library is loaded by the name "experimentation": experimentation.dll or
// libexperimentation.so beside the program (the NuGet package's runtimes/<rid>/native folder, which
// .NET copies there), else on the loader's path.
//
// What differs from the C++ class is only how failures cross: an exception thrown by the host's own
// AppInterface methods is held while the C call unwinds, then thrown again unchanged (with its
// stack trace); a call from inside one of the SDK's own host calls returns Failure (false for
// IsExpValidInSession); the library running out of memory is an OutOfMemoryException, anything else
// it reports an ExperimentationException with its reason. The configuration's texts cross
// NUL-terminated: one that holds a NUL is refused with an ArgumentException.
using System;
using System.Runtime.ExceptionServices;
using System.Runtime.InteropServices;
using System.Text;
using Microsoft.Win32.SafeHandles;

namespace Experimentation
{
    public enum Error : int
    {
        Success = 0,
        Failure = 1,
    }

    // The bits of AppInterface.GetFeatureFlags: the C header's EXPERIMENTATION_FEATURE_* values.
    [Flags]
    public enum Features : int
    {
        None = 0,
        Persistence = 1,
        ContentCaching = 2,
        EnforceCountLimits = 4,
        ServiceEndpoints = 8,
    }

    // The host's side of the contract. The library calls these methods synchronously, on the thread
    // of the ExperimentationSDK call in progress, and reads the properties once, when the SDK is
    // constructed. Texts are strings: UTF-8 on the C side; a byte that is not UTF-8 arrives as the
    // lone surrogate U+DC80..U+DCFF, and such a string goes back as the same byte.
    public abstract class AppInterface
    {
        // The result is ignored.
        public abstract int SendExtensionCommand(string extensionId, string command, string payload);
        // The prefix of the database file name, ending in its path separator.
        public abstract string GetDatabaseDirectory();
        public abstract void PerformAction(string action, string text);
        public abstract void Log(string line);
        public abstract string GetAccessToken();
        public abstract Features GetFeatureFlags();

        public string Guid { get; set; } = "";
        public string AppId { get; set; } = "";
        public string ClientDomain { get; set; } = "";
        public string KorvelUrl { get; set; } = "";
        public string ProxyUrl { get; set; } = "";
        public string UserName { get; set; } = "";
        public string PassWord { get; set; } = "";
        public string Reserved { get; set; } = "";  // the eighth member; the library never reads it
        public string ProductLanguage { get; set; } = "";
        public string ProductVersion { get; set; } = "";
        public string DatabaseNameSuffix { get; set; } = "";
    }

    // What the library reports beyond Success and Failure, with its reason.
    public class ExperimentationException : Exception
    {
        public ExperimentationException(string message, int status) : base(message) { Status = status; }

        // The C interface's status (EXPERIMENTATION_E_*).
        public int Status { get; private set; }
    }

    // The SDK, as the C++ class: constructing it sends "InitExp" and, with kFeaturePersistence, loads
    // the stored experiences before the constructor returns. One call at a time. Dispose() destroys
    // it (no host call is made; from inside a host call it takes effect when that call returns);
    // call SaveUserData() first, as a C++ host does. A null host gives an inert object whose
    // operations all return Failure.
    public sealed class ExperimentationSDK : IDisposable
    {
        const int OK = 0, FAILURE = 1, E_NO_MEMORY = -3, E_BUSY = -4;

        readonly AppInterface host_;
        SdkHandle handle_;
        // The exception a host method threw during the calling thread's call in progress. Callbacks
        // run on the thread of the call that makes them, so the slot is the thread's: a call from a
        // second thread, which the library refuses, cannot take or clear the first one's.
        [ThreadStatic] static ExceptionDispatchInfo pending_;
        // The library keeps pointers to these delegates until it releases the host: they live as
        // long as this object.
        readonly Native.SendExtensionCommand send_;
        readonly Native.TextAnswer databaseDirectory_, accessToken_;
        readonly Native.PerformAction performAction_;
        readonly Native.Log log_;
        readonly Native.FeatureFlags featureFlags_;
        readonly Native.Release release_;

        // The AppInterface properties of the configuration, in the order of experimentation_host_config.
        static readonly string[] ConfigurationNames = {"Guid", "AppId", "ClientDomain", "KorvelUrl", "ProxyUrl",
                                                       "UserName", "PassWord", "ProductLanguage", "ProductVersion",
                                                       "DatabaseNameSuffix"};

        public ExperimentationSDK(AppInterface host)
        {
            host_ = host;
            if (host == null) return;
            if (Native.experimentation_abi_version() != Native.AbiVersion)
                throw new ExperimentationException("the experimentation library has another C interface version than "
                                                   + Native.AbiVersion, 0);
            send_ = (user, id, command, payload) => Guard(() => {
                host.SendExtensionCommand(Native.Read(id), Native.Read(command), Native.Read(payload));
            });
            databaseDirectory_ = (user, answer) => Guard(() => Answer(answer, host.GetDatabaseDirectory()));
            accessToken_ = (user, answer) => Guard(() => Answer(answer, host.GetAccessToken()));
            performAction_ = (user, action, actionLength, text, textLength) => Guard(() => {
                host.PerformAction(Native.Read(action, actionLength), Native.Read(text, textLength));
            });
            log_ = (user, line, length) => Guard(() => host.Log(Native.Read(line, length)));
            featureFlags_ = (user, flags) => Guard(() => Marshal.WriteInt32(flags, (int)host.GetFeatureFlags()));
            release_ = user => { };

            var callbacks = new Native.Host {
                struct_size = (uint)Marshal.SizeOf(typeof(Native.Host)),
                send_extension_command = Marshal.GetFunctionPointerForDelegate(send_),
                get_database_directory = Marshal.GetFunctionPointerForDelegate(databaseDirectory_),
                perform_action = Marshal.GetFunctionPointerForDelegate(performAction_),
                log = Marshal.GetFunctionPointerForDelegate(log_),
                get_access_token = Marshal.GetFunctionPointerForDelegate(accessToken_),
                get_feature_flags = Marshal.GetFunctionPointerForDelegate(featureFlags_),
                release = Marshal.GetFunctionPointerForDelegate(release_),
            };
            string[] members = {host.Guid, host.AppId, host.ClientDomain, host.KorvelUrl, host.ProxyUrl,
                                host.UserName, host.PassWord, host.ProductLanguage, host.ProductVersion,
                                host.DatabaseNameSuffix};
            var texts = new IntPtr[members.Length];
            try {
                for (int i = 0; i < members.Length; ++i)
                    texts[i] = Native.CopyTerminated(members[i] ?? "", ConfigurationNames[i]);
                var config = new Native.Config {
                    struct_size = (uint)Marshal.SizeOf(typeof(Native.Config)),
                    guid = texts[0], app_id = texts[1], client_domain = texts[2], korvel_url = texts[3],
                    proxy_url = texts[4], user_name = texts[5], pass_word = texts[6], product_language = texts[7],
                    product_version = texts[8], database_name_suffix = texts[9],
                };
                SdkHandle created = null;
                int status = Call(() => Native.experimentation_sdk_create(ref callbacks, ref config, out created));
                // A failing create has released the host already; only the reason is left.
                if (status != OK) {
                    if (created != null) created.SetHandleAsInvalid();
                    Throw(status, CreateError());
                }
                // The handle keeps the delegates alive until it destroys the SDK, which calls release.
                created.Callbacks = new object[] {send_, databaseDirectory_, accessToken_, performAction_, log_,
                                                  featureFlags_, release_};
                handle_ = created;
            } finally {
                foreach (IntPtr text in texts)
                    if (text != IntPtr.Zero) Marshal.FreeHGlobal(text);
            }
        }

        // Destroys the SDK (no host call is made; from inside a host call it takes effect when that
        // call returns). A forgotten Dispose() is done by the handle's finalizer.
        public void Dispose()
        {
            if (handle_ != null) handle_.Dispose();
        }

        public Error ExpInvalidate(string smid)
        {
            byte[] bytes = Native.Bytes(smid, "smid");
            return Run(handle => Native.experimentation_sdk_invalidate(handle, bytes, Native.Length(bytes)));
        }

        public Error ExpInvalidateInSession(string smid)
        {
            byte[] bytes = Native.Bytes(smid, "smid");
            return Run(handle => Native.experimentation_sdk_invalidate_in_session(handle, bytes, Native.Length(bytes)));
        }

        // notification may be null, as a null pointer is to the C++ class.
        public Error FileDownloadCompleteNotification(string notification)
        {
            byte[] bytes = Native.Terminated(notification, "notification");
            return Run(handle => Native.experimentation_sdk_download_complete(handle, bytes));
        }

        public Error HandleExpResponse(string response, bool fromStore)
        {
            byte[] bytes = Native.Terminated(response, "response");
            return Run(handle => Native.experimentation_sdk_handle_response(handle, bytes, fromStore ? 1 : 0));
        }

        public bool IsExpValidInSession(string smid)
        {
            byte[] bytes = Native.Bytes(smid, "smid");
            int valid = 0;
            Error result = Run(handle => Native.experimentation_sdk_is_valid_in_session(handle, bytes,
                                                                                       Native.Length(bytes), out valid));
            return result == Error.Success && valid != 0;
        }

        public Error ReportInternalEvent(string smid, string eventName, string text)
        {
            byte[] smidBytes = Native.Bytes(smid, "smid"), eventBytes = Native.Bytes(eventName, "eventName"),
                   textBytes = Native.Bytes(text, "text");
            return Run(handle => Native.experimentation_sdk_report_event(
                           handle, smidBytes, Native.Length(smidBytes), eventBytes, Native.Length(eventBytes),
                           textBytes, Native.Length(textBytes)));
        }

        public Error SMIDListResponse(string list)
        {
            byte[] bytes = Native.Terminated(list, "list");
            return Run(handle => Native.experimentation_sdk_list_response(handle, bytes));
        }

        public Error SaveUserData()
        {
            return Run(handle => Native.experimentation_sdk_save_user_data(handle));
        }

        public Error SetContext(string context)
        {
            byte[] bytes = Native.Bytes(context, "context");
            return Run(handle => Native.experimentation_sdk_set_context(handle, bytes, Native.Length(bytes)));
        }

        public Error SetInvalidateExperience(bool value)
        {
            return Run(handle => Native.experimentation_sdk_set_invalidate_experience(handle, value ? 1 : 0));
        }

        // Compact JSON describing the experience as the library sees it now; "" describes every known
        // experience. Read-only, and allowed from inside a host call.
        public string DescribeExperience(string smid)
        {
            byte[] bytes = Native.Bytes(smid, "smid");
            if (host_ == null) return bytes.Length == 0 ? "[]" : "{}";  // what the C++ class's inert object answers
            IntPtr json = IntPtr.Zero;
            UIntPtr length = UIntPtr.Zero;
            int status = Native.experimentation_sdk_describe(Open(), bytes, Native.Length(bytes), out json, out length);
            try {
                if (status != OK) Throw(status, LastError());
                return Native.Read(json, length);
            } finally {
                Native.experimentation_free(json);
                GC.KeepAlive(this);
            }
        }

        // Why the last call did not return Success ("" after a success).
        public string LastError()
        {
            return handle_ == null || handle_.IsClosed ? "" : Native.Read(Native.experimentation_sdk_last_error(handle_));
        }

        // -- the host's callbacks ---------------------------------------------------------------------

        // 0 when the host method returns, 1 when it throws, with the exception held for the
        // ExperimentationSDK call to throw again.
        int Guard(Action operation)
        {
            try {
                operation();
                return 0;
            } catch (Exception exception) {
                if (pending_ == null) pending_ = ExceptionDispatchInfo.Capture(exception);
                return 1;
            }
        }

        static void Answer(IntPtr answer, string text)
        {
            if (text == null) throw new ArgumentNullException("text", "a host method returned null for a text");
            byte[] bytes = Native.Encode(text);
            if (Native.experimentation_text_set(answer, bytes, Native.Length(bytes)) != OK)
                throw new OutOfMemoryException("the library could not take the host's answer");
        }

        // -- calls into the library -------------------------------------------------------------------

        // Runs a library call and throws again an exception that a host method threw meanwhile,
        // whatever the status: a call made from inside a callback restores the outer call's pending
        // exception.
        int Call(Func<int> body)
        {
            ExceptionDispatchInfo outer = pending_, raised;
            pending_ = null;
            int status;
            try {
                status = body();
            } finally {
                raised = pending_;
                pending_ = outer;
                GC.KeepAlive(this);
            }
            if (raised != null) raised.Throw();
            return status;
        }

        Error Run(Func<SdkHandle, int> operation)
        {
            if (host_ == null) return Error.Failure;
            SdkHandle handle = Open();
            int status = Call(() => operation(handle));
            if (status == OK) return Error.Success;
            if (status == FAILURE || status == E_BUSY) return Error.Failure;
            Throw(status, LastError());
            return Error.Failure;
        }

        // Why this thread's last create failed: no handle is left whose last error could say it.
        static string CreateError()
        {
            string reason = Native.Read(Native.experimentation_last_create_error());
            return reason.Length > 0 ? reason : "experimentation_sdk_create failed";
        }

        static void Throw(int status, string reason)
        {
            if (status == E_NO_MEMORY) throw new OutOfMemoryException(reason);
            throw new ExperimentationException(reason, status);
        }

        SdkHandle Open()
        {
            if (handle_ == null || handle_.IsClosed) throw new ObjectDisposedException("ExperimentationSDK");
            return handle_;
        }

        // The library's SDK object: destroyed once, by Dispose() or by the finalizer of a forgotten
        // one, and kept alive during every call that uses it.
        sealed class SdkHandle : SafeHandleZeroOrMinusOneIsInvalid
        {
            public SdkHandle() : base(true) { }

            // The delegates the library holds function pointers to, until ReleaseHandle.
            public object[] Callbacks;

            protected override bool ReleaseHandle()
            {
                Native.experimentation_sdk_destroy(handle);
                Callbacks = null;
                return true;
            }
        }

        // The C interface as P/Invoke sees it. Every callback is cdecl (EXPERIMENTATION_CALL).
        static class Native
        {
            public const uint AbiVersion = 1;  // EXPERIMENTATION_C_ABI_VERSION
            const string Library = "experimentation";

            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            public delegate int SendExtensionCommand(IntPtr user, IntPtr id, IntPtr command, IntPtr payload);
            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            public delegate int TextAnswer(IntPtr user, IntPtr answer);
            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            public delegate int PerformAction(IntPtr user, IntPtr action, UIntPtr actionLength, IntPtr text,
                                              UIntPtr textLength);
            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            public delegate int Log(IntPtr user, IntPtr line, UIntPtr length);
            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            public delegate int FeatureFlags(IntPtr user, IntPtr flags);
            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            public delegate void Release(IntPtr user);

            [StructLayout(LayoutKind.Sequential)]
            public struct Host
            {
                public uint struct_size;
                public IntPtr user_data;
                public IntPtr send_extension_command, get_database_directory, perform_action, log, get_access_token,
                              get_feature_flags, release;
            }

            [StructLayout(LayoutKind.Sequential)]
            public struct Config
            {
                public uint struct_size;
                public IntPtr guid, app_id, client_domain, korvel_url, proxy_url, user_name, pass_word,
                              product_language, product_version, database_name_suffix;
            }

            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern uint experimentation_abi_version();
            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern int experimentation_text_set(IntPtr answer, byte[] bytes, UIntPtr length);
            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern int experimentation_sdk_create(ref Host host, ref Config config, out SdkHandle sdk);
            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern IntPtr experimentation_last_create_error();
            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern void experimentation_sdk_destroy(IntPtr sdk);
            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern int experimentation_sdk_handle_response(SdkHandle sdk, byte[] response, int fromStore);
            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern int experimentation_sdk_set_context(SdkHandle sdk, byte[] context, UIntPtr length);
            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern int experimentation_sdk_report_event(SdkHandle sdk, byte[] smid, UIntPtr smidLength,
                                                                      byte[] eventName, UIntPtr eventLength,
                                                                      byte[] text, UIntPtr textLength);
            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern int experimentation_sdk_is_valid_in_session(SdkHandle sdk, byte[] smid, UIntPtr length,
                                                                             out int valid);
            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern int experimentation_sdk_invalidate(SdkHandle sdk, byte[] smid, UIntPtr length);
            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern int experimentation_sdk_invalidate_in_session(SdkHandle sdk, byte[] smid, UIntPtr length);
            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern int experimentation_sdk_list_response(SdkHandle sdk, byte[] list);
            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern int experimentation_sdk_download_complete(SdkHandle sdk, byte[] notification);
            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern int experimentation_sdk_save_user_data(SdkHandle sdk);
            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern int experimentation_sdk_set_invalidate_experience(SdkHandle sdk, int value);
            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern int experimentation_sdk_describe(SdkHandle sdk, byte[] smid, UIntPtr smidLength,
                                                                  out IntPtr json, out UIntPtr length);
            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern void experimentation_free(IntPtr memory);
            [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
            public static extern IntPtr experimentation_sdk_last_error(SdkHandle sdk);

            public static UIntPtr Length(byte[] bytes) { return new UIntPtr((uint)bytes.Length); }

            // A text that crosses with its length: any characters, NUL included, as UTF-8.
            public static byte[] Bytes(string text, string name)
            {
                if (text == null) throw new ArgumentNullException(name);
                return Encode(text);
            }

            // UTF-8, with the lone surrogates U+DC80..U+DCFF back as the bytes they stand for.
            public static byte[] Encode(string text)
            {
                return Encode(text, 0);
            }

            // The same, followed by `zeros` zero bytes, in one array.
            static byte[] Encode(string text, int zeros)
            {
                if (!HasSurrogate(text)) {
                    byte[] plain = new byte[Encoding.UTF8.GetByteCount(text) + zeros];
                    Encoding.UTF8.GetBytes(text, 0, text.Length, plain, 0);
                    return plain;
                }
                // A UTF-16 unit is at most three bytes of UTF-8 (a pair four for its two units), an
                // escape one.
                byte[] bytes = new byte[checked(text.Length * 3 + zeros)];
                int length = 0, start = 0;
                for (int i = 0; i < text.Length; ++i) {
                    char unit = text[i];
                    if (!char.IsSurrogate(unit)) continue;
                    if (char.IsHighSurrogate(unit) && i + 1 < text.Length && char.IsLowSurrogate(text[i + 1])) {
                        ++i;
                        continue;
                    }
                    if (unit < '\uDC80' || unit > '\uDCFF')
                        throw new ArgumentException("a lone surrogate that stands for no byte cannot cross");
                    length += Encoding.UTF8.GetBytes(text, start, i - start, bytes, length);
                    bytes[length++] = (byte)(unit - 0xDC00);
                    start = i + 1;
                }
                length += Encoding.UTF8.GetBytes(text, start, text.Length - start, bytes, length);
                Array.Resize(ref bytes, length + zeros);
                return bytes;
            }

            static bool HasSurrogate(string text)
            {
                foreach (char unit in text)
                    if (char.IsSurrogate(unit)) return true;
                return false;
            }

            // The length of the valid UTF-8 sequence at bytes[i], or 0 when there is none.
            static int SequenceLength(byte[] bytes, int i)
            {
                int first = bytes[i], length, low = 0x80, high = 0xBF;
                if (first < 0x80) return 1;
                if (first >= 0xC2 && first <= 0xDF) length = 2;
                else if (first == 0xE0) { length = 3; low = 0xA0; }
                else if (first == 0xED) { length = 3; high = 0x9F; }
                else if (first >= 0xE1 && first <= 0xEF) length = 3;
                else if (first == 0xF0) { length = 4; low = 0x90; }
                else if (first == 0xF4) { length = 4; high = 0x8F; }
                else if (first >= 0xF1 && first <= 0xF3) length = 4;
                else return 0;
                if (i + length > bytes.Length || bytes[i + 1] < low || bytes[i + 1] > high) return 0;
                for (int k = 2; k < length; ++k)
                    if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return 0;
                return length;
            }

            // A string of the bytes: each byte that is not part of valid UTF-8 as U+DC80..U+DCFF.
            public static string Decode(byte[] bytes)
            {
                var text = new StringBuilder(bytes.Length);
                int start = 0;
                for (int i = 0; i < bytes.Length;) {
                    int length = SequenceLength(bytes, i);
                    if (length > 0) {
                        i += length;
                        continue;
                    }
                    text.Append(Encoding.UTF8.GetString(bytes, start, i - start)).Append((char)(0xDC00 + bytes[i]));
                    start = ++i;
                }
                return text.Append(Encoding.UTF8.GetString(bytes, start, bytes.Length - start)).ToString();
            }

            // A text that crosses NUL-terminated: null stays null (the library's absent text); a NUL
            // inside it is refused rather than cut there.
            public static byte[] Terminated(string text, string name)
            {
                if (text == null) return null;
                if (text.IndexOf('\0') >= 0) throw new ArgumentException(name + " holds a NUL character", name);
                return Encode(text, 1);
            }

            // Unmanaged memory holding text NUL-terminated, for the configuration; freed with FreeHGlobal.
            public static IntPtr CopyTerminated(string text, string name)
            {
                byte[] bytes = Terminated(text, name);
                IntPtr memory = Marshal.AllocHGlobal(bytes.Length);
                Marshal.Copy(bytes, 0, memory, bytes.Length);
                return memory;
            }

            public static string Read(IntPtr text, UIntPtr length)
            {
                int size = checked((int)length.ToUInt64());
                if (size == 0) return "";
                byte[] bytes = new byte[size];
                Marshal.Copy(text, bytes, 0, size);
                return Decode(bytes);
            }

            public static string Read(IntPtr text)
            {
                if (text == IntPtr.Zero) return "";
                int length = 0;
                while (Marshal.ReadByte(text, length) != 0) ++length;
                return Read(text, new UIntPtr((uint)length));
            }
        }
    }
}
