#include "serialize/stream_read_adapter.h"

#include <ios>
#include <sstream>

#include <gtest/gtest.h>

namespace experimentation {
namespace ordwin {
namespace serialize {
namespace {

TEST(StreamReadAdapterTest, ReadsCharactersThenNulAtTheEnd) {
    std::istringstream stream("xab");
    stream.get();
    StreamReadAdapter input(stream);
    EXPECT_EQ(input.Tell(), 1u);
    EXPECT_EQ(input.Peek(), 'a');
    EXPECT_EQ(input.Peek(), 'a');
    EXPECT_EQ(input.Take(), 'a');
    EXPECT_EQ(input.Tell(), 2u);
    EXPECT_EQ(input.Take(), 'b');
    EXPECT_TRUE(stream.good());
    EXPECT_EQ(input.Peek(), '\0');
    EXPECT_EQ(input.Take(), '\0');
    EXPECT_EQ(input.Tell(), 3u);
    EXPECT_TRUE(stream.eof());
}

TEST(StreamReadAdapterTest, HighBytesAreNotMistakenForTheEnd) {
    std::istringstream stream("\xFF\x80");
    StreamReadAdapter input(stream);
    EXPECT_EQ(input.Take(), '\xFF');
    EXPECT_EQ(input.Peek(), '\x80');
}

TEST(StreamReadAdapterTest, AStreamNotInAGoodStateReadsAsEnded) {
    std::istringstream failed("abc");
    failed.setstate(std::ios_base::failbit);
    StreamReadAdapter input(failed);
    EXPECT_EQ(input.Peek(), '\0');
    EXPECT_EQ(input.Take(), '\0');
    EXPECT_EQ(input.Tell(), 0u);
    failed.clear();
    EXPECT_EQ(failed.get(), 'a');
}

}  // namespace
}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
