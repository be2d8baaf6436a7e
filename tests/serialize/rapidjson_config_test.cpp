#include "serialize/rapidjson_config.h"

#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "experimentation/Exceptions.h"
// RapidJSON headers come after the configuration above.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace experimentation {
namespace ordwin {
namespace serialize {
namespace {

// The library's copy of RapidJSON is in a namespace of its own.
static_assert(std::is_class<experimentation_rapidjson::StringBuffer>::value, "private RapidJSON namespace");

TEST(RapidJsonConfigTest, AMisuseRaisesALibraryExceptionInsteadOfAborting) {
    experimentation_rapidjson::StringBuffer buffer;
    experimentation_rapidjson::Writer<experimentation_rapidjson::StringBuffer> writer(buffer);
    EXPECT_THROW(writer.EndArray(), Exception);
    writer.StartObject();
    EXPECT_THROW(writer.Int(1), Exception);  // a member value without its name
}

TEST(RapidJsonConfigTest, StackAllocatorFollowsRapidJsonsConventions) {
    ThrowingStackAllocator allocator;
    EXPECT_EQ(allocator.Malloc(0), nullptr);
    void* block = allocator.Malloc(8);
    ASSERT_NE(block, nullptr);
    block = allocator.Realloc(block, 8, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(allocator.Realloc(block, 64, 0), nullptr);  // frees the block
    ThrowingStackAllocator::Free(nullptr);
}

}  // namespace
}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
