#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace GAME {

// Turns the text sources of a data set into an installation folder:
//   Records/**/*.dbr               -> Database/database.arz
//   Resources/A/**/F.tex.txt       -> F.tex in Resources/A.arc (also .msh,
//                                     .ssh, .fnt); Resources/A/**/F.txt, with
//                                     no other extension, describes a world
//   Text_XX/*.txt (UTF-8)          -> UTF-16 tables in Text/Text_XX.arc
//   Settings/*                     -> copied as they are
// and the demo sounds in Audio/Sounds.arc (DemoSounds.h), makes the empty
// Videos/ folder and the machine settings
// file config/Kestrova/registry.txt whose "Install Location" names the
// output folder. Generated folders are made afresh; other files of the
// output folder (logs of a run) are left alone.
class DemoDataBuilder
{
public:
    // False, with the reason (file and line where there is one), when a
    // source is bad or an output cannot be written.
    bool Build(const std::string& sourceFolder, const std::string& outputFolder, std::string& error);

    // The game engine record's text with the fields the skills need added
    // when the source leaves them out: "skillMasteryTierLevel", the mastery
    // levels of the skill tiers.
    static std::string CompleteGameEngineRecord(const std::string& text);

private:
    bool BuildRecords(std::string& error);
    bool BuildResources(std::string& error);
    bool CompileResource(const std::string& archive, const std::string& relative, const std::string& path,
                         std::string& error);
    bool BuildTextTables(std::string& error);
    bool CopySettings(std::string& error);
    bool WriteArchives(std::string& error);
    bool WriteRegistry(std::string& error);

    std::string source;
    std::string output;
    // Output archive path -> (record name, bytes).
    std::map<std::string, std::vector<std::pair<std::string, std::vector<uint8_t>>>> archives;
};

} // namespace GAME
