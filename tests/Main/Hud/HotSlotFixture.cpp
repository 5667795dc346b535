/*
 * Writes a small set of game data, brings up a headless engine over it and puts one hero behind a
 * real HUD, so that hot slots can be tested on known positions and skills. SetUp only writes
 * records, textures and a font. Start then mounts that data, starts the engine, creates the hero,
 * loads its skills and builds the in-game screen, so a test has to call Start before it uses hero,
 * ui or a helper that reads them. TearDown undoes this from the screen downwards and also works
 * when Start was never reached. The scripted option lets a test dictate what a slot reports and
 * count how often it fires.
 */
#include "HotSlotFixture.h"

#include "Engine/Core/TimeSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Inventory/PlayerHotSlotCtrl.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameText.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Hud/InGameUI.h"
#include "Support/EntityTestPeer.h"
#include "Support/TestFont.h"
#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {

namespace {

using HotSlotField = GameRecordWriter::Field;

// The header's path constants spell this same folder out in full, so a move of the records has to
// change both places.
const std::string kHotSlotDir = "Records/Test/HotSlots/";

HotSlotField HotSlotText(const char* key, const std::string& value) { return {key, value}; }

// The kind goes into Class and is what sets these skills apart; the rest is shared. Skills whose
// label no test needs to tell apart keep the default tag.
std::vector<HotSlotField> HotSlotSkill(const char* kind, const char* nameTag = "tagExtra")
{
    return {HotSlotText("Class", kind), {"skillMaxLevel", 4}, HotSlotText("skillDisplayName", nameTag), HotSlotText("skillUpBitmapName", "Test/HotSlots/Face.tex"),
            HotSlotText("skillDownBitmapName", "Test/HotSlots/Face.tex")};
}

// The position is relative to the toolbar, not the screen: y = 10 here becomes 704 + 10 = 714 on
// screen. Both faces use the 40 x 40 Slot picture, so the button has the same size pressed or not.
std::vector<HotSlotField> HotSlotButton(int x, int y)
{
    return {HotSlotText("bitmapNameUp", "Test/HotSlots/Slot.tex"), HotSlotText("bitmapNameDown", "Test/HotSlots/Slot.tex"),
            {"bitmapPositionX", x}, {"bitmapPositionY", y}};
}

// The pick template is the only part that varies, which lets the normal and the wide chooser
// differ in label width alone. Previous and next share one paging record.
std::vector<HotSlotField> HotSlotChooserRecord(const std::string& pick)
{
    return {{"windowDefaultX", 0},
            {"windowDefaultY", 0},
            {"windowDefaultExtentX", 10},
            {"windowDefaultExtentY", 10},
            {"backgroundAlpha", 0.5f},
            {"buttonXPixelSeparator", 4},
            {"buttonYPixelSeparator", 2},
            HotSlotText("pickTemplate", pick),
            HotSlotText("prevTemplate", kHotSlotDir + "Paging.dbr"),
            HotSlotText("nextTemplate", kHotSlotDir + "Paging.dbr"),
            HotSlotText("defaultHealthBitmap", "Test/HotSlots/Face.tex"),
            HotSlotText("defaultManaBitmap", "Test/HotSlots/Face.tex")};
}

} // namespace

// The pointer form of dynamic_cast gives null for another kind of option, so comparing with a
// skill or a potion is simply unequal. Two scripted options with different tags differ even if the
// base class finds them equal.
bool ScriptedHotSlotOption::operator==(const HotSlotOption& other) const
{
    const auto* scripted = dynamic_cast<const ScriptedHotSlotOption*>(&other);
    return scripted != nullptr && scripted->tag == tag && HotSlotOption::operator==(other);
}

// Only the targeting flag is written; the second out value stays as the caller set it. The counter
// goes up on each call, whether or not a target is wanted.
void ScriptedHotSlotOption::Activate(bool& targetingNeeded, bool& /*activated*/)
{
    ++activations;
    targetingNeeded = wantsTarget;
}

