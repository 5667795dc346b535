// The demo data set's English texts, read back through the localizer: every text tag the
// records name, and every message the game can show in the demo, has a text taking the
// arguments the game passes it. A missing one shows the player "Tag not found: ..." or a
// bare parameter marker.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Engine/Files/Archive.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill_Mastery.h"
#include "Support/EngineFixture.h"
#include "Tools/DataBuilder/DemoDataFolder.h"

namespace GAME {
namespace {

// Checks the English texts from three sides: from the lines of the archive to the localizer, from
// the fields of the records to their texts, and from a table of messages with sample arguments to
// the finished strings. The fixture mounts the database and the texts, starts the engine, then
// loads the localizer, which the tests reach through one shared pointer. An unknown tag is
// recognized by the words held in this constant, since the localizer answers with a text and not
// with an error. Tests that walk the records open the database archive themselves for its list of
// names, but read each record through the object manager.
const std::u16string kNotFound = u"Tag not found";

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t unit : text)
        out += unit < 0x80 ? static_cast<char>(unit) : '?';
    return out;
}

// The English tables as the program loads them, over the engine (the records are read
// through its object manager).
class DemoTextTagsTest : public EngineFixture
{
protected:
    // The order matters: the sources are mounted before the engine starts on this file system, and
    // the localizer is given the same file system before it is told to load. A failed ASSERT on
    // the way keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::is_directory(kDemoData)) << kDemoData << " is built by the target demo-data";
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, kDemoData + "/Database", nullptr, false, false,
                                         false));
        // The fifth argument is true here and false for the database, as the texts come from an
        // archive and the database from its folder.
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, kDemoData + "/Text", nullptr, false, true, false));
        GraphicsEngineSettings settings;
        settings.deviceName = "Null";
        ASSERT_TRUE(engine->Initialize(nullptr, settings, false, false, &fileSystem, "install"));
        // The localizer is one shared instance, not a member of the fixture, which is why TearDown
        // has to destroy it.
        texts = LocalizationManager::Instance();
        texts->SetFileSystem(&fileSystem);
        texts->Load("English");
    }

    // The engine is taken down first and the localizer after it. Destroying the instance keeps the
    // tables loaded for one test from reaching the next.
    void TearDown() override
    {
        EngineFixture::TearDown();
        LocalizationManager::Destroy();
    }

    // The tables hold the tag (an empty text counts: some labels are meant to be blank).
    bool Defined(const std::string& tag)
    {
        // Searches for the phrase anywhere in the result, because the localizer's answer goes on
        // after it. A blank text does not contain it and so counts as defined; tests that need
        // visible words check for emptiness themselves.
        return std::u16string(texts->Localize(tag.c_str())).find(kNotFound) == std::u16string::npos;
    }

    // Borrowed from the localizer's shared instance, not owned. It is set in SetUp and no longer
    // valid after TearDown.
    LocalizationManager* texts = nullptr;
};

