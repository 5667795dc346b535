/*
 * Builds a small game world for tests of the skills window: textures and records, an engine on the
 * null graphics device, a hero and two mastery skill trees. SetUp writes the data, Start brings up
 * the engine and returns the hero, OpenWindow shows the window for that hero, and Click and
 * DrawnRects operate it and observe what it draws. They must run in that order, since Start loads
 * the records SetUp wrote and OpenWindow takes its player from Start. Positions and texture sizes
 * in the records are tied to each other and to numbers in the tests, so they have to be changed
 * together.
 */
#include "SkillsWindowFixture.h"

#include <cmath>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Skills/Skill.h"
#include "Main/Windows/UIWindowSkills.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/NullCanvas.h"
#include "Support/TestFont.h"
#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {

namespace {

using Field = GameRecordWriter::Field;

const std::string kSkillsDir = "Records/Test/Skills/";

// With two arguments this makes one text field. The overload with three arguments further down
// makes the complete field list of a text label.
Field SkillsText(const char* key, const std::string& value) { return {key, value}; }

std::vector<Field> SkillsBitmap(const std::string& texture, int x, int y)
{
    return {SkillsText("bitmapName", texture), {"bitmapPositionX", x}, {"bitmapPositionY", y}};
}

// The up and down faces share one 40x40 texture, so a button covers 40 units each way from its
// position; SkillButtonCentre adds 20 on both axes for that reason.
std::vector<Field> SkillsButton(const std::string& skill, int x, int y, bool round = false)
{
    return {SkillsText("skillName", skill),
            SkillsText("bitmapNameUp", "Test/Skills/Face.tex"),
            SkillsText("bitmapNameDown", "Test/Skills/Face.tex"),
            {"bitmapPositionX", x},
            {"bitmapPositionY", y},
            {"skillOffsetX", 4},
            {"skillOffsetY", 4},
            {"isCircular", round}};
}

std::vector<Field> SkillsText(const std::string& style, int x, int y)
{
    return {SkillsText("style", style), {"textBoxX", x}, {"textBoxY", y}, {"textBoxXSize", 40}, {"textBoxYSize", 16}};
}

} // namespace

// Screen centre of the skill button at a zero-based index. The page origin is the window default
// (100, 50) plus the pane offset (10, 40). Index 1 gives x = 110 + 20 + 80 + 20 = 230 and y = 90 +
// 300 + 20 = 410. The 20, 80 and 300 repeat the button positions written in SetUp and must follow
// them.
Vec2 SkillButtonCentre(int index)
{
    // The page lies at (110, 90) of the screen.
    return Vec2(110.0f + 20.0f + 80.0f * static_cast<float>(index) + 20.0f, 90.0f + 300.0f + 20.0f);
}

