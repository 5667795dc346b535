#pragma once

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

namespace GAME {

// A record name as the peers write it: lower case, '/' between folders.
inline std::string NetPeerNormal(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An object id as the peers write it: eight hexadecimal digits.
inline std::string NetPeerHex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", value);
    return text;
}

} // namespace GAME
