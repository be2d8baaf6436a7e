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

// What the adapter took is handed back to the stream when it goes: the stream then stands just
// past it, also over a buffer without a get area, which is read one character at a time.
TEST(StreamReadAdapterTest, TheStreamStandsPastWhatWasTaken) {
    // Hands out "abc" through underflow and uflow alone, with no characters held in memory.
    class UnbufferedSource : public std::streambuf {
    protected:
        int_type underflow() override {
            return next_ < 3 ? traits_type::to_int_type("abc"[next_]) : traits_type::eof();
        }
        int_type uflow() override {
            const int_type next = underflow();
            if (!traits_type::eq_int_type(next, traits_type::eof())) ++next_;
            return next;
        }

    private:
        int next_ = 0;
    };
    UnbufferedSource unbuffered;
    std::istream unbufferedStream(&unbuffered);
    std::istringstream buffered("abc");
    for (std::istream* stream : {static_cast<std::istream*>(&buffered), &unbufferedStream}) {
        {
            StreamReadAdapter input(*stream);
            EXPECT_EQ(input.Peek(), 'a');
            EXPECT_EQ(input.Take(), 'a');
            EXPECT_EQ(input.Take(), 'b');
            EXPECT_EQ(input.Peek(), 'c');
        }
        EXPECT_EQ(stream->get(), 'c');
        EXPECT_EQ(stream->get(), std::char_traits<char>::eof());
    }
}

}  // namespace
}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