void SkillsWindowFixture::SetUp()
{
    // A fatal failure in the base SetUp only returns from that function, so it is checked here to
    // keep the rest from running on a half-built fixture.
    ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
    WriteData(kTestFontFile, WriteTestFont());
    const std::string font = kSkillsDir + "Font.dbr";
    records.Record(font, TestFontStyle(16));

    // The null device reports rectangles, not pictures, so a test recognises a bitmap by its size.
    // That is why paired textures differ by one unit: On is 10 wide and Off 11, Hide1 76 and Hide2
    // 77, the two mastery pictures 120 and 121.
    WriteTexture("Test/Skills/Base.tex", 600, 500);
    WriteTexture("Test/Skills/Tree.tex", 560, 440);
    WriteTexture("Test/Skills/Face.tex", 40, 40);
    WriteTexture("Test/Skills/Up.tex", 32, 32);
    WriteTexture("Test/Skills/Down.tex", 30, 30);
    WriteTexture("Test/Skills/On.tex", 10, 20);
    WriteTexture("Test/Skills/Off.tex", 11, 20);
    WriteTexture("Test/Skills/Undo.tex", 60, 20);
    WriteTexture("Test/Skills/Hide1.tex", 76, 33);
    WriteTexture("Test/Skills/Hide2.tex", 77, 33);
    WriteTexture("Test/Skills/Level.tex", 12, 12);
    WriteTexture("Test/Skills/Border.tex", 46, 46);
    WriteTexture("Test/Skills/BarFull.tex", 20, 300);
    WriteTexture("Test/Skills/BarEmpty.tex", 20, 300);
    WriteTexture("Test/Skills/WarfarePicture.tex", 120, 90);
    WriteTexture("Test/Skills/DefensePicture.tex", 121, 90);
    // The order of the colours sets the frame sizes: Gray is 41 and Gold 45, and the round
    // versions run from 51 to 55. DrawnFrameAround in the spending test returns this width as the
    // colour, so 43 means green. Reordering the names would change what its numbers mean.
    const char* colours[5] = {"Gray", "Red", "Green", "Blue", "Gold"};
    for (int i = 0; i < 5; ++i) {
        WriteTexture(std::string("Test/Skills/") + colours[i] + ".tex", 41 + i, 41 + i);
        WriteTexture(std::string("Test/Skills/") + colours[i] + "Round.tex", 51 + i, 51 + i);
    }

    // Skills.
    records.Record(kWarfare, {SkillsText("Class", "Skill_Mastery"), SkillsText("MasteryEnumeration", "MasteryWarfare"),
                              {"skillMaxLevel", 32}, SkillsText("skillUpBitmapName", "Test/Skills/Up.tex"),
                              SkillsText("skillDownBitmapName", "Test/Skills/Down.tex")});
    records.Record(kDefense, {SkillsText("Class", "Skill_Mastery"), SkillsText("MasteryEnumeration", "MasteryDefense"),
                              {"skillMaxLevel", 32}, SkillsText("skillUpBitmapName", "Test/Skills/Up.tex")});
    // Fields common to the skills that are not masteries; the ones in more are appended after
    // them. Each such skill gets a maximum level of 4 and an ultimate level of 6.
    auto skill = [](const char* kind, int tier, std::vector<Field> more) {
        std::vector<Field> fields = {SkillsText("Class", kind), {"skillTier", tier}, {"skillMaxLevel", 4},
                                     {"skillUltimateLevel", 6}, SkillsText("skillUpBitmapName", "Test/Skills/Up.tex"),
                                     SkillsText("skillDownBitmapName", "Test/Skills/Down.tex")};
        fields.insert(fields.end(), more.begin(), more.end());
        return fields;
    };
    // Strike alone has connection bitmaps, and Cleave names it as its dependency, which gives the
    // tree one linked pair.
    records.Record(kStrike, skill("Skill_Passive", 1,
                                  {{"skillConnectionOn", std::vector<std::string>{"Test/Skills/On.tex"}},
                                   {"skillConnectionOff", std::vector<std::string>{"Test/Skills/Off.tex"}}}));
    records.Record(kFeint, skill("Skill_Modifier", 1, {}));
    records.Record(kCleave, skill("Skill_Passive", 1, {{"skillDependancy", std::vector<std::string>{kStrike}}}));
    records.Record(kFury, skill("Skill_Passive", 2, {}));
    records.Record(kGuard, skill("Skill_Passive", 1, {}));
    // Braces make a vector with one element of value 0; parentheses would make an empty vector.
    const std::vector<int32_t> zero{0};
    // The order of the skills matches the first five buttons of the Warfare page. They start at
    // level 0, so a test that needs a learned skill sets its level before opening the window.
    records.Record(kSkillsDir + "WarfareTree.dbr",
                   {SkillsText("skillName1", kWarfare), {"skillLevel1", zero}, SkillsText("skillName2", kStrike),
                    {"skillLevel2", zero}, SkillsText("skillName3", kFeint), {"skillLevel3", zero},
                    SkillsText("skillName4", kCleave), {"skillLevel4", zero}, SkillsText("skillName5", kFury),
                    {"skillLevel5", zero}});
    records.Record(kSkillsDir + "DefenseTree.dbr", {SkillsText("skillName1", kDefense), {"skillLevel1", zero},
                                                    SkillsText("skillName2", kGuard), {"skillLevel2", zero}});
    records.Record(kSkillsDir + "Levels.dbr",
                   {{"maxPlayerLevel", 5}, SkillsText("experienceLevelEquation", "playerLevel*100")});
    // The two costs are what the reclaim test counts on: the first point costs 100 and the second
    // 250, so 1000 gold drops to 650.
    records.Record(kHero, {SkillsText("Class", "Player"),
                           {"characterLife", 100.0f},
                           {"characterMana", 40.0f},
                           SkillsText("levelFileName", kSkillsDir + "Levels.dbr"),
                           {"reclamationPointTiers", std::vector<int32_t>{0, 1}},
                           {"reclamationPointCosts", std::vector<int32_t>{100, 250}}});
    // Six tier levels, one for each milestone label on the page. The first two, 1 and 4, are the
    // mastery levels at which the sound test expects a play, giving counts of 1, 1, 1, 2, 2 over
    // five points.
    records.Record(kSkillsDir + "Rules.dbr", {{"skillMasteryTierLevel", std::vector<int32_t>{1, 4, 10, 16, 24, 32}}});
    // The class named here is the counting sound that the spending test registers. Creating an
    // object from this record depends on that registration.
    records.Record(kTierSound, {SkillsText("Class", "SkillsTierSound")});

    // The skill tree pages: the base shared by both, and one per mastery.
    const std::string text = kSkillsDir + "Text.dbr";
    records.Record(text, SkillsText(font, 0, 44));
    // On the screen this button spans x 550 to 610 and y 510 to 530, so the spending test clicks
    // its centre at (580, 520). The mastery undo and close buttons reuse the same 60x20 texture
    // and can be told apart by position, not by size.
    records.Record(kSkillsDir + "Undo.dbr", {SkillsText("bitmapNameUp", "Test/Skills/Undo.tex"),
                                             SkillsText("bitmapNameDown", "Test/Skills/Undo.tex"),
                                             {"bitmapPositionX", 440},
                                             {"bitmapPositionY", 420}});
    records.Record(kSkillsDir + "UndoMastery.dbr", {SkillsText("bitmapNameUp", "Test/Skills/Undo.tex"),
                                                    SkillsText("bitmapNameDown", "Test/Skills/Undo.tex"),
                                                    {"bitmapPositionX", 500},
                                                    {"bitmapPositionY", 380}});
    records.Record(kSkillsDir + "Description.dbr",
                   {{"positionX", 180}, {"positionY", 80}, {"width", 360}, {"height", 120}});
    records.Record(kSkillsDir + "DescriptionText.dbr", {SkillsText("fontStyle", font), {"textBoxWidth", 360}});
    records.Record(kSkillsDir + "Bar.dbr", {SkillsText("bitmapFullName", "Test/Skills/BarFull.tex"),
                                            SkillsText("bitmapEmptyName", "Test/Skills/BarEmpty.tex"),
                                            {"bitmapPositionX", 540},
                                            {"bitmapPositionY", 100}});
    // Fields shared by both mastery pages. Five of the labels use the same text record and so
    // share one position. The list keeps growing in the loops below and is written out only after
    // them.
    std::vector<Field> base = {{"panePosX", 10},
                               {"panePosY", 40},
                               SkillsText("skillLevel", text),
                               SkillsText("masterySkillLevel", text),
                               SkillsText("undoButton", kSkillsDir + "Undo.dbr"),
                               SkillsText("undoMasterySelectionButton", kSkillsDir + "UndoMastery.dbr"),
                               SkillsText("descriptionScrollWindow", kSkillsDir + "Description.dbr"),
                               SkillsText("descriptionTextBox", kSkillsDir + "DescriptionText.dbr"),
                               SkillsText("pointsRemaining", text),
                               SkillsText("playerGoldNumber", text),
                               SkillsText("costPerPointNumber", text),
                               SkillsText("masterySkillButtonColorPulse", kSkillsDir + "TabPulse.dbr")};
    // The keys must list the square frames first and the round ones second, both in the order of
    // the colours array, because the loop picks the colour with i % 5. For i = 7 that is the Green
    // texture with Round added, 53 units wide, stored under greenRoundBitmap.
    const char* stateKeys[10] = {"grayBitmap",      "redBitmap",      "greenBitmap",      "blueBitmap",
                                 "goldBitmap",      "grayRoundBitmap", "redRoundBitmap",  "greenRoundBitmap",
                                 "blueRoundBitmap", "goldRoundBitmap"};
    for (int i = 0; i < 10; ++i) {
        const std::string name =
            kSkillsDir + "State" + std::to_string(i) + ".dbr";
        records.Record(name, SkillsBitmap(std::string("Test/Skills/") + colours[i % 5] + (i >= 5 ? "Round" : "") +
                                              ".tex",
                                          0, 0));
        base.push_back(SkillsText(stateKeys[i], name));
    }
    records.Record(kSkillsDir + "LevelBitmap.dbr", SkillsBitmap("Test/Skills/Level.tex", 0, 0));
    records.Record(kSkillsDir + "BorderBitmap.dbr", SkillsBitmap("Test/Skills/Border.tex", 0, 0));
    base.push_back(SkillsText("skillLevelBitmap", kSkillsDir + "LevelBitmap.dbr"));
    base.push_back(SkillsText("skillBorderBitmap", kSkillsDir + "BorderBitmap.dbr"));
    // Milestones are numbered from 1 and climb the page in steps of 60: the first sits at y = 340
    // and the sixth at y = 40.
    for (int i = 1; i <= 6; ++i) {
        const std::string name = kSkillsDir + "Milestone" + std::to_string(i) + ".dbr";
        records.Record(name, SkillsText(font, 560, 400 - 60 * i));
        base.push_back(SkillsText(("masteryMilestoneNumber" + std::to_string(i)).c_str(), name));
    }
    records.Record(kSkillsDir + "BasePane.dbr", base);

    std::vector<std::string> buttons;
    // A button's place in this array is the index the tests pass to SkillButtonCentre: 0 is the
    // mastery, 1 Strike, 3 Cleave. The sixth names a skill that neither tree lists, which covers a
    // button without a matching skill.
    const char* treeSkills[6] = {kWarfare, kStrike, kFeint, kCleave, kFury, "Records/Test/Skills/Unknown.dbr"};
    for (int i = 0; i < 6; ++i) {
        const std::string name = kSkillsDir + "Button" + std::to_string(i) + ".dbr";
        // Only the fifth button, Fury, is circular. Round frames start at 51, outside the 41 to 45
        // that DrawnFrameAround accepts, so that helper does not recognise them.
        records.Record(name, SkillsButton(treeSkills[i], 20 + 80 * i, 300, i == 4));
        buttons.push_back(name);
    }
    records.Record(kSkillsDir + "TreeBitmap.dbr", SkillsBitmap("Test/Skills/Tree.tex", 0, 0));
    records.Record(kWarfarePane, {SkillsText("BasePane", kSkillsDir + "BasePane.dbr"),
                                  {"tabSkillButtons", buttons},
                                  SkillsText("skillTabTitle", "tagWarfare"),
                                  SkillsText("skillPaneBaseBitmap", kSkillsDir + "TreeBitmap.dbr"),
                                  SkillsText("skillPaneDescriptionTag", "tagWarfareTree"),
                                  SkillsText("masteryBar", kSkillsDir + "Bar.dbr"),
                                  {"peekThroughColorRed", 0.25f},
                                  SkillsText("peekThroughNextTierSound", kTierSound)});
    // The x positions 20 and 100 follow the same 80 unit spacing as the Warfare page, and both
    // pages share the base pane, so SkillButtonCentre also holds here for indices 0 and 1.
    records.Record(kSkillsDir + "DefenseButton0.dbr", SkillsButton(kDefense, 20, 300));
    records.Record(kSkillsDir + "DefenseButton1.dbr", SkillsButton(kGuard, 100, 300));
    records.Record(kSkillsDir + "DefensePane.dbr",
                   {SkillsText("BasePane", kSkillsDir + "BasePane.dbr"),
                    {"tabSkillButtons",
                     std::vector<std::string>{kSkillsDir + "DefenseButton0.dbr", kSkillsDir + "DefenseButton1.dbr"}},
                    SkillsText("skillTabTitle", "tagDefense"),
                    SkillsText("skillPaneBaseBitmap", kSkillsDir + "TreeBitmap.dbr")});

    // The mastery choice page.
    std::vector<std::string> choiceButtons, choiceLabels;
    // Buttons, labels, pictures and description tags are parallel lists: entry 0 is Warfare and
    // entry 1 Defense, the same order as the window's two skill panes.
    for (int i = 0; i < 2; ++i) {
        const std::string button = kSkillsDir + "Choice" + std::to_string(i) + ".dbr";
        records.Record(button, {SkillsText("bitmapNameUp", "Test/Skills/Face.tex"),
                                SkillsText("bitmapNameDown", "Test/Skills/Face.tex"),
                                SkillsText("bitmapNameDisabled", "Test/Skills/Up.tex"),
                                {"bitmapPositionX", 20 + 60 * i},
                                {"bitmapPositionY", 20}});
        choiceButtons.push_back(button);
        const std::string label = kSkillsDir + "ChoiceLabel" + std::to_string(i) + ".dbr";
        records.Record(label, SkillsText(font, 20 + 60 * i, 64));
        choiceLabels.push_back(label);
    }
    records.Record(kSkillsDir + "ChoiceBase.dbr", SkillsBitmap("Test/Skills/Tree.tex", 0, 0));
    records.Record(kSkillsDir + "ChoicePicture.dbr", SkillsBitmap("", 200, 20));
    records.Record(kChoicePane,
                   {{"panePosX", 10},
                    {"panePosY", 40},
                    SkillsText("masteryBaseBitmap", kSkillsDir + "ChoiceBase.dbr"),
                    SkillsText("masteryDefaultTextTag", "tagChooseMastery"),
                    SkillsText("masteryTabTitle", "tagChoose"),
                    SkillsText("masterySelectedMasteryBitmap", kSkillsDir + "ChoicePicture.dbr"),
                    SkillsText("masterySelectedMasteryDescriptionScrollWindow", kSkillsDir + "Description.dbr"),
                    SkillsText("masterySelectedMasteryDescription", kSkillsDir + "DescriptionText.dbr"),
                    {"masteryMasteryButtons", choiceButtons},
                    {"masteryMasteryText", choiceLabels},
                    {"masteryMasterySelectedBitmapNames",
                     std::vector<std::string>{"Test/Skills/WarfarePicture.tex", "Test/Skills/DefensePicture.tex"}},
                    {"masteryMasterySelectedDescriptionTags",
                     std::vector<std::string>{"tagWarfareText", "tagDefenseText"}}});

    // The window.
    records.Record(kSkillsDir + "WindowBase.dbr", SkillsBitmap("Test/Skills/Base.tex", 0, 0));
    records.Record(kSkillsDir + "Hide1.dbr", SkillsBitmap("Test/Skills/Hide1.tex", 0, 0));
    records.Record(kSkillsDir + "Hide2.dbr", SkillsBitmap("Test/Skills/Hide2.tex", 300, 0));
    // Each tab takes half of the 600 wide window: tab 1 starts at x = 0 and tab 2 at 300, both 290
    // wide, with the label 10 units in.
    for (int tab = 1; tab <= 2; ++tab) {
        records.Record(kSkillsDir + "Tab" + std::to_string(tab) + ".dbr",
                       {{"bitmapPositionX", 300 * (tab - 1)}, {"bitmapPositionY", 0}, {"buttonXSize", 290},
                        {"buttonYSize", 33}});
        records.Record(kSkillsDir + "TabLabel" + std::to_string(tab) + ".dbr",
                       SkillsText(font, 300 * (tab - 1) + 10, 8));
    }
    records.Record(kSkillsDir + "Close.dbr", {SkillsText("bitmapNameUp", "Test/Skills/Undo.tex"),
                                              SkillsText("bitmapNameDown", "Test/Skills/Undo.tex"),
                                              {"bitmapPositionX", 530},
                                              {"bitmapPositionY", 470}});
    records.Record(kSkillsDir + "TabPulse.dbr", {{"pulseTime", 100}, {"numberOfCycles", 4}, {"pulseColorARed", 1.0f}});
    // The default position is part of the page origin used by SkillButtonCentre, and the extent
    // equals the size of Base.tex. Moving the window here shifts the click positions in the tests.
    records.Record(kWindow, {{"windowDefaultX", 100},
                             {"windowDefaultY", 50},
                             {"windowDefaultExtentX", 600},
                             {"windowDefaultExtentY", 500},
                             SkillsText("skillsBaseBitmap", kSkillsDir + "WindowBase.dbr"),
                             SkillsText("skillsTab1HideBitmap", kSkillsDir + "Hide1.dbr"),
                             SkillsText("skillsTab2HideBitmap", kSkillsDir + "Hide2.dbr"),
                             SkillsText("skillsTab1Button", kSkillsDir + "Tab1.dbr"),
                             SkillsText("skillsTab2Button", kSkillsDir + "Tab2.dbr"),
                             SkillsText("skillsTab1ButtonTextActive", kSkillsDir + "TabLabel1.dbr"),
                             SkillsText("skillsTab1ButtonTextDisabled", kSkillsDir + "TabLabel1.dbr"),
                             SkillsText("skillsTab2ButtonTextActive", kSkillsDir + "TabLabel2.dbr"),
                             SkillsText("skillsTab2ButtonTextDisabled", kSkillsDir + "TabLabel2.dbr"),
                             SkillsText("skillsSelectedMasteryDescriptionPulseInfo", kSkillsDir + "TabPulse.dbr"),
                             SkillsText("skillsCloseButton", kSkillsDir + "Close.dbr"),
                             SkillsText("skillCtrlPane1", kWarfarePane),
                             SkillsText("skillCtrlPane2", kSkillsDir + "DefensePane.dbr"),
                             SkillsText("masterySelectWindow", kChoicePane)});
}

