/*
 * Supplies the picture source, records and device access that the character window tests build on.
 * WriteRecords describes test equipment and the layout of a grid, equipment boxes and a window.
 * SetUp runs the base set-up first and then hands the big helm a real texture through a shared
 * static pointer, which TearDown clears before the texture is freed. TakeShapes and FillBags are
 * helpers for the test bodies: one reads back and resets the recorded drawing, the other uses up
 * bag space.
 */
#include "CharacterWindowFixture.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Support/NullCanvas.h"
#include "Support/NullDevice.h"

namespace GAME {

// The names registered here are the ones WriteRecords gives as "Class", so a renamed class must be
// renamed in its records too.
GAME_REGISTER_CLASS(PicturedRing, ArmorJewelry_Ring)
GAME_REGISTER_CLASS(PicturedHelm, ArmorProtective_Head)
GAME_REGISTER_CLASS(PicturedSword, WeaponMelee_Sword)
GAME_REGISTER_CLASS(PicturedShield, WeaponArmor_Shield)
GAME_REGISTER_CLASS(PicturedBigHelm, ArmorProtective_Head)

GraphicsTexture*& PicturedBigHelm::Picture()
{
    // One pointer serves every PicturedBigHelm. It is returned by reference so that SetUp and
    // TearDown can assign to it, and it is null outside a running test.
    static GraphicsTexture* picture = nullptr;
    return picture;
}

namespace {

GameRecordWriter::Field CharacterFixtureText(const char* key, const std::string& value) { return {key, value}; }

} // namespace

void CharacterWindowTest::WriteRecords()
{
    const std::string common = "Common";
    records.Record(kRing, {{"Class", std::string("PicturedRing")}, {"itemClassification", common}});
    records.Record(kHelm, {{"Class", std::string("PicturedHelm")}, {"itemClassification", common},
                           {"defensiveProtection", std::vector<float>{12.0f}}});
    // Same class as the first helm but a record of its own and no protection value, so two helms
    // can be told apart by record name.
    records.Record(kOtherHelm, {{"Class", std::string("PicturedHelm")}, {"itemClassification", common}});
    records.Record(kBigHelm, {{"Class", std::string("PicturedBigHelm")}, {"itemClassification", common}});
    records.Record(kSword, {{"Class", std::string("PicturedSword")}, {"itemClassification", common},
                            {"offensivePhysicalMin", 10.0f}, {"offensivePhysicalMax", 20.0f}});
    records.Record(kHeavySword, {{"Class", std::string("PicturedSword")}, {"itemClassification", common},
                                 {"levelRequirement", int32_t{40}}});
    records.Record(kShield, {{"Class", std::string("PicturedShield")}, {"itemClassification", common},
                             {"defensiveBlockChance", 30.0f}, {"defensiveBlock", 50.0f}});
    records.Record(kGrid, {{"inventoryX", 100}, {"inventoryY", 50}, {"inventoryXSize", 128}, {"inventoryYSize", 96},
                           {"backgroundShadeColorRed", 0.1f}, {"backgroundShadeColorGreen", 0.2f},
                           {"backgroundShadeColorBlue", 0.3f}, {"backgroundShadeColorAlpha", 0.4f},
                           {"failsRequirementsColorRed", 0.9f}, {"failsRequirementsColorGreen", 0.1f},
                           {"failsRequirementsColorBlue", 0.2f}, {"failsRequirementsColorAlpha", 0.7f}});
    // The common part of all the boxes. The green of the failing colour is 0.6 here and 0.1 in the
    // grid, so the two shades differ when read back from drawing.
    const std::vector<GameRecordWriter::Field> box = {
        {"itemX", 500}, {"itemY", 100}, {"itemXSize", 64}, {"itemYSize", 64},
        {"backgroundShadeColorRed", 0.1f}, {"backgroundShadeColorGreen", 0.2f},
        {"backgroundShadeColorBlue", 0.3f}, {"backgroundShadeColorAlpha", 0.4f},
        {"failsRequirementsColorRed", 0.9f}, {"failsRequirementsColorGreen", 0.6f},
        {"failsRequirementsColorBlue", 0.2f}, {"failsRequirementsColorAlpha", 0.7f}};
    records.Record(kBox, box);
    std::vector<GameRecordWriter::Field> right = box;
    // The frames touch the box without overlapping it: the top one covers 80 to 100, the box 100
    // to 164, and the bottom one starts at 164.
    right.insert(right.end(), {{"fancyTopX", 500}, {"fancyTopY", 80}, {"fancyTopXSize", 64}, {"fancyTopYSize", 20},
                               {"fancyBottomX", 500}, {"fancyBottomY", 164}, {"fancyBottomXSize", 64},
                               {"fancyBottomYSize", 20}});
    records.Record(kRightHand, right);
    std::vector<GameRecordWriter::Field> left = right;
    // The left hand is a copy of the right with just its three x positions moved to 600. The right
    // hand ends at 564, so the two never overlap.
    for (auto& [key, value] : left)
        if (key == "itemX" || key == "fancyTopX" || key == "fancyBottomX")
            value = int32_t{600};
    records.Record(kLeftHand, left);
    std::vector<GameRecordWriter::Field> window = {
        {"windowDefaultX", 40}, {"windowDefaultY", 20}, {"windowDefaultExtentX", 400},
        {"windowDefaultExtentY", 500}, {"slideTime", 400},
        {"pixelSeparationBetweenCenteredWindowPair", 12},
        CharacterFixtureText("equipHead", kBox), CharacterFixtureText("equipHandRight", kRightHand),
        CharacterFixtureText("equipHandLeft", kLeftHand)};
    // The four keys inventoryGrid0 to inventoryGrid3 all name the same grid record, so every sack
    // is laid out in the same place.
    for (int sack = 0; sack < 4; ++sack)
        window.push_back(CharacterFixtureText(("inventoryGrid" + std::to_string(sack)).c_str(), kGrid));
    records.Record(kWindow, window);
}

void CharacterWindowTest::SetUp()
{
    // A fatal failure inside the base only leaves the base function. The wrapper makes this one
    // return as well, before anything uses a half-built engine.
    ASSERT_NO_FATAL_FAILURE(CarryingHeroTest::SetUp());
    bigPicture = std::make_unique<GraphicsTexture>(nullptr, "Textures/Big.dds", &pictureGraphics.GetEngine());
    const std::vector<uint8_t> bytes = WriteSolidDds(64, 64, 90, 60, 30, 255, false);
    // The picture is published only after it has loaded. If this fails, the static pointer stays
    // null.
    ASSERT_EQ(bigPicture->Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
    PicturedBigHelm::Picture() = bigPicture.get();
}

void CharacterWindowTest::TearDown()
{
    // The raw pointer goes first, so no helm can reach the texture once it is freed below.
    PicturedBigHelm::Picture() = nullptr;
    CarryingHeroTest::TearDown();
    bigPicture.reset();
}

GraphicsCanvas& CharacterWindowTest::Canvas() { return *gEngine->GetGraphicsEngine()->GetCanvas(); }

std::vector<NullDeviceCall> CharacterWindowTest::TakeShapes()
{
    NullDeviceControl* control = GetNullDevice();
    // The shapes are copied out before the list is cleared. Without the clearing, the next call
    // would return these shapes again.
    std::vector<NullDeviceCall> shapes = ShapesOf(control);
    control->ClearCalls();
    return shapes;
}

int CharacterWindowTest::FillBags()
{
    int count = 0;
    // The limit of 400 keeps the loop finite should the bags never refuse. The pebble that is
    // refused is not counted.
    for (int n = 0; n < 400; ++n) {
        Item* filler = Carried(kPebble);
        if (filler == nullptr || !Bags().AddItem(filler->GetObjectId(), true))
            break;
        ++count;
    }
    return count;
}

} // namespace GAME