// The tag is added to the character '0', so only tags 0 to 9 give a digit: tag 3 yields "scripted
// 3".
void ScriptedHotSlotOption::GetRolloverText(std::vector<GameTextLine>& lines) const
{
    lines.emplace_back(GameTextClassDefault, u"scripted " + std::u16string(1, static_cast<char16_t>(u'0' + tag)), false);
}

// The copy takes over the activation count and the scripted status along with the tag, so a clone
// of an option that fired twice starts at 2.
std::unique_ptr<HotSlotOption> ScriptedHotSlotOption::Clone() const
{
    return std::make_unique<ScriptedHotSlotOption>(*this);
}

// Nothing is loaded here; the records are collected and take effect when Start mounts them. A
// fatal failure in the base set-up ends this one at once, before anything is written.
void HotSlotFixture::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
    WriteData(kTestFontFile, WriteTestFont());
    const std::string font = kHotSlotDir + "Font.dbr";
    records.Record(font, TestFontStyle(16));
    WriteTexture("Test/HotSlots/Face.tex", 40, 40);
    WriteTexture("Test/HotSlots/Slot.tex", 40, 40);
    WriteTexture("Test/HotSlots/Pick.tex", 32, 32);
    WriteTexture("Test/HotSlots/Blue.tex", 40, 40);

    // The hero and its skills.
    records.Record("Records/Skills/Default/DefaultWPBasicAttack.dbr",
                   {HotSlotText("Class", "Skill_WPAttack_BasicAttack")});
    // The two default attacks sit at fixed paths outside the test folder and are left out of the
    // tree below, yet the tests expect the hero to have a nonzero id for both.
    records.Record("Records/Skills/Default/DefaultWeaponAttack.dbr", HotSlotSkill("Skill_WeaponPool_Default"));
    records.Record(kStrike, HotSlotSkill("Skill_AttackWeapon", "tagStrike"));
    records.Record(kBolt, HotSlotSkill("Skill_AttackProjectile", "tagBolt"));
    records.Record(kWall, HotSlotSkill("Skill_DefensiveWall", "tagWall"));
    records.Record(kAura, HotSlotSkill("Skill_Passive", "tagAura"));
    records.Record(kUnlearned, HotSlotSkill("Skill_AttackWeapon"));
    std::vector<HotSlotField> tree;
    std::vector<std::string> names = {kStrike, kBolt, kWall, kAura, kUnlearned};
    for (int i = 1; i <= kExtraSkills; ++i) {
        const std::string extra = kHotSlotDir + "Extra" + std::to_string(i) + ".dbr";
        records.Record(extra, HotSlotSkill("Skill_AttackWeapon"));
        names.push_back(extra);
    }
    // The tree's keys count from 1: names[0] becomes skillName1 and skillLevel1. The five named
    // skills take 1 to 5 and Extra1 to Extra6 take 6 to 11, which is the count Start hands to
    // LoadSkills.
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        tree.push_back({("skillName" + n).c_str(), names[i]});
        // Level 0 lists the skill in the tree without the hero having learned it; the others start
        // at level 1.
        tree.push_back({("skillLevel" + n).c_str(), std::vector<int32_t>{names[i] == kUnlearned ? 0 : 1}});
    }
    records.Record(kHotSlotDir + "Tree.dbr", tree);
    records.Record(kHotSlotDir + "Levels.dbr",
                   {{"maxPlayerLevel", 5}, HotSlotText("experienceLevelEquation", "playerLevel*100")});
    records.Record(kHero, {HotSlotText("Class", "Player"), {"characterLife", 100.0f}, {"characterMana", 40.0f},
                           HotSlotText("levelFileName", kHotSlotDir + "Levels.dbr")});

    // The HUD: a toolbar with the twelve slot buttons and the chooser.
    records.Record(kHotSlotDir + "Toolbar.dbr", {{"windowDefaultX", 0},
                                                 {"windowDefaultY", 0},
                                                 {"windowDefaultExtentX", 1024},
                                                 {"windowDefaultExtentY", 64},
                                                 HotSlotText("windowScreenAlignmentX", "Center"),
                                                 HotSlotText("windowScreenAlignmentY", "Bottom")});
    std::vector<HotSlotField> hud = {HotSlotText("hudToolbar", kHotSlotDir + "Toolbar.dbr"),
                                     HotSlotText("hudFont", font),
                                     HotSlotText("hudSlotSelectWindow", kChooser),
                                     HotSlotText("hudPriSkillButton", kHotSlotDir + "Primary.dbr"),
                                     HotSlotText("hudSecSkillButton", kHotSlotDir + "Secondary.dbr")};
    records.Record(kHotSlotDir + "Primary.dbr", HotSlotButton(20, 10));
    records.Record(kHotSlotDir + "Secondary.dbr", HotSlotButton(60, 10));
    // Counts from 1 because the HUD keys do. Slot 1 lands at x = 150 and slot 10 at x = 600,
    // leaving 10 pixels between the 40-wide buttons. SlotCentre repeats this sum, so the two must
    // change together.
    for (int n = 1; n <= 10; ++n) {
        const std::string slot = kHotSlotDir + "Slot" + std::to_string(n) + ".dbr";
        std::vector<HotSlotField> fields = HotSlotButton(100 + 50 * n, 10);
        fields.push_back(HotSlotText("style", font));
        fields.push_back({"textBoxX", 100 + 50 * n});
        fields.push_back({"textBoxY", 30});
        fields.push_back({"textBoxXSize", 40});
        fields.push_back({"textBoxYSize", 16});
        fields.push_back(HotSlotText("highlightBlue", "Test/HotSlots/Blue.tex"));
        records.Record(slot, fields);
        hud.push_back({("hudHotSlot" + std::to_string(n)).c_str(), slot});
    }
    records.Record("Records/ZIrad/UI/Hud/Hud.dbr", hud);
    records.Record(kHotSlotDir + "EmptyRollover.dbr", {HotSlotText("Line1FormatTag", "SimpleStringFormat"),
                                                     HotSlotText("Line1Tag", "tagSlotLayoutDefault")});
    // A button that belongs to no bar. It carries a default rollover, which the bar slots above do
    // not have.
    std::vector<HotSlotField> single = HotSlotButton(0, 0);
    single.push_back(HotSlotText("buttonDefaultRollover", kHotSlotDir + "EmptyRollover.dbr"));
    records.Record(kSlotRecord, single);

    const std::vector<HotSlotField> pick = {HotSlotText("style", font),
                                            {"textBoxXSize", 20},
                                            {"textBoxYSize", 16},
                                            HotSlotText("displayTag", "tagClearSlot"),
                                            HotSlotText("displayBitmap", "Test/HotSlots/Pick.tex")};
    records.Record(kHotSlotDir + "Pick.dbr", pick);
    std::vector<HotSlotField> widePick = pick;
    // Index 1 is textBoxXSize only because of the order in pick above; a field inserted before it
    // would make this overwrite the wrong one.
    widePick[1] = {"textBoxXSize", 400};
    records.Record(kHotSlotDir + "WidePick.dbr", widePick);
    records.Record(kHotSlotDir + "Paging.dbr", {HotSlotText("displayTag", "tagMore")});
    records.Record(kChooser, HotSlotChooserRecord(kHotSlotDir + "Pick.dbr"));
    records.Record(kWideChooser, HotSlotChooserRecord(kHotSlotDir + "WidePick.dbr"));
}

