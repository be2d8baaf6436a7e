// The library's exception types. No exported operation lets one of them reach the host: they are
// public so that their type information is the same on both sides of the library boundary.
#ifndef EXPERIMENTATION_EXCEPTIONS_H
#define EXPERIMENTATION_EXCEPTIONS_H

#include <exception>

#include "experimentation/Export.h"

// The exported classes hold standard-library members and derive from std::exception; a host
// built with MSVC builds the library with the same compiler and runtime, so the warnings that
// such exports draw there say nothing.
#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4251 4275)
#endif

namespace experimentation {
namespace ordwin {

// Common base of the library's own failures; never thrown itself.
class EXPERIMENTATION_API Exception : public std::exception {
public:
    ~Exception() override;
};

namespace serialize {

// Raised by a typed JsonValue accessor applied to a value of another kind.
class EXPERIMENTATION_API MismatchedType : public Exception {
public:
    ~MismatchedType() override;
    const char* what() const noexcept override;
};

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

#if defined(_MSC_VER)
#pragma warning(pop)
#endif

#endif  // EXPERIMENTATION_EXCEPTIONS_H
