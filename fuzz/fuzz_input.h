// FuzzInput: the fuzzer's bytes read as a sequence of small decisions. Once the bytes run out
// every read gives zero, so that any input is a complete program.
#ifndef EXPERIMENTATION_FUZZ_FUZZ_INPUT_H
#define EXPERIMENTATION_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace experimentation {
namespace fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Done() const { return position_ >= size_; }
    std::uint8_t Byte() { return Done() ? 0 : data_[position_++]; }
    bool Bit() { return (Byte() & 1) != 0; }
    // One of the entries, chosen by the next byte. REQUIRES: entries is not empty.
    const std::string& Pick(const std::vector<std::string>& entries) {
        return entries[Byte() % entries.size()];
    }
    // As many of the following bytes as the next byte says, and no more than remain.
    std::string Bytes() {
        std::size_t length = Byte();
        if (length > size_ - position_) length = size_ - position_;
        std::string bytes(reinterpret_cast<const char*>(data_) + position_, length);
        position_ += length;
        return bytes;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace fuzz
}  // namespace experimentation

#endif  // EXPERIMENTATION_FUZZ_FUZZ_INPUT_H
