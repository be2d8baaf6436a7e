#include "support/decimal_comma_locale.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace experimentation {
namespace testing {

namespace {

// Whether the locale can be set, leaving the current one as it was.
bool CanSet(const char* name) {
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool set = std::setlocale(LC_NUMERIC, name) != nullptr;
    std::setlocale(LC_NUMERIC, previous.c_str());
    return set;
}

}  // namespace

DecimalCommaLocale::DecimalCommaLocale() {
    for (const char* name :
         {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8", "German_Germany.1252"}) {
        if (CanSet(name)) {
            name_ = name;
            return;
        }
    }
#if defined(_WIN32)
    whyNot_ = "no locale with a decimal comma is installed";
#else
    compiled_ = std::make_unique<TempDir>();
    const std::filesystem::path target = compiled_->path() / "de_DE.UTF-8";
    const std::string command = "localedef -i de_DE -f UTF-8 '" + target.string() + "' > '" +
                                compiled_->file("localedef.log") + "' 2>&1";
    // localedef reports warnings with a non-zero status; what counts is the compiled category.
    (void)std::system(command.c_str());
    if (!std::filesystem::exists(target / "LC_NUMERIC")) {
        whyNot_ =
            "no locale with a decimal comma is installed and localedef could not make de_DE.UTF-8 "
            "(Debian: apt-get install locales)";
        return;
    }
    setenv("LOCPATH", compiled_->path().c_str(), 1);
    setLocPath_ = true;
    if (CanSet("de_DE.UTF-8")) {
        name_ = "de_DE.UTF-8";
    } else {
        whyNot_ = "the de_DE.UTF-8 compiled by localedef could not be set";
    }
#endif
}

DecimalCommaLocale::~DecimalCommaLocale() {
#if !defined(_WIN32)
    if (setLocPath_) unsetenv("LOCPATH");
#endif
}

}  // namespace testing
}  // namespace experimentation
