// The inventory text codec: decode any text against a small string table;
// encoding what was decoded and decoding that again gives the same items.
#include "Engine/Framework/GameInfo.h"
#include "Engine/Records/DatabaseArchive.h"
#include "FuzzSupport.h"

using namespace GAME;

namespace {

DatabaseArchive& Database()
{
    static DatabaseArchive* database = [] {
        auto* made = new DatabaseArchive();
        for (const char* text : {"records/items/sword.dbr", "records/items/shield.dbr", "", "a:b", "-1"})
            made->GetOrAddStringId(std::string(text));
        return made;
    }();
    return *database;
}

// Items made from the bytes, some of records the table lacks: encoded and
// decoded, exactly the items of known records come back.
void EncodeFirst(const uint8_t* data, size_t size)
{
    const char* const names[] = {"records/items/sword.dbr", "records/items/shield.dbr", "a:b", "-1",
                                 "records/items/unknown.dbr"};
    Fuzz::Input input(data, size);
    const int count = input.Byte() % 24;
    std::vector<GameInfoAttachedInventoryItem> items;
    std::vector<GameInfoAttachedInventoryItem> known;
    for (int i = 0; i < count; ++i) {
        const char* name = names[input.Byte() % 5];
        const int32_t number = static_cast<int32_t>(input.Word());
        items.emplace_back(name, number);
        if (Database().GetStringId(name) >= 0)
            known.emplace_back(name, number);
    }
    std::vector<GameInfoAttachedInventoryItem> decoded;
    GameInfo::StringToAttachedInventory(GameInfo::AttachedInventoryToString(items, Database()), decoded, Database());
    FUZZ_CHECK(decoded.size() == known.size());
    for (size_t i = 0; i < known.size(); ++i) {
        FUZZ_CHECK(decoded[i].baseRecordName == known[i].baseRecordName);
        FUZZ_CHECK(decoded[i].attachLocation == known[i].attachLocation);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EncodeFirst(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<GameInfoAttachedInventoryItem> items;
    GameInfo::StringToAttachedInventory(text, items, Database());
    const std::string encoded = GameInfo::AttachedInventoryToString(items, Database());
    std::vector<GameInfoAttachedInventoryItem> again;
    GameInfo::StringToAttachedInventory(encoded, again, Database());
    // The text is read up to 1024 characters, so a long list may come back cut.
    FUZZ_CHECK(again.size() <= items.size());
    if (encoded.size() <= GameInfo::kMaxInventoryTextLength)
        FUZZ_CHECK(again.size() == items.size());
    for (size_t i = 0; i < again.size(); ++i) {
        FUZZ_CHECK(again[i].baseRecordName == items[i].baseRecordName);
        FUZZ_CHECK(again[i].attachLocation == items[i].attachLocation);
    }
    return 0;
}
