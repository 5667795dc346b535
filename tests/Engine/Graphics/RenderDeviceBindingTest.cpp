#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Engine/Graphics/RenderDevice.h"
#include "Support/NullDevice.h"

namespace GAME {
namespace {

class RenderDeviceBinding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        control->Reset();
        // Devices of earlier tests leave their cleared entries behind.
        RenderDevice::UnloadLibraries();
    }

    void TearDown() override
    {
        for (RenderDevice*& device : devices)
            RenderDevice::Destroy(device);
        RenderDevice::UnloadLibraries();
        if (control != nullptr)
        {
            EXPECT_EQ(control->GetLiveDeviceCount(), 0);
            control->Reset();
        }
    }

    // Creates n devices of the module, kept for tear-down.
    void CreateDevices(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            RenderDevice* device = RenderDevice::Create("Null");
            ASSERT_NE(device, nullptr) << i;
            devices.push_back(device);
        }
    }

    NullDeviceControl* control = nullptr;
    std::vector<RenderDevice*> devices;
};

TEST_F(RenderDeviceBinding, DestroyHandsTheDeviceBackAndClearsThePointer)
{
    RenderDevice* device = RenderDevice::Create("Null");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(RenderDevice::FindDeviceLibrary(device), 0);
    EXPECT_EQ(control->GetLiveDeviceCount(), 1);

    RenderDevice* kept = device;
    RenderDevice::Destroy(device);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(control->GetLiveDeviceCount(), 0);
    EXPECT_EQ(RenderDevice::FindDeviceLibrary(kept), -1);

    // A device no entry holds is left alone; the pointer is cleared all the same.
    int notADevice = 0;
    RenderDevice* stranger = reinterpret_cast<RenderDevice*>(&notADevice);
    RenderDevice::Destroy(stranger);
    EXPECT_EQ(stranger, nullptr);
    RenderDevice* none = nullptr;
    RenderDevice::Destroy(none);
    EXPECT_EQ(none, nullptr);
}

TEST_F(RenderDeviceBinding, RefusesNamesThatLeaveTheEngineFolderAndMissingModules)
{
    const char* const names[] = {
        nullptr, "", "../bin/Null", "bin/Null", "/tmp/Null", "..", "Null..", "..\\Null",
        // Present but not a device module, or not present at all.
        "libPluginClasses", "NoSuchDevice",
    };
    for (const char* name : names)
        EXPECT_EQ(RenderDevice::Create(name), nullptr) << (name != nullptr ? name : "(null)");
    EXPECT_EQ(control->GetCreatedDeviceCount(), 0);
}

TEST_F(RenderDeviceBinding, TableHoldsThirtyTwoModulesAndNullExportsTakeNoEntry)
{
    CreateDevices(RenderDevice::kMaxLibraries - 1);

    // Export answers of null leave the table as it was.
    control->SetCreateMode(NullDeviceControl::CreateNull);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(RenderDevice::Create("Null"), nullptr);
    control->SetCreateMode(NullDeviceControl::CreateNew);

    CreateDevices(1);
    EXPECT_EQ(RenderDevice::FindDeviceLibrary(devices.back()), RenderDevice::kMaxLibraries - 1);

    // The 33rd does not even reach the module.
    const int created = control->GetCreatedDeviceCount();
    EXPECT_EQ(RenderDevice::Create("Null"), nullptr);
    EXPECT_EQ(control->GetCreatedDeviceCount(), created);

    // Destroyed devices keep their entries.
    RenderDevice::Destroy(devices.front());
    EXPECT_EQ(RenderDevice::Create("Null"), nullptr);
}

