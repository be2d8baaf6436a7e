// A C locale whose decimal point is a comma, for tests of what a host's locale must not change.
// An installed one is used when there is one; on POSIX systems without any, one is compiled with
// localedef into a temporary folder and reached through LOCPATH for the object's life.
#ifndef EXPERIMENTATION_TESTS_DECIMAL_COMMA_LOCALE_H
#define EXPERIMENTATION_TESTS_DECIMAL_COMMA_LOCALE_H

#include <memory>
#include <string>

#include "support/temp_dir.h"

namespace experimentation {
namespace testing {

class DecimalCommaLocale {
public:
    DecimalCommaLocale();
    ~DecimalCommaLocale();
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool Available() const { return !name_.empty(); }
    // The name to hand to setlocale while this object lives.
    const std::string& Name() const { return name_; }
    // Why there is none, when there is none.
    const std::string& WhyNot() const { return whyNot_; }

private:
    std::string name_;
    std::string whyNot_;
    std::unique_ptr<TempDir> compiled_;
    bool setLocPath_ = false;
};

}  // namespace testing
}  // namespace experimentation

#endif  // EXPERIMENTATION_TESTS_DECIMAL_COMMA_LOCALE_H
