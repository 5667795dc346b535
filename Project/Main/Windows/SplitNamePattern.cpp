/*
 * Cuts a pattern at its first star, dropping it: "a*b*c" gives "a" and "b*c".
 */
#include "Main/Windows/SplitNamePattern.h"

namespace GAME {

void SplitNamePattern(const std::string& pattern, std::string& prefix, std::string& suffix)
{
    const size_t star = pattern.find('*');
    if (star == std::string::npos) {
        prefix = pattern;
        suffix = pattern;
        return;
    }
    prefix = pattern.substr(0, star);
    suffix = pattern.substr(star + 1);
}

} // namespace GAME
