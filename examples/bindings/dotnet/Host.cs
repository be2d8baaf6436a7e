// A complete C# host over the NuGet package: one session on a database in a temporary folder.
using System;
using System.IO;
using Experimentation;

class Host : AppInterface
{
    readonly string folder_;

    public Host(string folder) { folder_ = folder; }

    public override int SendExtensionCommand(string extensionId, string command, string payload)
    {
        Console.WriteLine("command " + command + " " + payload);  // "InitExp", "CacheExp", "DownloadFile", "DeleteExp"
        return 0;
    }
    public override string GetDatabaseDirectory() { return folder_ + Path.DirectorySeparatorChar; }
    public override void PerformAction(string action, string text) { Console.WriteLine("action " + action); }
    public override void Log(string line) { Console.Error.WriteLine(line); }
    public override string GetAccessToken() { return "token"; }
    public override Features GetFeatureFlags() { return Features.Persistence | Features.EnforceCountLimits; }
}

static class Program
{
    const string Response =
        "{\"SM_ID\":\"tip\",\"SM_Version\":1,\"SM_Type\":0,\"AGE\":[\"settings-page\"]," +
        "\"AG\":{\"tip\":{\"type\":\"toast\",\"text\":\"Try dark mode\"}},\"EventActionMap\":{\"sm_end\":[\"tip\"]}}";

    static int Main()
    {
        string folder = Path.Combine(Path.GetTempPath(), "experimentation-" + Guid.NewGuid().ToString("N"));
        Directory.CreateDirectory(folder);
        var host = new Host(folder) { Guid = "5b0c8e62-4f1d-4a57-9d3e-0123456789ab", AppId = "MyApp",
                                      DatabaseNameSuffix = "experiences.db" };
        try {
            using (var sdk = new ExperimentationSDK(host)) {  // sends "InitExp", loads the stored experiences
                if (sdk.HandleExpResponse(Response, false) != Error.Success) return 1;
                sdk.SetContext("settings-page");
                Console.WriteLine(sdk.DescribeExperience("tip"));
                sdk.SaveUserData();
            }
        } finally {
            Directory.Delete(folder, true);
        }
        return 0;
    }
}