TEST_F(RenderDeviceBinding, SameDeviceFromTheModuleReusesItsEntry)
{
    CreateDevices(1);
    control->SetCreateMode(NullDeviceControl::CreateSame);
    RenderDevice* again = RenderDevice::Create("Null");
    EXPECT_EQ(again, devices[0]);
    EXPECT_EQ(RenderDevice::FindDeviceLibrary(again), 0);

    // The reuse took no entry: 31 more still fit.
    control->SetCreateMode(NullDeviceControl::CreateNew);
    CreateDevices(RenderDevice::kMaxLibraries - 1);
    EXPECT_EQ(RenderDevice::Create("Null"), nullptr);
}

// Two engines in one process: the first torn down unloads the modules while
// the other's device lives on. That device keeps its module and its entry,
// and destroying it later still reaches the module's code.
TEST_F(RenderDeviceBinding, UnloadingKeepsTheModulesOfLiveDevicesUntilTheyAreDestroyed)
{
    CreateDevices(3);
    RenderDevice::Destroy(devices[1]);
    RenderDevice::UnloadLibraries();

    // The live devices moved up; the destroyed one's entry is gone.
    EXPECT_EQ(RenderDevice::FindDeviceLibrary(devices[0]), 0);
    EXPECT_EQ(RenderDevice::FindDeviceLibrary(devices[2]), 1);
    RenderVertexBuffer* buffer = devices[2]->CreateVertexBuffer(0, 64);
    ASSERT_NE(buffer, nullptr);
    devices[2]->DestroyVertexBuffer(buffer);

    RenderDevice::Destroy(devices[2]);
    EXPECT_EQ(control->GetLiveDeviceCount(), 1);
    RenderDevice::Destroy(devices[0]);
    EXPECT_EQ(control->GetLiveDeviceCount(), 0);

    // Nothing is left to unload: a full table fits again.
    RenderDevice::UnloadLibraries();
    devices.clear();
    CreateDevices(RenderDevice::kMaxLibraries);
}

TEST(RenderDeviceNames, GenerationAndFormatNames)
{
    struct Case
    {
        const char* name;
        RenderGenerationId id;
    };
    const Case cases[] = {
        {"Unknown", RenderGenerationUnknown}, {"GeForce3", RenderGenerationGeForce3},
        {"GeForce6", RenderGenerationGeForce6}, {"Radeon9000", RenderGenerationRadeon9000},
        {"R200", RenderGenerationR200},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RenderDevice::GetGenerationForName(c.name), c.id) << c.name;
        EXPECT_STREQ(RenderDevice::GetNameForGeneration(c.id), c.name);
    }
    EXPECT_EQ(RenderDevice::GetGenerationForName("radeon9000"), RenderGenerationUnknown);
    EXPECT_EQ(RenderDevice::GetGenerationForName(nullptr), RenderGenerationUnknown);
    EXPECT_STREQ(RenderDevice::GetNameForGeneration(static_cast<RenderGenerationId>(7)), "Unknown");
    EXPECT_STREQ(RenderDevice::GetNameForGeneration(static_cast<RenderGenerationId>(-1)), "Unknown");

    EXPECT_STREQ(RenderDevice::GetTextureFormatName(3), "RGBA");
    EXPECT_STREQ(RenderDevice::GetTextureFormatName(8), "D24");
    EXPECT_STREQ(RenderDevice::GetTextureFormatName(10), "Unknown");
    EXPECT_STREQ(RenderDevice::GetTextureFormatName(-1), "Unknown");
}

TEST(ColorPacking, ArgbRoundsEachChannelAndLimitsIt)
{
    struct Case
    {
        Color color;
        uint32_t argb;
    };
    const Case cases[] = {
        {Color(1, 0, 0.5f, 1), 0xFFFF0080u},
        {Color(0, 0, 0, 0), 0x00000000u},
        {Color(0.2f, 0.4f, 0.6f, 0.8f), 0xCC336699u},
        {Color(2, -1, 1.0f / 255.0f * 0.49f, 1.5f), 0xFFFF0000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorToArgb(c.color), c.argb) << std::hex << c.argb;
}

} // namespace
} // namespace GAME
