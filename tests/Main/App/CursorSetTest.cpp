/*
 * Checks a UICursorSet by what reaches the device: the tests write cursor files into a data
 * folder, start the engine on a headless device and compare its recorded calls with the expected
 * image, hot spot and order. Each standard image holds its own file name, so one comparison shows
 * both that the right file was chosen and that its texture head was removed. Files have to be
 * written before Start, and Start clears the record, so that what is read afterwards comes from
 * the cursor set alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Main/App/UICursorSet.h"
#include "Support/EngineFixture.h"
#include "Support/NullDevice.h"

namespace GAME {
namespace {

// Indexed by image slot, which is not the cursor kind: kind 8 shows slot 4 and kind 12 shows slot
// 8. If kNumImages grows without a new name here, the last entries become null and building a
// string from them is undefined.
const char* const kFiles[UICursorSet::kNumImages] = {
    "UI/UI_Cursor.tex",
    "InGameUI/Cursor/CursorReticle01.tex",
    "InGameUI/Cursor/CursorReticleAttack01.tex",
    "InGameUI/Cursor/CursorAttack01.tex",
    "InGameUI/Cursor/CursorDialog01.tex",
    "InGameUI/Cursor/MerchantCursor01.tex",
    "InGameUI/Cursor/CursorNoBuy01.tex",
    "InGameUI/Cursor/CursorOpen01.tex",
    "InGameUI/Cursor/TextEdit01.tex",
    "InGameUI/Cursor/CursorNoPlacement01.tex",
};

// DDS data that names its file, so a sent image shows where it came from.
std::vector<uint8_t> DdsOf(const std::string& file)
{
    // The space belongs to the four-byte mark; the three letters alone are refused as a cut mark.
    std::vector<uint8_t> bytes = {'D', 'D', 'S', ' '};
    bytes.insert(bytes.end(), file.begin(), file.end());
    return bytes;
}

// A texture file: "TEX", a version byte and eight bytes of head, then DDS.
std::vector<uint8_t> TexOf(const std::vector<uint8_t>& dds)
{
    // Twelve bytes come before the data, so TexOf({1, 2, 3}) is 15 bytes long and its image starts
    // at index 12.
    std::vector<uint8_t> bytes = {'T', 'E', 'X', 1, 0, 0, 0, 0, 9, 9, 9, 9};
    bytes.insert(bytes.end(), dds.begin(), dds.end());
    return bytes;
}

struct SentCursor
{
    int x = 0;
    int y = 0;
    std::vector<uint8_t> bytes;
    bool operator==(const SentCursor&) const = default;
};

// Lets a failed comparison print the hot spot and the file name held in the bytes instead of a raw
// dump. It must stay in SentCursor's namespace for the test library to find it.
std::ostream& operator<<(std::ostream& out, const SentCursor& cursor)
{
    return out << "(" << cursor.x << ", " << cursor.y << ") \"" << std::string(cursor.bytes.begin(), cursor.bytes.end())
               << "\"";
}

// An engine on the headless device over cursor files the test writes.
class CursorSetTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base class only returns from the base function; the macro ends
        // this one too.
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        control->Reset();
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        // TearDown also runs after a SetUp that failed early, when control may still be null.
        if (control != nullptr)
            control->Reset();
    }

    // Every cursor file as a texture file, but those the test wrote itself.
    void WriteCursorFiles(int skipped = -1)
    {
        // The default of -1 equals no slot, so every file is written.
        for (int slot = 0; slot < UICursorSet::kNumImages; ++slot)
            if (slot != skipped)
                folder.WriteFile(std::string("data/") + kFiles[slot], TexOf(DdsOf(kFiles[slot])));
    }
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(Initialize());
        // Drops the calls made while the engine started, so the exact lists compared later begin
        // with the cursor set's own.
        control->ClearCalls();
    }

    std::vector<SentCursor> Sent() const
    {
        std::vector<SentCursor> sent;
        for (const NullDeviceCall& call : control->GetCalls("SetCursor"))
        {
            // The recorded values are hot spot x, hot spot y and byte count, in that order. An
            // ASSERT could not be used here, because it returns without a value.
            EXPECT_EQ(call.values[2], static_cast<double>(call.bytes.size())) << "the byte count matches";
            sent.push_back({static_cast<int>(call.values[0]), static_cast<int>(call.values[1]), call.bytes});
        }
        return sent;
    }
    // The names of the cursor calls, in order.
    std::vector<std::string> CursorCalls() const
    {
        std::vector<std::string> names;
        // Other device calls are passed over, so the list shows just how the two cursor calls
        // follow each other.
        for (const NullDeviceCall& call : control->GetCalls())
            if (call.name == "SetCursor" || call.name == "ShowCursor")
                names.push_back(call.name + (call.name == "ShowCursor" ? (call.values[0] != 0 ? " on" : " off") : ""));
        return names;
    }

    NullDeviceControl* control = nullptr;
};

TEST_F(CursorSetTest, StartingShowsTheOrdinaryPointerWithItsHotSpotAtTheCorner)
{
    WriteCursorFiles();
    ASSERT_NO_FATAL_FAILURE(Start());
    UICursorSet cursors;
    EXPECT_EQ(Sent(), (std::vector<SentCursor>{{0, 0, DdsOf(kFiles[0])}}));
    EXPECT_EQ(CursorCalls(), (std::vector<std::string>{"SetCursor", "ShowCursor on"}));
    EXPECT_EQ(cursors.GetCursorKind(), 1);
    EXPECT_TRUE(cursors.IsShown());
    for (int slot = 0; slot < UICursorSet::kNumImages; ++slot)
        EXPECT_EQ(cursors.GetImage(slot), DdsOf(kFiles[slot])) << kFiles[slot];
}

TEST_F(CursorSetTest, EachKindSendsItsImageAndHotSpot)
{
    WriteCursorFiles();
    ASSERT_NO_FATAL_FAILURE(Start());
    UICursorSet cursors;
    struct Case
    {
        int kind;
        const char* file;
        int x, y;
    } cases[] = {
        {2, "InGameUI/Cursor/CursorReticle01.tex", 16, 16},
        {3, "InGameUI/Cursor/CursorReticleAttack01.tex", 16, 16},
        {4, "InGameUI/Cursor/CursorAttack01.tex", 1, 1},
        {5, "InGameUI/Cursor/CursorReticle01.tex", 16, 16},
        {6, "InGameUI/Cursor/CursorReticleAttack01.tex", 16, 16},
        {7, "InGameUI/Cursor/CursorOpen01.tex", 3, 8},
        {8, "InGameUI/Cursor/CursorDialog01.tex", 12, 30},
        {9, "InGameUI/Cursor/MerchantCursor01.tex", 1, 1},
        {10, "InGameUI/Cursor/CursorNoBuy01.tex", 16, 16},
        {11, "InGameUI/Cursor/CursorNoPlacement01.tex", 2, 9},
        {12, "InGameUI/Cursor/TextEdit01.tex", 2, 9},
        {0, "UI/UI_Cursor.tex", 0, 0},
        {99, "UI/UI_Cursor.tex", 0, 0},
        {-1, "UI/UI_Cursor.tex", 0, 0},
        {1, "UI/UI_Cursor.tex", 0, 0},
    };
    // Each kind differs from the one before it, because repeating a kind sends nothing. That is
    // why 1, the kind at the start, comes last: 99, -1 and 1 show the same image yet each counts
    // as a change.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        control->ClearCalls();
        EXPECT_TRUE(cursors.SetCursor(c.kind)) << "the device's answer: it was shown";
        EXPECT_EQ(Sent(), (std::vector<SentCursor>{{c.x, c.y, DdsOf(c.file)}}));
        EXPECT_EQ(CursorCalls(), (std::vector<std::string>{"SetCursor", "ShowCursor on"}));
        EXPECT_EQ(cursors.GetCursorKind(), c.kind);
    }
}

TEST_F(CursorSetTest, OnlyAChangeOfKindWhileShownReachesTheDevice)
{
    WriteCursorFiles();
    ASSERT_NO_FATAL_FAILURE(Start());
    UICursorSet cursors;
    control->ClearCalls();

    // Two kinds with one image: sent again.
    cursors.SetCursor(2);
    cursors.SetCursor(5);
    const SentCursor reticle{16, 16, DdsOf(kFiles[1])};
    EXPECT_EQ(Sent(), (std::vector<SentCursor>{reticle, reticle}));
    // The same kind again: nothing.
    control->ClearCalls();
    EXPECT_FALSE(cursors.SetCursor(5));
    // Looks at calls of every name, so not even a ShowCursor may be made.
    EXPECT_TRUE(control->GetCalls().empty());

    // Hidden: the kind is noted, nothing sent, not even after showing.
    cursors.Show(false);
    EXPECT_FALSE(cursors.SetCursor(4));
    EXPECT_EQ(cursors.GetCursorKind(), 4);
    cursors.Show(true);
    // Kind 4 was already noted while hidden, so this is no change and returns false.
    EXPECT_FALSE(cursors.SetCursor(4));
    // The record was last cleared before hiding, so this exact list also proves that neither
    // SetCursor(4) sent an image.
    EXPECT_EQ(CursorCalls(), (std::vector<std::string>{"ShowCursor off", "ShowCursor on"}));
    EXPECT_TRUE(cursors.IsShown());
}

TEST_F(CursorSetTest, CursorFilesGiveTheirDdsDataOrNothing)
{
    const std::vector<uint8_t> dds = DdsOf("pixels");
    // Seven bytes: the mark is right, but the twelve-byte head is incomplete.
    std::vector<uint8_t> shortTexture = {'T', 'E', 'X', 1, 0, 0, 0};
    std::vector<uint8_t> headOnly = TexOf({});
    std::vector<uint8_t> bareTex = {'T', 'E', 'X'};
    // An empty image means that the load must fail.
    struct Case
    {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<uint8_t> image;
    } cases[] = {
        {"a DDS file whole", dds, dds},
        {"a texture file without its head", TexOf(dds), dds},
        // Whatever follows the head is taken as it is.
        {"any data after a texture head", TexOf({1, 2, 3}), {1, 2, 3}},
        {"a texture file shorter than its head", shortTexture, {}},
        {"a bare texture mark", bareTex, {}},
        {"a texture head with nothing after it", headOnly, {}},
        {"other data", {'P', 'N', 'G', ' ', 1, 2}, {}},
        {"a cut DDS mark", {'D', 'D', 'S'}, {}},
        {"an empty file", {}, {}},
    };
    WriteCursorFiles();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        folder.WriteFile("data/Test/Cursor.tex", c.file);
        // The engine's file system opens the files: start it once they exist.
        if (engine->GetGraphicsEngine() == nullptr)
        {
            ASSERT_NO_FATAL_FAILURE(Start());
        }
        // A new set for each case fills slot 3 from its standard file first, so an empty slot
        // after a bad load shows that failure clears the earlier image.
        UICursorSet cursors;
        EXPECT_EQ(cursors.LoadCursorImage("Test/Cursor.tex", 3), !c.image.empty());
        EXPECT_EQ(cursors.GetImage(3), c.image);
        control->ClearCalls();
        // Kind 4 draws from slot 3, the one just loaded.
        cursors.SetCursor(4);
        EXPECT_EQ(Sent().size(), c.image.empty() ? 0u : 1u) << "an empty slot sends nothing";
        EXPECT_EQ(cursors.GetCursorKind(), 4);
    }
    UICursorSet cursors;
    EXPECT_FALSE(cursors.LoadCursorImage("Test/Missing.tex", 2));
    EXPECT_TRUE(cursors.GetImage(2).empty());
    EXPECT_FALSE(cursors.LoadCursorImage("Test/Cursor.tex", UICursorSet::kNumImages));
    EXPECT_FALSE(cursors.LoadCursorImage("Test/Cursor.tex", -1));
}

TEST_F(CursorSetTest, WithoutTheOrdinaryPointerNothingIsShownAtStart)
{
    // Leaves out slot 0, the ordinary pointer.
    WriteCursorFiles(0);
    ASSERT_NO_FATAL_FAILURE(Start());
    UICursorSet cursors;
    EXPECT_TRUE(CursorCalls().empty());
    EXPECT_EQ(cursors.GetCursorKind(), 1);
    // The other kinds still work; the ordinary pointer changes nothing.
    EXPECT_TRUE(cursors.SetCursor(8));
    // This is a change from 8 to 1, but slot 0 is empty, so nothing is sent and the list below
    // holds the dialog image alone.
    EXPECT_FALSE(cursors.SetCursor(1));
    EXPECT_EQ(Sent(), (std::vector<SentCursor>{{12, 30, DdsOf(kFiles[4])}}));
}

TEST_F(CursorSetTest, PointerMovesAreNotedAndPassedOn)
{
    // No cursor files are written here: noting the position needs no images.
    ASSERT_NO_FATAL_FAILURE(Start());
    UICursorSet cursors;
    InputDevice::MouseEvent event;
    event.type = InputDevice::MouseEvent::TypeState;
    event.x = 120.0f;
    event.y = 45.0f;
    // False tells the caller that the event was not used up, so others may still handle it.
    EXPECT_FALSE(cursors.HandleMouseEvent(event));
    event.type = InputDevice::MouseEvent::TypeLeftDown;
    event.x = 300.0f;
    event.y = 301.0f;
    EXPECT_FALSE(cursors.HandleMouseEvent(event));
    // Still the position from the TypeState event; the button press at 300, 301 did not move it.
    EXPECT_EQ(cursors.GetMouseX(), 120);
    EXPECT_EQ(cursors.GetMouseY(), 45);
}

} // namespace
} // namespace GAME
