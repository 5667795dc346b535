#include "DataBuilder/DemoItemBitmaps.h"

#include "DataBuilder/TextureCompiler.h"

namespace GAME {

namespace {

struct Picture
{
    const char* name;
    const char* description;
};

// Each picture fills the item's footprint in the sack: a sword and a bow one
// cell by three, a shield, body armour and an artifact two by two, a ring, a
// potion, a relic, a charm and a formula one by one.
const Picture kPictures[] = {
    {"Sword", "size 32 96\n"
              "rect 13 4 6 62 D8E0E8FF\n"
              "rect 15 4 2 62 FFFFFFFF\n"
              "rect 4 66 24 5 C8A040FF\n"
              "rect 13 71 6 18 5A3815FF\n"
              "disc 16 91 4 C8A040FF\n"},
    {"Bow", "size 32 96\n"
            "rect 14 6 5 84 6A4420FF\n"
            "rect 10 8 4 20 6A4420FF\n"
            "rect 10 68 4 20 6A4420FF\n"
            "rect 6 10 1 76 E0E0D0FF\n"
            "rect 14 40 5 16 C8A878FF\n"},
    {"Shield", "size 64 64\n"
               "disc 32 32 30 6B4420FF\n"
               "ring 32 32 26 30 A0A8B0FF\n"
               "disc 32 32 6 C8A040FF\n"},
    {"BodyArmor", "size 64 64\n"
                  "rect 14 8 36 52 7A7F88FF\n"
                  "rect 4 8 10 24 6A6F78FF\n"
                  "rect 50 8 10 24 6A6F78FF\n"
                  "rect 24 8 16 6 00000000\n"},
    {"Ring", "size 32 32\n"
             "ring 16 18 7 11 C8A040FF\n"
             "disc 16 7 4 40A0E0FF\n"},
    {"HealthPotion", "size 32 32\n"
                     "disc 16 20 10 C02020FF\n"
                     "rect 13 4 6 8 D8E0E8FF\n"},
    // A relic's shard is a chip of its stone; the whole relic the stone itself.
    {"RelicShard", "size 32 32\n"
                   "disc 16 16 7 5080D0FF\n"},
    {"Relic", "size 32 32\n"
              "disc 16 16 12 5080D0FF\n"
              "ring 16 16 10 12 A0C0F0FF\n"},
    {"CharmPart", "size 32 32\n"
                  "rect 12 6 8 20 E8E0C8FF\n"},
    {"Charm", "size 32 32\n"
              "rect 8 6 16 20 E8E0C8FF\n"
              "disc 16 16 4 6B4420FF\n"},
    {"Formula", "size 32 32\n"
                "rect 6 4 20 24 E0D0A0FF\n"
                "rect 9 9 14 2 5A3815FF\n"
                "rect 9 15 14 2 5A3815FF\n"},
    {"Artifact", "size 64 64\n"
                 "ring 32 36 18 24 C8A040FF\n"
                 "disc 32 14 6 40A0E0FF\n"},
};

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> DemoItemBitmaps()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const Picture& picture : kPictures)
    {
        // Named within Items.arc: the records' "Items/Bitmaps/<name>.tex" finds it there.
        const std::string name = std::string("Bitmaps/") + picture.name + ".tex";
        std::vector<uint8_t> bytes;
        std::string error;
        // The descriptions are ours and fixed: one that fails is left out.
        if (TextureCompiler::Compile(name, picture.description, bytes, error))
            files.emplace_back(name, std::move(bytes));
    }
    return files;
}

} // namespace GAME
