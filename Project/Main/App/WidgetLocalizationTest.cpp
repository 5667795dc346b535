/*
 * Writes the display names of rolled items to text files, one language after another. Start
 * gathers the loot tables and the language list and hands the widget to the engine. From then on
 * Update drives the work with tableIndex as its state: zero opens the next language and its file,
 * each call handles one table, and the end of the list closes the file and sets the index back to
 * zero. With no language left, Finish loads the language saved at the start and takes the widget
 * out of the engine.
 */
#include "Main/App/WidgetLocalizationTest.h"

#include <algorithm>
#include <set>

#include "Engine/Core/LogLine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/Utility.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Item.h"
#include "Game/Items/LootBase.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"

namespace GAME {

namespace {

// Folds A to Z alone: 'A' (65) becomes 97, 'a'. Bytes above ASCII pass unchanged, and the unsigned
// char parameter keeps them from being negative in the comparison.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

} // namespace

// Closes a file still open when the widget is deleted in the middle of a language. EndLanguage
// nulls the pointer, so a finished file is not closed twice.
WidgetLocalizationTest::~WidgetLocalizationTest()
{
    if (outputFile != nullptr)
        std::fclose(outputFile);
}

bool WidgetLocalizationTest::Start(int count, const std::string& output, const std::string& filterText,
                                   bool allLanguages)
{
    // Lowered once here; MatchesFilter relies on that and lowers just the record name.
    filter = Lower(filterText);
    itemsPerTable = count;
    outputName = output;
    if (outputName.empty()) {
        LogLine(0, "No output File Name specified");
        return false;
    }
    // Records read from loose files leave the archive empty: nothing to list.
    DatabaseArchive* archive = gEngine != nullptr ? gEngine->GetDatabaseArchive() : nullptr;
    if (archive == nullptr || archive->GetArchiveCount() == 0 || !gEngine->IsLoadingDbFromArchive()) {
        LogLine(1, "Can't Test Loot table, Database Archive not present.");
        return false;
    }
    lootTables.clear();
    archive->GetRecordsOfClass("LootItemTable_FixedWeight", lootTables);
    archive->GetRecordsOfClass("LootItemTable_DynWeight", lootTables);
    LogLine(0, "%d Loot tables found.", static_cast<int>(lootTables.size()));
    if (lootTables.empty())
        return false;

    LocalizationManager* localization = LocalizationManager::Instance();
    // Remembered before any Load changes it, since Finish goes back to this language.
    savedLanguage = localization->GetCurrentLanguage();
    languages.clear();
    if (allLanguages) {
        for (int index = 0; index < localization->GetNumLanguages(); ++index) {
            if (!localization->IsLanguageSupported(index))
                continue;
            const std::string name = localization->GetLanguageString(index);
            if (!name.empty())
                languages.push_back(name);
        }
    } else {
        const std::string name = localization->GetLanguageString(savedLanguage);
        if (!name.empty())
            languages.push_back(name);
    }
    tableIndex = 0;
    done = false;
    gEngine->AddWidget(this);
    return true;
}

std::u16string WidgetLocalizationTest::StripFormatting(const std::u16string& text)
{
    // For example, " {^rRed} Axe" gives "Red Axe". The copy is cleared whenever it is a single
    // blank, so a whole run of leading blanks goes, while inner blanks stay.
    std::u16string copy;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'{' || c == u'}')
            continue;
        if (c == u'^') {
            ++i; // the code's letter goes with it
            continue;
        }
        copy.push_back(c);
        if (copy == u" ")
            copy.clear();
    }
    return copy;
}

bool WidgetLocalizationTest::MatchesFilter(const std::string& recordName) const
{
    return filter.empty() || Lower(recordName).find(filter) != std::string::npos;
}

