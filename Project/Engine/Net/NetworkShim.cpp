#include "Engine/Net/NetworkShim.h"

#include <cstdio>

namespace GAME {

bool NetworkShim::DumpPacketStatsToFile(const char* path)
{
    if (path == nullptr)
        return false;
    FILE* file = std::fopen(path, "w");
    if (file == nullptr)
        return false;
    // The transport counts packets by type; until it exists there is nothing
    // to list beyond whether counting is on.
    std::fprintf(file, "Packet statistics: %s\n", networkStats ? "on" : "off");
    return std::fclose(file) == 0;
}

} // namespace GAME
