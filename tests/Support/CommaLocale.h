#pragma once

#include <filesystem>
#include <string>

namespace GAME {

// Switches the process to a locale whose decimal point is a comma for its lifetime: an
// installed one, or else one compiled from the system's locale sources into a temporary
// folder that LOCPATH points at. Back to "C" (and the old LOCPATH) at the end.
class CommaLocale
{
public:
    CommaLocale();
    ~CommaLocale();

    bool IsActive() const { return active; }

private:
    bool TrySet(const char* name);

    std::string oldLocPath;
    std::filesystem::path folder;
    bool active = false;
};

} // namespace GAME