void WidgetLocalizationTest::Update()
{
    if (done)
        return;
    // Index zero marks the start of a language, because EndLanguage puts it back there.
    if (tableIndex == 0) {
        if (languages.empty()) {
            Finish();
            return;
        }
        StartLanguage();
    }
    if (!outputFailed && tableIndex < lootTables.size()) {
        // With 250 tables this logs indexes 0, 100, 200 and 249.
        if (tableIndex % 100 == 0 || tableIndex + 1 == lootTables.size())
            LogLine(0, "%d of %d  Table: %s", static_cast<int>(tableIndex), static_cast<int>(lootTables.size()) - 1,
                    lootTables[tableIndex].c_str());
        ProcessTable(lootTables[tableIndex]);
    }
    ++tableIndex;
    // A file that failed to open ends its language in this same call, without rolling a table, and
    // the next call goes on to the next language.
    if (tableIndex < lootTables.size() && !outputFailed)
        return;
    EndLanguage();
}

void WidgetLocalizationTest::StartLanguage()
{
    // Taken from the back, so the languages run in reverse of the order Start listed them.
    const std::string language = languages.back();
    languages.pop_back();
    LocalizationManager::Instance()->Load(language.c_str());
    const std::string fileName = outputName + "." + language + ".txt";
    outputFile = std::fopen(fileName.c_str(), "w");
    outputFailed = outputFile == nullptr;
    if (outputFailed)
        LogLine(1, "Unable to open outfile (%s)", fileName.c_str());
    else
        LogLine(0, "------------------------ (%s)", language.c_str());
}

void WidgetLocalizationTest::ProcessTable(const std::string& record)
{
    ObjectManager* objects = ObjectManager::Get();
    LootBase* table = objects->CreateObjectFromFile<LootBase>(record);
    if (table == nullptr)
        return; // not a loot table: passed over
    // With a game running, the rolls draw from its generator and so advance it; the local one
    // serves when there is no game engine.
    RandomUniform fallback;
    RandomUniform& random = gGameEngine != nullptr ? gGameEngine->GetRandomGen() : fallback;
    table->SetLevel(0, 0);
    // Kept per table: a name is written once for this table but may appear again under another.
    std::set<std::u16string> written;
    for (int roll = 0; roll < itemsPerTable; ++roll) {
        ItemReplicaInfo info;
        table->OverrideTest(info.baseName, info.prefixName, info.suffixName, random);
        // One matching name of the three is enough. A roll without a match loses its base name and
        // so leaves the loop body the same way as an empty roll.
        if (!filter.empty() && !MatchesFilter(info.baseName) && !MatchesFilter(info.prefixName) &&
            !MatchesFilter(info.suffixName))
            info.baseName.clear();
        if (info.baseName.empty())
            continue;
        Item* item = Item::CreateItem(info);
        if (item == nullptr)
            continue;
        const std::u16string name = StripFormatting(item->GetGameDescription(false, false));
        if (name.empty()) {
            std::fprintf(outputFile, "---NO NAME GENERATED FOR--- %s\n", info.baseName.c_str());
        } else if (written.insert(name).second) {
            // UTF-8, so that every language's letters survive.
            std::fprintf(outputFile, "%s\n", Utf16ToUtf8(name).c_str());
        }
        objects->DestroyObjectEx(item, __FILE__, __LINE__);
    }
    objects->DestroyObjectEx(table, __FILE__, __LINE__);
}

void WidgetLocalizationTest::EndLanguage()
{
    tableIndex = 0;
    if (outputFile != nullptr) {
        std::fprintf(outputFile, "------End of Line------");
        std::fclose(outputFile);
        outputFile = nullptr;
    }
    outputFailed = false;
}

void WidgetLocalizationTest::Finish()
{
    LogLine(0, "------------------------Localization Widget Complete");
    LocalizationManager* localization = LocalizationManager::Instance();
    localization->Load(localization->GetLanguageString(savedLanguage).c_str());
    lootTables.clear();
    done = true;
    // The widget leaves the engine's list before its deletion is queued. It is queued, not done
    // here, because this runs inside the widget's own Update, which has to return first.
    gEngine->RemoveWidget(this);
    if (gGame != nullptr)
        gGame->QueueWidgetDeletion(this);
}

} // namespace GAME