// Returns nullptr when there is no null device or the hero cannot be created, so callers assert on
// the result. The checks inside are EXPECT because ASSERT needs a function returning void; a
// failed one marks the test and the setup carries on. The hero belongs to the object system, not
// to the caller.
Player* SkillsWindowFixture::Start(unsigned masteriesAllowed, unsigned points, unsigned gold)
{
    // The data folder becomes a source before Initialize, which is handed this same file system.
    EXPECT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false));
    GraphicsEngineSettings graphics;
    graphics.deviceName = "Null";
    graphics.width = 1024;
    graphics.height = 768;
    EXPECT_TRUE(engine->Initialize(nullptr, graphics, false, false, &fileSystem, "install"));
    EXPECT_TRUE(records.Mount());
    // After the engine, which brings its own texts.
    texts = std::make_unique<RecordingLocalization>(std::initializer_list<std::pair<const char*, const char*>>{
        {"SimpleStringFormat", "s"},
        {"SkillPointsAvailable", "d"},
        {"SkillPointsAvailableSingular", "d"},
        {"SkillLevelFormat", "dd"},
        {"IntFormat", "d"},
        {"NoSkillPointsAvailable", ""},
        {"tagChooseMastery", ""},
        {"tagWarfareText", ""},
        {"tagDefenseText", ""}});
    control = GetNullDevice();
    if (control == nullptr)
        return nullptr;
    // The global points into the object owned by rules, so TearDown has to clear it before
    // releasing rules. If the hero then fails to load, rules is already set and TearDown still
    // does this.
    rules = std::make_unique<GameEngine>();
    gGameEngine = rules.get();
    ObjectManager* objects = ObjectManager::Get();
    const std::string rulesRecord = kSkillsDir + "Rules.dbr";
    // The table is loaded first so that it can be fetched by the same name on the next line and
    // read into the rules through the test peer.
    objects->LoadTableFile(rulesRecord);
    GameEngineTestPeer::ReadRecord(*rules, objects->GetLoadTable(rulesRecord));
    hero = objects->CreateObjectFromFile<Player>(kHero);
    if (hero == nullptr)
        return nullptr;
    hero->GetCharacterBio().InitialUpdate(*hero);
    hero->GetCharacterBio().Update(*hero, 0);
    rules->SetPlayer(hero);
    rules->SetGameLoading(false);
    if (PlayerManagerClient* players = rules->GetPlayerManagerClient())
        players->SetMainPlayer(hero->GetObjectId());
    SkillManager& skills = hero->GetSkillManager();
    // The counts equal the number of skills listed in the two tree records, five and two; a skill
    // added to a tree needs its count raised too.
    skills.LoadSkills(kSkillsDir + "WarfareTree.dbr", 5);
    skills.LoadSkills(kSkillsDir + "DefenseTree.dbr", 2);
    for (unsigned i = 0; i < masteriesAllowed; ++i)
        skills.DebugIncrementMasteriesAllowed();
    hero->AddSkillPoints(points);
    hero->AddMoney(gold);
    // Drops the calls recorded while setting up, so DrawnRects starts with what the test itself
    // draws.
    Clear();
    return hero;
}