// Each line of each file of the English archive: a table the localizer opens holds it, and
// no other line defines the same tag (the first would hide the second).
TEST_F(DemoTextTagsTest, EveryLineOfTheEnglishFilesIsLoadedOnce)
{
    // The archive is opened directly, beside the mounted file system, because the test needs to
    // list its files, including one the localizer would not open.
    Archive archive;
    ASSERT_TRUE(archive.Open((kDemoData + "/Text/Text_EN.arc").c_str(), Archive::FileMode::Read));
    // With no files the loop below would check nothing and the test would pass.
    ASSERT_GT(archive.GetNumFiles(), 0u);
    // Maps each tag to the first file that defined it. It lives outside the file loop so that a
    // repeat in another file is noticed too.
    std::map<std::string, std::string> definedIn;
    for (unsigned i = 0; i < archive.GetNumFiles(); ++i)
    {
        const std::string file(archive.GetFileName(static_cast<int>(i)));
        // The buffer gets its full size before the extraction, which writes into it and is told
        // that size.
        std::vector<unsigned char> bytes(archive.GetFileEntry(static_cast<int>(i)).realSize);
        ASSERT_TRUE(archive.ExtractFileToMemory(static_cast<int>(i), bytes.data(), static_cast<unsigned>(bytes.size())))
            << file;
        // The first two bytes, where a UTF-16 file carries its byte order mark, are skipped by the
        // loop below without a look at their value.
        ASSERT_GE(bytes.size(), 2u) << file;
        std::u16string wide;
        // Joins byte pairs with the low byte first: 0x41 0x00 becomes u'A'. The test on at + 1
        // leaves out a single byte at the end instead of reading past the buffer.
        for (size_t at = 2; at + 1 < bytes.size(); at += 2)
            wide += static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
        size_t lines = 0;
        size_t start = 0;
        // Cuts the text at line feeds. A last line without one ends at the text's end; start then
        // becomes size + 1, which ends the loop.
        while (start < wide.size())
        {
            size_t end = wide.find(u'\n', start);
            if (end == std::u16string::npos)
                end = wide.size();
            const std::u16string line = wide.substr(start, end - start);
            start = end + 1;
            // Only a line with an equals sign defines a tag; blank lines and others without one
            // are passed over and not counted. The first equals sign divides, so the text itself
            // may contain more, and a carriage return at the line's end stays in the text part,
            // away from the tag.
            const size_t equals = line.find(u'=');
            if (equals == std::u16string::npos)
                continue;
            ++lines;
            const std::string tag = Narrow(line.substr(0, equals));
            // emplace leaves an existing entry alone and returns it, so on a repeat the message
            // can name the file that came first. A tag repeated within one file names that file
            // twice.
            const auto [first, inserted] = definedIn.emplace(tag, file);
            EXPECT_TRUE(inserted) << tag << " is defined in " << first->second << " and again in " << file;
            // This asks the localizer, not the archive: a line that is present in a file but was
            // never loaded fails here.
            EXPECT_TRUE(Defined(tag))
                << tag << " of " << file << ": its file is not a table the localizer loads";
        }
        // A file that yields no tag at all is reported, as it would otherwise pass unseen.
        EXPECT_GT(lines, 0u) << file;
    }
}

// Every text a record names: the fields the game reads text tags from, and any value of any
// text field that is written as a tag.
TEST_F(DemoTextTagsTest, EveryTextTagOfTheRecordsHasAText)
{
    // Every value of a text field with one of these names is taken for a tag, however it is
    // spelled. The lookup is case-sensitive, so textTag and TextTag both need an entry.
    const std::set<std::string> tagFields = {
        "description", "itemNameTag", "itemText", "lootRandomizerName", "setName", "textTag", "TextTag",
        "displayTag", "rolloverTag", "rolloverTagFull", "rolloverTagNoFormula", "rolloverTagNotAvailable",
        "Line1Tag", "Line1FormatTag", "TeleportNameTag", "ZoneNameTag", "defaultDialogTextTag", "defaultTextTag",
        "lockedTextTag", "markerDescriptionTag", "masteryDefaultTextTag", "masteryMasterySelectedDescriptionTags",
        "masteryTabTitle", "merchantTypeTag", "skillTabTitle", "skillPaneDescriptionTag", "skillDisplayName",
        "skillBaseDescription", "questAddedText", "questCompleteText", "questUpdateText", "questUnsolvableText",
        "questUnsolvableLogText", "journalUpdateText"};
    // Matched against the whole value. "tagDemoVale" and "xtagHeroXPShort" fit; "tagged" does not,
    // since a capital or a digit must follow "tag", and a record path fails on its slashes.
    const std::regex writtenAsTag("x?[tT]ag[A-Z0-9][A-Za-z0-9_]*");
    // Used only for the list of record names; the fields come from the object manager.
    DatabaseArchive database;
    ASSERT_TRUE(database.LoadFile(kDemoData + "/Database/database.arz"));
    std::set<std::string> checked;
    for (const std::string& name : database.GetRecordNames())
    {
        const LoadTable* record = ObjectManager::Get()->LoadTableFile(name);
        ASSERT_NE(record, nullptr) << name;
        for (const LoadTable::FieldInfo& field : record->GetFields())
        {
            // Fields of other types cannot hold a tag and are skipped before their values are
            // read.
            if (field.type != LoadTable::FieldType::Text)
                continue;
            std::vector<std::string> values;
            // A field can hold several values, and each is checked by itself, so one bad entry in
            // a list is not hidden by a good first one.
            record->GetArrayValue(field.name, values);
            for (const std::string& value : values)
            {
                // An empty value names no text. Any other is checked if its field is listed or if
                // it looks like a tag; a value such as "Skill_Mastery" in the field Class meets
                // neither condition and is passed over.
                if (value.empty() || (tagFields.count(field.name) == 0 && !std::regex_match(value, writtenAsTag)))
                    continue;
                // Noted before the check, so the set holds the tags that were found in records,
                // whether or not they have a text. The sample at the end uses it to prove that the
                // walk reached those records.
                checked.insert(value);
                EXPECT_TRUE(Defined(value))
                    << name << ": " << field.name << " names " << value << ", which has no text";
            }
        }
    }
    // The chief's loot, the set rings and the trader's kind are among them.
    for (const char* known : {"tagDemoPrefixKeen", "tagDemoSuffixOfTheBear", "tagDemoSetTwinRings", "tagDemoMerchantType"})
        EXPECT_EQ(checked.count(known), 1u) << known;
}

