#include "serialize/rapidjson_config.h"

#include <cstdlib>
#include <new>

#include "experimentation/Exceptions.h"

namespace experimentation {
namespace ordwin {
namespace serialize {

namespace {

// A RapidJSON call that broke the library's own invariants. Derived from the common base so that
// ReadJson turns one raised while parsing into a refused text like any other failure.
class RapidJsonMisuse : public Exception {
public:
    const char* what() const noexcept override { return "The JSON library was used against its rules."; }
};

}  // namespace

void FailRapidJsonAssertion(const char* condition) {
    (void)condition;  // Kept in the call so that a debugger shows which check failed.
    throw RapidJsonMisuse();
}

void* ThrowingStackAllocator::Malloc(std::size_t size) {
    // RapidJSON expects a null pointer, not a block, for a size of 0.
    if (size == 0) return nullptr;
    void* block = std::malloc(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void* ThrowingStackAllocator::Realloc(void* original, std::size_t originalSize, std::size_t newSize) {
    (void)originalSize;
    if (newSize == 0) {
        std::free(original);
        return nullptr;
    }
    void* block = std::realloc(original, newSize);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void ThrowingStackAllocator::Free(void* block) noexcept {
    std::free(block);
}

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
