/*
 * Tries the installed comma locales in turn and, when none takes, has localedef build one in a
 * folder named after the process id. If that fails too the process stays in "C", so a test must
 * ask IsActive before relying on the comma.
 */
#include "Support/CommaLocale.h"

#include <clocale>
#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace GAME {

CommaLocale::CommaLocale()
{
    if (const char* path = std::getenv("LOCPATH"))
        oldLocPath = path;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"})
        if (TrySet(name))
            return;
    folder = std::filesystem::temp_directory_path() / ("comma_locale_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return;
    ::setenv("LOCPATH", folder.c_str(), 1);
    // LOCPATH has to be set by now, since setlocale looks there for the compiled locale.
    TrySet("de_DE.UTF-8");
}

CommaLocale::~CommaLocale()
{
    std::setlocale(LC_ALL, "C");
    if (oldLocPath.empty())
        ::unsetenv("LOCPATH");
    else
        ::setenv("LOCPATH", oldLocPath.c_str(), 1);
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

bool CommaLocale::TrySet(const char* name)
{
    // A locale that loads but uses another decimal point counts as a failure too.
    active = std::setlocale(LC_ALL, name) != nullptr && std::string(std::localeconv()->decimal_point) == ",";
    if (!active)
        std::setlocale(LC_ALL, "C");
    return active;
}

} // namespace GAME
