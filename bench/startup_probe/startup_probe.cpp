// A fresh process for the first start-up of a store: `startup_probe library FOLDER` constructs the
// SDK, as a host would, on the store in FOLDER (with its separator); `startup_probe host FILE`
// does what a host would write itself: a step loop over the rows of the database FILE with
// nlohmann::json::parse of each text. Either prints the nanoseconds the work took, the growth of the
// process's peak resident set over it, in bytes. Linux only: the resident set is read from /proc/self/status.
// A third number is the processor time (user and system) the work took, which other processes on the machine
// disturb less than the wall clock.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include <boost/make_shared.hpp>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/resource.h>

#include "discarding_host.h"
#include "experimentation/ExperimentationSDK.h"

namespace {

long long ProcessorNanoseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto nanoseconds = [](const timeval& time) {
        return static_cast<long long>(time.tv_sec) * 1000000000LL +
               static_cast<long long>(time.tv_usec) * 1000LL;
    };
    return nanoseconds(usage.ru_utime) + nanoseconds(usage.ru_stime);
}

// A line of /proc/self/status ("VmRSS", "VmHWM"), in bytes.
long long StatusBytes(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(name) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) return std::stoll(line.substr(prefix.size())) * 1024;
    }
    return 0;
}

int RunLibrary(const char* folder) {
    using namespace experimentation;
    auto host = boost::make_shared<bench::DiscardingHost>(
        kFeaturePersistence | kFeatureContentCaching | kFeatureEnforceCountLimits, folder);
    const long long before = StatusBytes("VmRSS");
    const long long processorBefore = ProcessorNanoseconds();
    const auto start = std::chrono::steady_clock::now();
    auto sdk = std::make_unique<ExperimentationSDK>(host);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%lld %lld %lld\n", static_cast<long long>(std::chrono::nanoseconds(elapsed).count()),
                StatusBytes("VmHWM") - before, ProcessorNanoseconds() - processorBefore);
    // The process ends at once: tearing the object down is not part of a start-up.
    std::fflush(stdout);
    std::_Exit(0);
}

int RunHost(const char* file) {
    const long long before = StatusBytes("VmRSS");
    const long long processorBefore = ProcessorNanoseconds();
    const auto start = std::chrono::steady_clock::now();
    sqlite3* connection = nullptr;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_open(file, &connection) != SQLITE_OK ||
        sqlite3_prepare_v2(connection, "SELECT SMID,Content,ExpSessionCount,ExpInvalidated FROM datastore",
                           -1, &select, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "startup_probe: %s\n", sqlite3_errmsg(connection));
        return 1;
    }
    std::size_t objects = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        const char* content = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        const nlohmann::json value = nlohmann::json::parse(content);
        objects += value.is_object() ? 1 : 0;
    }
    sqlite3_finalize(select);
    sqlite3_close(connection);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%lld %lld %lld\n", static_cast<long long>(std::chrono::nanoseconds(elapsed).count()),
                StatusBytes("VmHWM") - before, ProcessorNanoseconds() - processorBefore);
    return objects > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "library") == 0) return RunLibrary(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "host") == 0) return RunHost(argv[2]);
    std::fprintf(stderr, "usage: startup_probe library FOLDER | host FILE\n");
    return 2;
}
