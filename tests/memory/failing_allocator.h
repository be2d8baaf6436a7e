// A global operator new that can be told to fail one allocation, for tests that sweep an
// operation's every allocation: this binary replaces the global allocation functions.
#ifndef EXPERIMENTATION_TESTS_MEMORY_FAILING_ALLOCATOR_H
#define EXPERIMENTATION_TESTS_MEMORY_FAILING_ALLOCATOR_H

namespace experimentation {
namespace testing {

// From now on, the n-th allocation (n from 1) throws std::bad_alloc; the others succeed.
void FailAllocation(long n);
// No allocation fails any more. Whether the armed one had come.
bool StopFailing();

// Allocations while one lives are never failed nor counted: the host's own code runs in one.
class AllocationsExempt {
public:
    AllocationsExempt();
    ~AllocationsExempt();
    AllocationsExempt(const AllocationsExempt&) = delete;
    AllocationsExempt& operator=(const AllocationsExempt&) = delete;
};

}  // namespace testing
}  // namespace experimentation

#endif  // EXPERIMENTATION_TESTS_MEMORY_FAILING_ALLOCATOR_H
