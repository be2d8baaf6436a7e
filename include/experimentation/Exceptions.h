/**
 * @file Exceptions.h
 * @brief The library's exception types.
 *
 * No exported operation lets one of them reach the host: they are public so that their type
 * information is the same on both sides of the library boundary.
 */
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
/// @brief The library's own exception base.
namespace ordwin {

/// @brief Common base of the library's own failures; never thrown itself, and never out of an
/// exported operation.
class EXPERIMENTATION_API Exception : public std::exception {
public:
    ~Exception() override;  ///< out of line, so that the type information has one home
};

/// @brief The library's JSON value model.
namespace serialize {

/// @brief Raised inside the library by a typed JSON accessor applied to a value of another kind;
/// caught before it could reach the host.
class EXPERIMENTATION_API MismatchedType : public Exception {
public:
    ~MismatchedType() override;  ///< out of line, so that the type information has one home
    /// @brief What went wrong, a static text.
    /// @return never null.
    const char* what() const noexcept override;
};

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

#if defined(_MSC_VER)
#pragma warning(pop)
#endif

#endif  // EXPERIMENTATION_EXCEPTIONS_H
