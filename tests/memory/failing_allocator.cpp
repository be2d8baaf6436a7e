/*
 * Replaces the global new and delete with versions over malloc and free, so that a test can make
 * one chosen allocation fail. The forms of new share one helper, which counts down while armed and
 * not exempt. A test arms the count, runs its operation, then disarms it and learns whether the
 * failure came.
 */
#include "failing_allocator.h"

#include <cstdlib>
#include <new>

namespace experimentation {
namespace testing {

namespace {

// One thread only: the suite runs its operations on the test's thread.
long countdown = 0;  // 0: nothing armed
bool fired = false;
int exempt = 0;

void* Allocate(std::size_t size) {
    // Exemption is tested before the decrement, so exempt allocations use up no count. With n = 2
    // the first call leaves 1, the second reaches 0 and throws.
    if (countdown > 0 && exempt == 0 && --countdown == 0) {
        fired = true;
        throw std::bad_alloc();
    }
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

}  // namespace

void FailAllocation(long n) {
    countdown = n;
    fired = false;
}

bool StopFailing() {
    countdown = 0;
    return fired;
}

AllocationsExempt::AllocationsExempt() {
    ++exempt;
}

AllocationsExempt::~AllocationsExempt() {
    --exempt;
}

}  // namespace testing
}  // namespace experimentation

void* operator new(std::size_t size) {
    return experimentation::testing::Allocate(size);
}

void* operator new[](std::size_t size) {
    return experimentation::testing::Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return experimentation::testing::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return experimentation::testing::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete[](void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