// Every skill record of the demo, masteries and monster skills included, names itself and
// says what it does: the skills window's tooltips, the requirement lines ("Needs 2 more
// points in ...") and the hot slots show these.
TEST_F(DemoTextTagsTest, EverySkillHasANameAndADescription)
{
    DatabaseArchive database;
    ASSERT_TRUE(database.LoadFile(kDemoData + "/Database/database.arz"));
    // Display texts by normalized record path, gathered in the loop and looked up by the samples
    // at the end.
    std::map<std::string, std::u16string> names;
    for (const std::string& name : database.GetRecordNames())
    {
        const LoadTable* record = ObjectManager::Get()->LoadTableFile(name);
        ASSERT_NE(record, nullptr) << name;
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // prefix test: "Skill_Mastery" gives 0 and goes on, "SoundPak" gives npos and is skipped,
        // as is a record without a Class.
        if (std::string(record->GetValue("Class", "")).rfind("Skill", 0) != 0)
            continue;
        for (const char* field : {"skillDisplayName", "skillBaseDescription"})
        {
            const std::string tag = record->GetValue(field, "");
            EXPECT_FALSE(tag.empty()) << name << " has no " << field;
            // EXPECT reports but does not stop, so the loop must step over the missing tag before
            // it is localized.
            if (tag.empty())
                continue;
            const std::u16string text = texts->Localize(tag.c_str());
            // Stricter than Defined: a blank text fails too, since a skill needs words to show.
            EXPECT_FALSE(text.empty() || text.find(kNotFound) != std::u16string::npos)
                << name << ": " << field << " " << tag << " has no text";
        }
        // Brings paths to one spelling, lower case with forward slashes:
        // "Records\Skills\Demo\StormBolt.dbr" becomes "records/skills/demo/stormbolt.dbr". The
        // cast to unsigned char is needed because tolower is undefined for negative values.
        std::string path = name;
        for (char& c : path)
            c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        names[path] = texts->Localize(record->GetValue("skillDisplayName", ""));
    }
    // The loop above proves only that some text exists. These samples, two masteries, a skill and
    // a buff, prove that it is the right one. The keys must be written in the normalized form.
    const std::map<std::string, std::u16string> known = {
        {"records/skills/demo/stormmastery.dbr", u"Storm Mastery"},
        {"records/skills/demo/warfaremastery.dbr", u"Warfare Mastery"},
        {"records/skills/demo/stormbolt.dbr", u"Storm Bolt"},
        {"records/skills/demo/warfarecrybuff.dbr", u"War Cry"},
    };
    for (const auto& [record, name] : known)
    {
        // Asserted before the lookup below, because operator[] would quietly add an empty name for
        // an unknown path.
        ASSERT_EQ(names.count(record), 1u) << record << " is not a skill record of the demo";
        EXPECT_EQ(Narrow(names[record]), Narrow(name)) << record;
    }
}

