// The library's exception types. No exported operation lets one of them reach the host: they are
// public so that their type information is the same on both sides of the library boundary.
#ifndef EXPERIMENTATION_EXCEPTIONS_H
#define EXPERIMENTATION_EXCEPTIONS_H

#include <exception>

#include "experimentation/Export.h"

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

#endif  // EXPERIMENTATION_EXCEPTIONS_H
