/*
 * Drops a pattern's leading run of '*' and '.', so "*.tar.gz" leaves "tar.gz".
 */
#include "Engine/Files/FileSource.h"

namespace GAME {

FileSource::~FileSource() = default;

std::string FileSource::StripPattern(const std::string& pattern)
{
    const size_t start = pattern.find_first_not_of("*.");
    return start == std::string::npos ? std::string() : pattern.substr(start);
}

} // namespace GAME