// The class a hero's masteries make is shown on the character sheet, in the player lists and
// in the saved hero's header: each demo mastery alone, and the pair of them, name a class with
// a text.
TEST_F(DemoTextTagsTest, TheDemoMasteriesNameClassesWithTexts)
{
    DatabaseArchive database;
    ASSERT_TRUE(database.LoadFile(kDemoData + "/Database/database.arz"));
    std::vector<std::string> masteryRecords;
    for (const std::string& name : database.GetRecordNames())
    {
        const LoadTable* record = ObjectManager::Get()->LoadTableFile(name);
        // The class is compared in full here, not by prefix, so ordinary skills stay out.
        if (record != nullptr && std::string(record->GetValue("Class", "")) == "Skill_Mastery")
            masteryRecords.push_back(name);
    }
    // The expected classes below are worked out for exactly two masteries; a third would add more
    // pairs.
    ASSERT_EQ(masteryRecords.size(), 2u) << "Storm and Warfare";
    std::vector<uint32_t> masteries;
    for (const std::string& record : masteryRecords)
    {
        // The number that stands for a mastery in the class lookup is asked of a live object, so
        // each record is made into one for a moment.
        Skill_Mastery* mastery = ObjectManager::Get()->CreateObjectFromFile<Skill_Mastery>(record);
        ASSERT_NE(mastery, nullptr) << record;
        masteries.push_back(mastery->GetEnumeration());
        // The object is needed only for its number, which has been copied by now. It was created
        // through the object manager and goes back to it, not to delete.
        ObjectManager::Get()->DestroyObjectEx(mastery, __FILE__, __LINE__);
    }
    GameEngine rules;
    std::map<std::string, std::string> classes;
    // Runs through all four ordered pairs. A number paired with itself stands for a hero with one
    // mastery, and the mixed pair is tried both ways round.
    for (const uint32_t first : masteries)
        for (const uint32_t second : masteries)
        {
            const std::string tag = rules.GetClassTag(first, second);
            ASSERT_FALSE(tag.empty()) << first << ", " << second;
            const std::u16string text = texts->Localize(tag.c_str());
            EXPECT_FALSE(text.empty() || text.find(kNotFound) != std::u16string::npos)
                << "masteries " << first << " and " << second << " make " << tag << ", which has no text";
            // Keyed by tag, so pairs that make the same class fall together into one entry.
            classes[tag] = Narrow(text);
        }
    // Four pairs must give three entries: one for each mastery alone and one shared by both mixed
    // orders. If the order of the masteries changed the class, a fourth tag would appear and the
    // comparison would fail.
    const std::map<std::string, std::string> expected = {
        {"tagCClass05", "Stormcaller"}, {"tagCClass08", "Warrior"}, {"tagCClass13", "Thunderblade"}};
    EXPECT_EQ(classes, expected);
}

// One row of the message table: a tag, the arguments handed to its text, and the pieces to look
// for in the result. A row without pieces still checks that the text exists, is not blank and has
// no unfilled marker.
struct MessageCase
{
    const char* tag;
    // In the order the text's parameters expect them. The kind follows from how the value is
    // written in the row: 25 is an integer, 25.0 a real, u"..." a UTF-16 text and "..." a narrow
    // one.
    std::vector<LocalizeArgument> arguments;
    // Pieces the text must show: what the arguments put in, or a fixed word.
    std::vector<std::u16string> shown;
};