// Returns null when there is no null device or the hero can't be created, so tests assert on the
// result first. The checks inside are EXPECTs because gtest's ASSERT macros need a function that
// returns void.
Player* HotSlotFixture::Start()
{
    EXPECT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false));
    GraphicsEngineSettings graphics;
    graphics.deviceName = "Null";
    // The toolbar's place depends on this size: it is as wide as the screen, so centring puts it
    // at x = 0, and 64 high at the bottom, so it starts at 768 - 64 = 704, which is kToolbarY.
    graphics.width = 1024;
    graphics.height = 768;
    EXPECT_TRUE(engine->Initialize(nullptr, graphics, false, false, &fileSystem, "install"));
    EXPECT_TRUE(records.Mount());
    texts = std::make_unique<RecordingLocalization>(std::initializer_list<std::pair<const char*, const char*>>{
        {"IntFormat", "d"}});
    // Plain texts keep the labels short: a tag's text is its own name.
    LocalizationManager* localization = LocalizationManager::Instance();
    localization->AddTagToMap("SimpleStringFormat=%s0", "test", false);
    // Skipping the first three characters drops the "tag" prefix, so tagStrike is entered as
    // "tagStrike=Strike". A name without that prefix would lose real letters.
    for (const char* tag : {"tagStrike", "tagBolt", "tagWall", "tagAura", "tagExtra", "tagClearSlot", "tagHUDHealthPotion", "tagHUDEnergyPotion"})
        localization->AddTagToMap((std::string(tag) + "=" + (tag + 3)).c_str(), "test", false);
    localization->AddTagToMap("tagItemSkillShort=", "test", false);
    control = GetNullDevice();
    if (control == nullptr)
        return nullptr;
    rules = std::make_unique<GameEngine>();
    // The global is a plain pointer to what rules owns, so TearDown has to clear it before rules
    // goes.
    gGameEngine = rules.get();
    hero = ObjectManager::Get()->CreateObjectFromFile<Player>(kHero);
    if (hero == nullptr)
        return nullptr;
    hero->GetCharacterBio().InitialUpdate(*hero);
    hero->GetCharacterBio().Update(*hero, 0);
    rules->SetPlayer(hero);
    rules->SetGameLoading(false);
    if (PlayerManagerClient* players = rules->GetPlayerManagerClient())
        players->SetMainPlayer(hero->GetObjectId());
    hero->GetSkillManager().LoadSkills(kHotSlotDir + "Tree.dbr", 5 + kExtraSkills);
    ui = std::make_unique<InGameUI>(nullptr);
    // The HUD gets the hero's object id, not a pointer, so the hero must exist before this call.
    ui->GetPlayerHud()->SetPlayer(hero->GetObjectId());
    return hero;
}