// Also copes with a Start that stopped early or never ran: without rules the first block is
// skipped.
void SkillsWindowFixture::TearDown()
{
    if (rules) {
        // The rules let go of the player while it still exists, since the objects are destroyed
        // further down.
        rules->SetPlayer(nullptr);
        gGameEngine = nullptr;
        rules.reset();
    }
    // The pointer is cleared before the objects go, so SkillOf returns nullptr afterwards instead
    // of reaching a destroyed hero.
    hero = nullptr;
    DestroyAllObjects();
    UnpauseGameTime();
    texts.reset();
    EngineFixture::TearDown();
}

// Looks the skill up afresh by record name on each call. Without a hero the result is nullptr, so
// a test must have a successful Start behind it before using the result directly.
Skill* SkillsWindowFixture::SkillOf(const char* record) const
{
    return hero != nullptr ? ObjectManager::Get()->GetObject<Skill>(hero->FindSkillId(record)) : nullptr;
}

// The record is loaded and the player set before the window is shown. Showing it begins the visit
// whose purchases undo can take back; hiding and showing it again commits them. The caller owns
// the window and should release it before the fixture's TearDown, as the spending test does.
std::unique_ptr<UIWindowSkills> SkillsWindowFixture::OpenWindow()
{
    auto window = std::make_unique<UIWindowSkills>();
    window->LoadFromRecord(kWindow);
    window->SetPlayer(hero != nullptr ? hero->GetObjectId() : 0);
    window->SetVisible(true);
    return window;
}

