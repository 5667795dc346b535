#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Display/DisplayWidget.h"

namespace GAME {

// A developer tool: rolls items from every loot table of the record database
// and writes the display names they get, one file per language, so that
// translators see every name the game can make. It works one table a frame
// and takes itself away when all languages are done.
class WidgetLocalizationTest : public DisplayWidget
{
public:
    WidgetLocalizationTest() = default;
    ~WidgetLocalizationTest() override;

    WidgetLocalizationTest(const WidgetLocalizationTest&) = delete;
    WidgetLocalizationTest& operator=(const WidgetLocalizationTest&) = delete;

    // Rolls itemsPerTable items from each table into "<output>.<language>.txt",
    // for the current language or for every supported one. The filter (any
    // case) keeps items whose base, prefix or suffix record name holds it. On
    // success the widget has added itself to the engine's widgets; on failure
    // the caller deletes it. Fails without an output name, without a record
    // database archive, and when the archive has no loot table.
    bool Start(int itemsPerTable, const std::string& outputName, const std::string& filter, bool allLanguages);

    // One loot table a call.
    void Update() override;
    void Render(GraphicsCanvas&) override {}

    // The text without its codes: braces dropped, "^" dropped with the
    // character after it, and a leading blank dropped.
    static std::u16string StripFormatting(const std::u16string& text);
    // True when the filter is empty or occurs in the record name.
    bool MatchesFilter(const std::string& recordName) const;

    // Whether every language has been written (the widget has left the
    // engine's widgets).
    bool IsDone() const { return done; }

private:
    void StartLanguage();
    void ProcessTable(const std::string& record);
    void EndLanguage();
    void Finish();

    int itemsPerTable = 0;
    std::string filter;
    size_t tableIndex = 0;
    std::string outputName;
    std::FILE* outputFile = nullptr;
    bool outputFailed = false;
    std::vector<std::string> lootTables;
    int savedLanguage = 0;
    std::vector<std::string> languages;
    bool done = false;
};

} // namespace GAME
