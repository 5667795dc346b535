// The performance run's start: waypoints read from the file the command line
// names, and the log opened with its header in the working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/Core/BinaryWriter.h"
#include "Engine/World/WorldVec3.h"
#include "Main/App/PerformanceLog.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

class PerformanceLogTest : public ::testing::Test
{
protected:
    // The log goes to the working folder: each test works in its own.
    void SetUp() override
    {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.Root());
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    // Waypoints as WorldVec3::Write writes them, then `extra` bytes of a record cut short.
    void WriteWaypoints(const std::string& name, const std::vector<Vec3>& points, uint32_t extra = 0)
    {
        BinaryWriter writer(64u);
        for (const Vec3& point : points)
            WorldVec3(nullptr, point).Write(writer);
        for (uint32_t i = 0; i < extra; ++i)
            writer.WriteUInt8(0x7F);
        folder.WriteFile(name, writer.GetBytes());
    }

    std::string LogText() const
    {
        std::ifstream in(folder.Path(PerformanceLog::kLogFileName));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TempFolder folder;
    std::filesystem::path previous;
};

TEST_F(PerformanceLogTest, NoWaypointsNoLog)
{
    folder.WriteFile("empty.bin", std::string());
    WriteWaypoints("cut.bin", {}, 27); // less than one record
    for (const char* file : {"missing.bin", "empty.bin", "cut.bin"})
    {
        PerformanceLog log;
        EXPECT_FALSE(log.Start(file)) << file;
        EXPECT_TRUE(log.GetWaypoints().empty()) << file;
        EXPECT_FALSE(std::filesystem::exists(folder.Path(PerformanceLog::kLogFileName))) << file;
    }
}

TEST_F(PerformanceLogTest, TwoRecordsGiveTwoWaypointsAndALogOfTheHeaderAlone)
{
    const struct
    {
        const char* label;
        uint32_t cut; // bytes of a third record cut short
    } cases[] = {{"whole records", 0}, {"a cut last record is ignored", 20}};
    for (const auto& c : cases)
    {
        WriteWaypoints("route.bin", {Vec3(1, 2, 3), Vec3(-4, 0.5f, 6)}, c.cut);
        PerformanceLog log;
        ASSERT_TRUE(log.Start("route.bin")) << c.label;
        EXPECT_TRUE(log.IsOpen());
        ASSERT_EQ(log.GetWaypoints().size(), 2u) << c.label;
        EXPECT_EQ(log.GetWaypoints()[0].GetRegionPosition(), Vec3(1, 2, 3));
        EXPECT_EQ(log.GetWaypoints()[1].GetRegionPosition(), Vec3(-4, 0.5f, 6));
        log.Close();
        EXPECT_FALSE(log.IsOpen());
        EXPECT_EQ(LogText(), "x, y, z, Region, Memory Used, Video Memory Free, Frame Rate, Triangles, "
                             "Triangles Per Second, Draw Calls\n")
            << c.label;
        std::filesystem::remove(folder.Path(PerformanceLog::kLogFileName));
    }
}

TEST_F(PerformanceLogTest, AnUnwritableLogIsAFailedStartThatKeepsTheWaypoints)
{
    WriteWaypoints("route.bin", {Vec3(1, 2, 3)});
    // A folder where the log would go cannot be opened as a file.
    std::filesystem::create_directory(folder.Path(PerformanceLog::kLogFileName));
    PerformanceLog log;
    EXPECT_FALSE(log.Start("route.bin"));
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(log.GetWaypoints().size(), 1u);
}

} // namespace
} // namespace GAME