// Sends a plain mouse state, a press and a release at one point, which is in screen coordinates
// because the offset passed is zero. The same taker pointer serves all three events, so what one
// event stores there is seen by the next. No update runs here; tests call Update themselves where
// the effect needs a frame.
void SkillsWindowFixture::Click(UIWidget& widget, const Vec2& point)
{
    UIWidget* taker = nullptr;
    for (int type : {InputDevice::MouseEvent::TypeState, InputDevice::MouseEvent::TypeLeftDown,
                     InputDevice::MouseEvent::TypeLeftUp})
        widget.HandleMouseEvent(Mouse(point.x, point.y, type), Vec2(), &taker);
}

InputDevice::MouseEvent SkillsWindowFixture::Mouse(float x, float y, int type)
{
    InputDevice::MouseEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    return event;
}

// The colour arguments are the same for all textures, so size is what sets one apart from another.
void SkillsWindowFixture::WriteTexture(const std::string& name, int width, int height)
{
    WriteData(name, WriteTex(0, std::vector<std::vector<uint8_t>>{
                                    WriteSolidDds(width, height, 200, 200, 200, 255, false)}));
}

// Rectangles drawn since the last Clear, leaving out triangle fans. Clear before rendering to look
// at a single frame, as DrawnFrameAround does. This needs the device that Start obtained.
std::vector<Rect> SkillsWindowFixture::DrawnRects() const
{
    std::vector<Rect> rects;
    for (const NullDeviceCall& call : ShapesOf(control))
        if (call.name != "DrawTriangleFan")
            rects.push_back(RectOf(call));
    return rects;
}

// Can be const because it changes the device behind the pointer, not the fixture. The pointer is
// not checked, so Start must have succeeded first.
void SkillsWindowFixture::Clear() const { control->ClearCalls(); }

// Index of the first rectangle whose position and size each differ by less than 0.5 from the one
// sought, or -1 if none does. The tolerance absorbs rounding yet keeps neighbouring texture sizes
// apart: a width of 41.3 matches 41, but 42 does not.
int IndexOfDrawnRect(const std::vector<Rect>& rects, const Rect& rect)
{
    for (size_t i = 0; i < rects.size(); ++i) {
        const Rect& drawn = rects[i];
        if (std::fabs(drawn.x - rect.x) < 0.5f && std::fabs(drawn.y - rect.y) < 0.5f &&
            std::fabs(drawn.width - rect.width) < 0.5f && std::fabs(drawn.height - rect.height) < 0.5f)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace GAME
