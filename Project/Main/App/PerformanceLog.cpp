#include "Main/App/PerformanceLog.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "Engine/Core/BinaryReader.h"

namespace GAME {

PerformanceLog::~PerformanceLog()
{
    Close();
}

bool PerformanceLog::Start(const std::string& waypointFile)
{
    std::ifstream in(waypointFile, std::ios::binary);
    if (!in)
        return IsOpen();
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return IsOpen();

    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    size_t read = 0;
    while (!reader.IsAtEnd())
    {
        WorldVec3 waypoint;
        waypoint.Read(reader);
        // A record cut short by the end of the file is no waypoint.
        if (!reader.IsValid())
            break;
        waypoints.push_back(waypoint);
        ++read;
    }
    if (read == 0)
        return IsOpen();

    // A second start begins the log again rather than leaking the first.
    Close();
    output = std::fopen(kLogFileName, "w");
    if (output == nullptr)
        return false;
    std::fprintf(output, "%s\n", kHeader);
    std::fflush(output);
    return true;
}

void PerformanceLog::Close()
{
    if (output == nullptr)
        return;
    std::fclose(output);
    output = nullptr;
}

} // namespace GAME