// The screen goes first, while the hero and the rules it was built over still exist. The rules
// then let go of the player before the objects are destroyed. If Start failed early, rules is null
// and that part is skipped.
void HotSlotFixture::TearDown()
{
    ui.reset();
    if (rules) {
        rules->SetPlayer(nullptr);
        gGameEngine = nullptr;
        rules.reset();
    }
    hero = nullptr;
    DestroyAllObjects();
    UnpauseGameTime();
    texts.reset();
    EngineFixture::TearDown();
}

uint32_t HotSlotFixture::SkillId(const char* record) const { return hero->GetSkillManager().FindSkillId(record); }

// Takes n from 0, while the records count from 1, hence n + 1. Half of the 40-pixel button is
// added both ways: n = 0 gives (100 + 50 + 20, 704 + 10 + 20) = (170, 734).
Vec2 HotSlotFixture::SlotCentre(int n) { return Vec2(100.0f + 50.0f * static_cast<float>(n + 1) + 20.0f, kToolbarY + 30.0f); }

InputDevice::MouseEvent HotSlotFixture::Mouse(float x, float y, int type, bool ctrl)
{
    InputDevice::MouseEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.ctrl = ctrl ? 1 : 0;
    return event;
}

// Null both for an empty slot and for one that holds another kind of option.
ScriptedHotSlotOption* HotSlotFixture::Scripted(unsigned slot) const
{
    return dynamic_cast<ScriptedHotSlotOption*>(hero->GetPlayerHotSlotCtrl().GetHotSlotOption(slot));
}

// The local option ends with this call, so the pointer handed back is looked up in the controller
// again. Changes made through it reach the option that the slot really uses.
ScriptedHotSlotOption* HotSlotFixture::PutScripted(unsigned slot, int tag)
{
    ScriptedHotSlotOption option(tag);
    option.SetPlayer(hero);
    hero->GetPlayerHotSlotCtrl().SetHotSlot(slot, &option);
    return Scripted(slot);
}

UIPlayerHud& HotSlotFixture::Hud() const { return *ui->GetPlayerHud(); }

void HotSlotFixture::WriteTexture(const std::string& name, int width, int height)
{
    WriteData(name, WriteTex(0, std::vector<std::vector<uint8_t>>{
                                    WriteSolidDds(width, height, 200, 200, 200, 255, false)}));
}

} // namespace GAME
