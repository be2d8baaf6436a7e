// The yardstick of the playground's benchmark (bench/playground/benchmark.js): whole sessions of a
// scenario on the native library, in-process, each on a fresh database folder, as the page runs
// them, after WARM_UP untimed ones. Prints {"runs": N, "msPerSession": M}.
// Usage: playground_native_sessions SCENARIO NAME RUNS [WARM_UP]
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "playground_session.h"
#include "replay/database_folder.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: playground_native_sessions SCENARIO NAME RUNS [WARM_UP]\n";
        return 2;
    }
    const int runs = std::atoi(argv[3]);
    const int warmUp = argc == 5 ? std::atoi(argv[4]) : 0;
    std::size_t answered = 0;
    auto started = std::chrono::steady_clock::now();
    for (int run = -warmUp; run < runs; ++run) {
        if (run == 0) {
            answered = 0;
            started = std::chrono::steady_clock::now();
        }
        const expsim::DatabaseFolder folder = expsim::DatabaseFolder::Fresh();
        playground::Progress progress;
        playground::PlaygroundSession session(argv[1], argv[2], folder.path().string(), true, 0, true,
                                              progress);
        // The answer the page is handed, so that both sides do the same work.
        answered += session.Answer(progress).size();
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
    std::cout << "{\"runs\": " << runs << ", \"msPerSession\": " << elapsed.count() / runs
              << ", \"answerBytes\": " << answered / runs << "}\n";
    return 0;
}