// The messages, labels and tooltip lines the game shows in the demo, each with arguments of
// the count and kinds its caller passes: names are UTF-16 texts, tags narrow texts, counts
// integers, amounts reals.
TEST_F(DemoTextTagsTest, GameMessagesTakeTheArgumentsTheGamePasses)
{
    // Serves both as argument and as expected piece, so a row passes only if its text has a place
    // for the name.
    const std::u16string name = u"Zorba";
    // A narrow text argument is itself a tag and is expected to come out translated: {2,
    // "tagSkillsWarfare"} must show "2" and "Warfare". Reals also test the format in the text: 1.5
    // must appear as "1.50" in one row, while 12.5 keeps one decimal in another. When a caller
    // changes the number or kind of its arguments, its row has to change with it.
    const std::vector<MessageCase> cases = {
        // Party, trade and game membership: the other player's name.
        {"tagInviteMessage", {name}, {name}},
        {"tagInviteSend", {name}, {name}},
        {"tagMessageDeny", {name}, {name}},
        {"tagMessageJoin", {name}, {name}},
        {"tagMessageLeave", {name}, {name}},
        {"tagMessageGameJoin", {name}, {name}},
        {"tagMessageGameLeave", {name}, {name}},
        {"tagMessageBan", {name}, {name}},
        {"tagQuestionBan", {name}, {name}},
        {"tagTradeError01", {name}, {name}},
        {"tagTradeError02", {name}, {name}},
        {"tagTradeError03", {name}, {name}},
        {"tagPlayerPortal", {name}, {name}},
        {"xtagGrave01", {name}, {name}},
        // Plain messages and labels.
        {"tagPortalDialog", {}, {}},
        {"tagPortalError", {}, {}},
        {"tagRelicCombineDialog", {}, {}},
        {"tagGamePaused", {}, {u"Paused"}},
        {"tagInventory", {}, {}},
        {"tagInventoryEquipped", {}, {}},
        {"tagMerchantSlate", {}, {}},
        {"tagQuestItem", {}, {}},
        {"tagRewardAttribute", {}, {}},
        {"tagRewardSkill", {}, {}},
        {"tagPotionDirections", {}, {}},
        {"xtagScrollDirections", {}, {}},
        {"tagMenuError15", {}, {}},
        {"xtagDifficulty01", {}, {u"Normal"}},
        {"xtagDifficulty02", {}, {u"Epic"}},
        {"xtagDifficulty03", {}, {u"Legendary"}},
        {"xtagArtifactReagentTypeEquipment", {}, {}},
        {"xtagArtifactReagentTypeJewelry", {}, {}},
        {"xtagArtifactReagentTypeRelic", {}, {}},
        {"xtagArtifactReagentTypeCharm", {}, {}},
        {"xtagArtifactReagentTypeArtifact", {}, {}},
        // Counts and amounts.
        {"xtagGrave03", {1234}, {u"1234"}},
        {"xtagHeroXPShort", {250}, {u"250"}},
        {"xtagHeroXPLong01", {}, {}},
        {"xtagHeroXPLong02", {250}, {u"250"}},
        {"xtagBossXPShort", {900}, {u"900"}},
        {"xtagBossXPLong01", {}, {}},
        {"xtagBossXPLong02", {900}, {u"900"}},
        {"xtagTransferCost", {0}, {u"0"}},
        {"tagGoldFormat", {75}, {u"75"}},
        {"MarketCostAffordable", {120}, {u"120"}},
        {"MarketValue", {30}, {u"30"}},
        {"tagMarketTitle", {}, {u"Merchant"}},
        {"xtagCaravanTitle", {}, {u"Caravan"}},
        // The character sheet.
        {"tagCLevel", {7}, {u"7"}},
        {"tagCPercentageValue", {25.0}, {u"25%"}},
        {"tagCPoints", {5}, {u"5"}},
        {"tagCPointsSingular", {1}, {u"1"}},
        {"tagCTimeNumber", {2, 3, 41}, {u"2", u"3", u"41"}},
        {"xtagCXP", {u"1,200", u"3,400"}, {u"1,200", u"3,400"}},
        // Skill tooltips.
        {"tagCurrentLevel", {3}, {u"3"}},
        {"tagNextLevel", {4}, {u"4"}},
        {"tagSkillRefreshTime", {12.5}, {u"12.5"}},
        {"tagSkillRefreshTimeInfinate", {}, {}},
        {"tagSkillPetTimeToLive", {30.0}, {u"30"}},
        {"tagSkillPetAbilities", {"tagDemoStormSprite"}, {u"Storm Sprite"}},
        {"tagSkillReq01", {2, "tagSkillsWarfare"}, {u"2", u"Warfare"}},
        {"tagSkillReq01Singular", {1, "tagSkillsStorm"}, {u"1", u"Storm"}},
        {"tagSkillReq03", {1, "tagSkillsStorm"}, {u"1", u"Storm"}},
        {"tagSkillUnusableLowMana", {}, {}},
        {"tagSkillUnusableCooldown", {}, {}},
        {"tagSkillUnusableConfiguration", {}, {}},
        {"tagSkillUsableReady", {}, {}},
        {"tagItemSkill", {}, {}},
        {"tagItemSkillShort", {}, {}},
        {"tagItemGrantSkill", {}, {}},
        {"xtagAutoItemSkill", {}, {}},
        {"xtagExclusiveSkill", {}, {}},
        {"tagReclaimBase", {}, {}},
        {"tagReclaimNoPoints", {}, {}},
        {"tagDecreaseMasteryError", {}, {}},
        {"xtagReclaimNoGold", {150}, {u"150"}},
        {"xtagReclaimPoint", {150}, {u"150"}},
        {"xtagSparkMaxNumber", {3}, {u"3"}},
        {"tagDamageAbsorptionTitle", {}, {}},
        {"formatQualifyingDamage", {"tagQualifyingDamageFire"}, {u"Fire"}},
        {"SkillChanceWeight", {40}, {u"40"}},
        {"LifeMonitorPercent", {30.0}, {u"30%"}},
        {"SkillPercentFormat", {15.0, "SkillActivationChance"}, {u"15%", u"chance"}},
        {"SkillIntFormat", {3, "SkillChargeMax"}, {u"3 charge"}},
        {"SkillIntFormat", {5, "SkillChargeMaxMod"}, {u"5 charge"}},
        {"SkillNumProjectilesFormat", {4}, {u"4"}},
        {"SkillLifeBonus", {25.0}, {u"25"}},
        {"SkillManaBonus", {25.0}, {u"25"}},
        {"SkillDamageAbsorption", {50.0}, {u"50"}},
        {"SkillDamageAbsorptionPercent", {20.0}, {u"20%"}},
        {"SkillPetLimit", {2}, {u"2"}},
        {"SkillPetDescriptionHeading", {"tagDemoStormSprite"}, {u"Storm Sprite"}},
        {"SkillPetDescriptionHealth", {120.0}, {u"120"}},
        {"SkillPetDescriptionMana", {60.0}, {u"60"}},
        {"SkillPetDescriptionDamageMinMax", {4.0, 9.0}, {u"4", u"9"}},
        {"SkillPetDescriptionDamageMinOnly", {4.0}, {u"4"}},
        {"SkillEnhancement", {2}, {u"2"}},
        {"SkillBaseNamesFormat", {"tagSkillsStorm"}, {u"Storm"}},
        {"FailedSkillDependancy", {"tagSkillsWarfare"}, {u"Warfare"}},
        {"NoSkillPointsToAdd", {}, {}},
        {"PressToAddUnusedSkillPoints", {}, {}},
        {"ProjectileFragmentsLaunchNumber", {3}, {u"3"}},
        {"ProjectileFragmentsLaunchNumberMinMax", {2, 5}, {u"2", u"5"}},
        {"ItemSkillIncrement", {1, "tagSkillsStorm"}, {u"1", u"Storm"}},
        {"ItemMasteryIncrement", {2, "tagSkillsWarfare"}, {u"2", u"Warfare"}},
        {"ItemAllSkillIncrement", {1, ""}, {u"1"}},
        {"DamageSingleFormatTime", {3.0}, {u"3"}},
        {"DamageRangeFormatTime", {2.0, 4.0}, {u"2", u"4"}},
        {"DamageFixedSingleFormatTime", {3.0}, {u"3"}},
        {"DamageFixedRangeFormatTime", {2.0, 4.0}, {u"2", u"4"}},
        {"ImprovedTimeFormat", {50.0}, {u"50%"}},
        {"DamageManaBurnRatio", {30.0}, {u"30%"}},
        {"CriticalHitFormat", {48.0, 2.0}, {u"48"}},
        {"Float2Format", {1.5}, {u"1.50"}},
        {"tagShieldBlockInfo", {20.0, 45.0}, {u"20", u"45"}},
        // Damage and defence lines of the attributes.
        {"tagDamageBaseCold", {}, {u"Cold"}},
        {"tagDamageBaseFire", {}, {u"Fire"}},
        {"tagDamageBaseLightning", {}, {u"Lightning"}},
        {"tagDamageBasePoison", {}, {u"Poison"}},
        {"tagDamageBaseVitality", {}, {u"Vitality"}},
        {"tagPerSecond", {}, {}},
        {"xtagDefenseSleep", {10.0}, {u"10% Sleep"}},
        {"xtagTotalSpeedResistance", {10.0}, {u"10% Slow"}},
        // Item tooltips: the demo's weapons, armour, rings and their requirements.
        {"ChanceOfTag", {30.0}, {u"30% chance of "}},
        {"DamageSingleFormat", {9.0}, {u"9"}},
        {"DamageRangeFormat", {8.0, 14.0}, {u"8", u"14"}},
        {"DamageBasePhysical", {}, {}},
        {"DamageFire", {}, {u"Fire"}},
        {"DamageLightning", {}, {u"Lightning"}},
        {"CharacterStrength", {4.0}, {u"4 Strength"}},
        {"CharacterDexterity", {3.0}, {u"3 Dexterity"}},
        {"CharacterLife", {15.0}, {u"15"}},
        {"CharacterMana", {10.0}, {u"10"}},
        {"CharacterAttackSpeedNotSet", {}, {}},
        {"DefenseAbsorptionProtection", {20.0}, {u"20"}},
        // A '%' before a word must stay a percent sign, whatever letter the word starts with.
        {"DefenseAbsorptionProtectionBonus", {25.0}, {u"25% Armour"}},
        {"DamageBasePierceRatio", {30.0}, {u"30% Armour Piercing"}},
        {"xtagDamageModifierSleep", {10.0}, {u"10% Sleep"}},
        {"xtagDefenseSleepModifier", {10.0}, {u"10% Sleep"}},
        {"xtagDamageModifierTotalDamage", {15.0}, {u"15% Total"}},
        {"MeetsRequirement", {"LevelRequirement", 2.0}, {u"Level 2"}},
        {"FailsRequirement", {"Strength", 12.0}, {u"Strength 12"}},
        {"MeetsRequirementWithReduction", {"Dexterity", 9.0, 10.0, 10.0}, {u"Dexterity 9", u"10"}},
        {"FailsRequirementWithReduction", {"Intelligence", 9.0, 10.0, 10.0}, {u"Intelligence 9", u"10"}},
        {"MenuLevel", {6}, {u"6"}},
        // Pets.
        {"xtagPetBonusNameAllPets", {}, {}},
        {"xtagPetBonusNameOnePet", {"tagDemoStormSprite"}, {u"Storm Sprite"}},
        {"xtagPetBonusNameTwoPets", {"tagDemoStormSprite", "tagDemoCerberus"}, {u"Storm Sprite", u"Cerberus"}},
        // The classes the demo's two masteries make.
        {"tagCClass05", {}, {}},
        {"tagCClass08", {}, {}},
        {"tagCClass13", {}, {}},
    };
    // The last check of each round looks for a percent sign, optional flags or digits, a type
    // letter and a digit. A leftover "%s0" matches, while "25% Armour" does not, because the
    // letter after the space is followed by "r" and not by a digit.
    for (const MessageCase& c : cases)
    {
        // The list is given a pointer and a count, so the row's vector has to stay in place during
        // the call, as it does inside cases.
        const std::u16string text =
            texts->Localize(c.tag, LocalizeArgumentList(c.arguments.data(), static_cast<unsigned>(c.arguments.size())));
        EXPECT_EQ(text.find(kNotFound), std::u16string::npos) << c.tag;
        // Unlike in Defined, a blank text is a failure, since each of these messages is meant to
        // be read.
        EXPECT_FALSE(text.empty()) << c.tag;
        // Each piece is searched for separately, anywhere in the text, so the translation is free
        // to choose the order and the words around them.
        for (const std::u16string& piece : c.shown)
            EXPECT_NE(text.find(piece), std::u16string::npos) << c.tag << " does not show " << Narrow(piece) << ": "
                                                              << Narrow(text);
        // A parameter left unfilled shows its marker.
        EXPECT_EQ(std::regex_search(Narrow(text), std::regex("%[-+ #0-9.]*[sSaAfdt][0-9]")), false)
            << c.tag << ": " << Narrow(text);
    }
}

// Damage lines are pieced together from an amount, the kind of damage and a duration: the
// pieces must join with single spaces.
TEST_F(DemoTextTagsTest, DamageLinesJoinTheirPieces)
{
    // Passes its arguments on with their own types, so 8.0 arrives as a real, and copies each
    // result into a string of its own that can be joined with the next.
    const auto text = [this](const char* tag, auto... arguments) { return std::u16string(texts->Localize(tag, arguments...)); };
    // The whole line is compared, so a doubled or missing space between two pieces fails, which
    // the search for single pieces in the message table would not notice.
    EXPECT_EQ(text("DamageRangeFormat", 8.0, 14.0) + text("DamageBasePhysical"), u"8-14 Damage");
    EXPECT_EQ(text("ChanceOfTag", 25.0) + text("DamageSingleFormat", 12.0) + text("tagDamageBaseFire"),
              u"25% chance of 12 Fire Damage");
    // The same amount format as above, now followed by a kind and a rate, so the kind's text has
    // to join properly at both of its ends.
    EXPECT_EQ(text("DamageSingleFormat", 3.0) + text("tagDamageBasePoison") + text("tagPerSecond"),
              u"3 Poison Damage per second");
}

} // namespace
} // namespace GAME
