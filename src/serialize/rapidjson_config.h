// How the library builds RapidJSON. Every file that includes a RapidJSON header includes this one
// first: the library's copy then lives in a namespace of its own, so a host that links its own
// RapidJSON cannot clash with it, and a check that RapidJSON makes on its callers raises a library
// exception instead of aborting the host process.
#ifndef EXPERIMENTATION_SERIALIZE_RAPIDJSON_CONFIG_H
#define EXPERIMENTATION_SERIALIZE_RAPIDJSON_CONFIG_H

#ifdef RAPIDJSON_RAPIDJSON_H_
#error "serialize/rapidjson_config.h must be included before any RapidJSON header"
#endif

#include <cstddef>

namespace experimentation {
namespace ordwin {
namespace serialize {

// Raises the library's exception for a failed RapidJSON check; condition is the failed
// expression's text. Only document.h runs such checks inside noexcept functions, where a throw
// would end the process, so the library does not use document.h.
[[noreturn]] void FailRapidJsonAssertion(const char* condition);

// RapidJSON's allocator for its internal stacks (the reader's token and string buffer, the
// writer's nesting levels). The stock allocator hands back a null pointer on exhausted memory,
// which RapidJSON then writes through; this one raises std::bad_alloc instead, with the stack
// still owning its previous block.
class ThrowingStackAllocator {
public:
    static const bool kNeedFree = true;
    void* Malloc(std::size_t size);
    void* Realloc(void* original, std::size_t originalSize, std::size_t newSize);
    static void Free(void* block) noexcept;
};

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

#define RAPIDJSON_NAMESPACE experimentation_rapidjson
#define RAPIDJSON_NAMESPACE_BEGIN namespace experimentation_rapidjson {
#define RAPIDJSON_NAMESPACE_END }
#define RAPIDJSON_ASSERT(condition)     \
    ((condition) ? static_cast<void>(0) \
                 : ::experimentation::ordwin::serialize::FailRapidJsonAssertion(#condition))

#endif  // EXPERIMENTATION_SERIALIZE_RAPIDJSON_CONFIG_H
