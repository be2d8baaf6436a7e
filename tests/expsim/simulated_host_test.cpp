/*
 * Checks how LocalPathFor names the local file for a url, one row for each shape of url.
 */
#include "replay/simulated_host.h"

#include <gtest/gtest.h>

namespace expsim {
namespace {

TEST(SimulatedHostTest, LocalPathIsTheLastUrlSegmentInTheCacheFolder) {
    // A url that ends in a slash has an empty last segment, and "download" takes its place.
    const struct {
        const char* href;
        const char* localPath;
    } rows[] = {
        {"https://cdn.example/a/b/tour.png", "/db/cache/tour.png"},
        {"https://cdn.example/a/tour.png?v=3#top", "/db/cache/tour.png"},
        {"https://cdn.example/a/", "/db/cache/download"},
        {"plain-name", "/db/cache/plain-name"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.href);
        EXPECT_EQ(LocalPathFor("/db/", row.href), row.localPath);
    }
}

}  // namespace
}  // namespace expsim
