/**
 * @file Export.h
 * @brief The one export macro of the C++ classes.
 *
 * Only the classes a host links against carry it; every other symbol is hidden
 * (-fvisibility=hidden on GCC and Clang, no dllexport on Windows).
 */
#ifndef EXPERIMENTATION_EXPORT_H
#define EXPERIMENTATION_EXPORT_H

/**
 * @def EXPERIMENTATION_API
 * @brief Marks an exported class: `__declspec(dllimport)` for a Windows host,
 * `__declspec(dllexport)` while the library is built (EXPERIMENTATION_BUILDING), nothing for a
 * static build (EXPERIMENTATION_STATIC); default visibility with GCC and Clang elsewhere.
 */
#if defined(_WIN32) || defined(__CYGWIN__)
#if defined(EXPERIMENTATION_STATIC)
#define EXPERIMENTATION_API
#elif defined(EXPERIMENTATION_BUILDING)
#define EXPERIMENTATION_API __declspec(dllexport)
#else
#define EXPERIMENTATION_API __declspec(dllimport)
#endif
#elif defined(__GNUC__) || defined(__clang__)
#define EXPERIMENTATION_API __attribute__((visibility("default")))
#else
#define EXPERIMENTATION_API
#endif

#endif  // EXPERIMENTATION_EXPORT_H
