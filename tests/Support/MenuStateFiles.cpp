/*
 * Builds the bytes of menu state files for tests and writes them to disk. Numbers take four bytes,
 * and texts a count followed by their units. Values go out without a range check, so a test can
 * lay out odd files on purpose.
 */
#include "Support/MenuStateFiles.h"

#include <filesystem>
#include <fstream>

namespace GAME {

namespace {

// Shifting puts the lowest byte first whatever the machine's own order: 74 becomes 4a 00 00 00.
void MenuStateFilesPut32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

std::vector<uint8_t> MenuStateFiles::PlayMenuBytes(const PlayMenuStateFields& fields)
{
    std::vector<uint8_t> out;
    // A field is written when count reaches its place: 3 stops after the player name, 0 gives no
    // bytes, and more than 8 adds nothing.
    const int count = fields.fieldCount;
    if (count >= 1)
        MenuStateFilesPut32(out, static_cast<uint32_t>(fields.networkRole));
    if (count >= 2)
        MenuStateFilesPut32(out, static_cast<uint32_t>(fields.internet));
    if (count >= 3) {
        // The count is of 16-bit units, not bytes: a name of two units writes 2 and then four
        // bytes.
        MenuStateFilesPut32(out, static_cast<uint32_t>(fields.playerName.size()));
        for (char16_t unit : fields.playerName) {
            out.push_back(static_cast<uint8_t>(unit & 0xff));
            out.push_back(static_cast<uint8_t>(unit >> 8));
        }
    }
    // Both names share one layout; with a count of 4 the loop ends after the game name.
    for (int field = 4; field <= 5 && field <= count; ++field) {
        const std::string& text = field == 4 ? fields.gameName : fields.levelName;
        MenuStateFilesPut32(out, static_cast<uint32_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }
    if (count >= 6)
        MenuStateFilesPut32(out, static_cast<uint32_t>(fields.maxPlayers));
    if (count >= 7)
        MenuStateFilesPut32(out, static_cast<uint32_t>(fields.levelRange));
    if (count >= 8)
        MenuStateFilesPut32(out, static_cast<uint32_t>(fields.difficulty));
    return out;
}

std::vector<uint8_t> MenuStateFiles::PvpPopupBytes(uint32_t showAgain)
{
    std::vector<uint8_t> out;
    MenuStateFilesPut32(out, showAgain);
    return out;
}

bool MenuStateFiles::WritePlayMenu(const std::string& path, const PlayMenuStateFields& fields)
{
    return WriteBytes(path, PlayMenuBytes(fields));
}

bool MenuStateFiles::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::error_code error;
    // The error is not looked at: if the folder is still missing, opening the file fails and the
    // result is false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<uint8_t> MenuStateFiles::AdvancedSearchBytes(const AdvancedSearchFields& fields)
{
    std::vector<uint8_t> out;
    MenuStateFilesPut32(out, static_cast<uint32_t>(fields.pingLimit));
    MenuStateFilesPut32(out, static_cast<uint32_t>(fields.maxPlayersLimit));
    // Twelve rows of 4 bytes after two limits of 4 make 48 + 8 = 56 bytes.
    for (uint32_t hidden : fields.hidden)
        MenuStateFilesPut32(out, hidden);
    return out;
}

} // namespace GAME
