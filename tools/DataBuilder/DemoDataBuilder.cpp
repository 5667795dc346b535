#include "DataBuilder/DemoDataBuilder.h"

#include <algorithm>
#include <filesystem>

#include "DataBuilder/DemoEffects.h"
#include "DataBuilder/DemoInGameButtons.h"
#include "DataBuilder/DemoInGameText.h"
#include "DataBuilder/DemoItemBitmaps.h"
#include "DataBuilder/DemoMenuControls.h"
#include "DataBuilder/DemoMenuSkin.h"
#include "DataBuilder/DemoSounds.h"
#include "DataBuilder/DemoWater.h"
#include "DataBuilder/AnimationCompiler.h"
#include "DataBuilder/FontCompiler.h"
#include "DataBuilder/MeshCompiler.h"
#include "DataBuilder/QuestCompiler.h"
#include "DataBuilder/RecordCompiler.h"
#include "DataBuilder/ShaderCompiler.h"
#include "DataBuilder/SourceText.h"
#include "DataBuilder/TextureCompiler.h"
#include "DataBuilder/WorldCompiler.h"
#include "Engine/Files/Archive.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Platform/Registry.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

// Compression level of archived files.
constexpr int kArchiveLevel = 6;

// Regular files below a folder, by their path relative to it with '/', sorted
// so that every build writes the same bytes.
std::vector<std::string> FilesBelow(const fs::path& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    // A missing folder gives an empty list, not an error, so each caller decides what that means:
    // BuildRecords fails on it, while CopySettings copies nothing and succeeds.
    if (!fs::is_directory(folder, error))
        return files;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            files.push_back(fs::relative(it->path(), folder, error).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    // The size test must come first: with a text shorter than the tail, the unsigned subtraction
    // would wrap round to a huge position. The match is case-sensitive, so "A.DBR" does not end
    // with ".dbr".
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

bool DemoDataBuilder::Build(const std::string& sourceFolder, const std::string& outputFolder, std::string& error)
{
    std::error_code fsError;
    source = sourceFolder;
    // The path is made absolute because WriteRegistry stores it as the install location, which
    // must not depend on the folder the builder was started in. Normalising keeps a trailing
    // slash, so "out/" would still end in one; the loop below strips it but leaves a bare "/"
    // alone.
    output = fs::absolute(outputFolder, fsError).lexically_normal().generic_string();
    while (output.size() > 1 && output.back() == '/')
        output.pop_back();
    archives.clear();
    // Checked before anything is deleted, so a mistyped source folder leaves an earlier build's
    // output in place.
    if (!fs::is_directory(source, fsError))
    {
        error = source + ": no such folder";
        return false;
    }
    for (const char* generated : {"Database", "Resources", "Text", "Settings", "Audio", "Videos"})
        fs::remove_all(output + "/" + generated, fsError);
    // create_directories also returns false when the folder is already there, so a false result
    // counts as a failure only if no folder exists afterwards.
    for (const char* empty : {"Audio", "Videos"})
        if (!fs::create_directories(output + "/" + empty, fsError) && !fs::is_directory(output + "/" + empty))
        {
            error = output + "/" + empty + ": cannot be made";
            return false;
        }
    // Some calls take references to two or three archives at once. That works because inserting
    // into a std::map leaves references to its other elements valid. The registry comes last, so a
    // build that fails earlier does not touch it.
    return BuildRecords(error) && BuildResources(error) && BuildTextTables(error) && CopySettings(error) &&
           AddDemoSounds(archives[output + "/Audio/Sounds.arc"], error) &&
           AddDemoVoices(archives[output + "/Audio/Sounds.arc"], error) &&
           AddDemoMenuMusic(archives[output + "/Audio/Music.arc"], archives[output + "/Audio/Sounds.arc"], error) &&
           AddDemoMenuSkin(archives[output + "/Resources/Menu.arc"], archives[output + "/Resources/Fonts.arc"],
                           archives[output + "/Audio/Sounds.arc"], error) &&
           AddDemoMenuControls(archives[output + "/Resources/Menu.arc"], output + "/Settings", error) &&
           AddDemoInGameText(archives[output + "/Resources/InGameUI.arc"], error) &&
           AddDemoInGameButtons(archives[output + "/Resources/InGameUI.arc"], error) &&
           WriteArchives(error) &&
           WriteRegistry(error);
}

std::string DemoDataBuilder::CompleteGameEngineRecord(const std::string& text)
{
    static const std::string kKey = "skillMasteryTierLevel,";
    // A field is a line of its own: "name,value,".
    for (std::size_t start = 0; start < text.size();)
    {
        // With no newline left, find gives npos, which min turns into the text's size; start then
        // becomes size + 1 and the loop ends. Without min, npos + 1 would wrap to 0 and the scan
        // would start over for ever.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (text.compare(start, kKey.size(), kKey) == 0)
            return text;
        start = end + 1;
    }
    std::string completed = text;
    // The added field needs a line of its own: "a,1," without a final newline would otherwise run
    // into the key, and the field would not be found at a line start.
    if (!completed.empty() && completed.back() != '\n')
        completed += '\n';
    return completed + kKey + "1;4;10;16;24;32;40,\n";
}

bool DemoDataBuilder::BuildRecords(std::string& error)
{
    RecordCompiler records;
    for (const std::string& file : FilesBelow(source + "/Records"))
    {
        if (!EndsWith(file, ".dbr"))
            continue;
        std::string text;
        if (!SourceText::ReadFile(source + "/Records/" + file, text))
        {
            error = "Records/" + file + ": unreadable";
            return false;
        }
        // The path is relative to Records, with '/' on every platform, and must match exactly,
        // including case.
        if (file == "ZIrad/Game/GameEngine.dbr")
            text = CompleteGameEngineRecord(text);
        if (!records.Add("Records/" + file, text, error))
            return false;
    }
    if (records.GetRecordCount() == 0)
    {
        error = source + "/Records: no records";
        return false;
    }
    if (!SourceText::WriteBytes(output + "/Database/database.arz", records.Build()))
    {
        error = output + "/Database/database.arz: cannot be written";
        return false;
    }
    return true;
}

bool DemoDataBuilder::BuildResources(std::string& error)
{
    std::error_code fsError;
    // Each direct subfolder becomes an archive of the same name; files lying loose beside them are
    // skipped. If the folder cannot be opened the loop has no rounds, and the reason is reported
    // after it.
    for (const fs::directory_entry& entry : fs::directory_iterator(source + "/Resources", fsError))
    {
        if (!entry.is_directory())
            continue;
        const std::string archive = entry.path().filename().string();
        for (const std::string& file : FilesBelow(entry.path()))
            if (!CompileResource(archive, file, entry.path().generic_string() + "/" + file, error))
                return false;
    }
    if (fsError)
    {
        error = source + "/Resources: " + fsError.message();
        return false;
    }
    // These join whatever a source folder named Effects has already put under the same key, so
    // both end up in one archive.
    for (auto& effect : DemoEffectFiles())
        archives[output + "/Resources/Effects.arc"].push_back(std::move(effect));
    for (auto& effect : DemoWaterEffectFiles())
        archives[output + "/Resources/Effects.arc"].push_back(std::move(effect));
    for (auto& bitmap : DemoItemBitmaps())
        archives[output + "/Resources/Items.arc"].push_back(std::move(bitmap));
    return true;
}

bool DemoDataBuilder::CompileResource(const std::string& archive, const std::string& relative,
                                      const std::string& path, std::string& error)
{
    if (!EndsWith(relative, ".txt"))
        return true; // program texts and the like are read by the descriptions
    std::string text;
    if (!SourceText::ReadFile(path, text))
    {
        error = path + ": unreadable";
        return false;
    }
    const std::string name = archive + "/" + relative;
    // Dropping ".txt" leaves the record's name, whose own extension picks the compiler:
    // "Bars/A.tex.txt" in folder Menu becomes the record "Bars/A.tex" of Menu.arc, while errors
    // name it "Menu/Bars/A.tex.txt".
    const std::string target = relative.substr(0, relative.size() - 4);
    auto& records = archives[output + "/Resources/" + archive + ".arc"];
    std::vector<uint8_t> bytes;
    bool compiled = false;
    if (EndsWith(target, ".tex"))
        compiled = TextureCompiler::Compile(name, text, bytes, error);
    else if (EndsWith(target, ".msh"))
        compiled = MeshCompiler::Compile(name, text, bytes, error);
    else if (EndsWith(target, ".fnt"))
        compiled = FontCompiler::Compile(name, text, bytes, error);
    else if (EndsWith(target, ".qst"))
        compiled = QuestCompiler::Compile(name, text, bytes, error);
    else if (EndsWith(target, ".anm"))
        compiled = AnimationCompiler::Compile(name, text, bytes, error);
    else if (EndsWith(target, ".ssh"))
    {
        const std::string folder = fs::path(path).parent_path().generic_string();
        // The callback reads the program texts that a description names, relative to the
        // description's own folder. A name containing ".." is refused, so shared texts cannot be
        // kept in a parent folder.
        compiled = ShaderCompiler::Compile(
            name, text,
            [&folder](const std::string& file, std::string& code) {
                return file.find("..") == std::string::npos && SourceText::ReadFile(folder + "/" + file, code);
            },
            bytes, error);
    }
    else if (fs::path(target).extension().empty())
    {
        WorldCompiler::Output world;
        if (!WorldCompiler::Compile(name, text, world, error))
            return false;
        records.emplace_back(target + ".map", world.map);
        records.emplace_back(target + ".wrl", world.world);
        // Level names are given from the top of the data ("Levels/World/A.lvl").
        const std::string prefix = archive + "/";
        // Record names are relative to their archive, so in the archive Levels
        // "Levels/World/A.lvl" is stored as "World/A.lvl". A level name without that prefix is
        // kept whole.
        for (auto& [levelName, level] : world.levels)
            records.emplace_back(levelName.rfind(prefix, 0) == 0 ? levelName.substr(prefix.size()) : levelName,
                                 std::move(level));
        return true;
    }
    else
    {
        error = name + ": no compiler for this kind of file";
        return false;
    }
    if (!compiled)
        return false;
    records.emplace_back(target, std::move(bytes));
    return true;
}

bool DemoDataBuilder::BuildTextTables(std::string& error)
{
    std::error_code fsError;
    for (const fs::directory_entry& entry : fs::directory_iterator(source, fsError))
    {
        const std::string folder = entry.path().filename().string();
        if (!entry.is_directory() || folder.rfind("Text_", 0) != 0)
            continue;
        // Looking the key up creates it, so even an empty Text_ folder gets an entry that
        // WriteArchives will turn into an archive.
        auto& records = archives[output + "/Text/" + folder + ".arc"];
        for (const std::string& file : FilesBelow(entry.path()))
        {
            std::string text;
            std::u16string wide;
            if (!SourceText::ReadFile(entry.path().generic_string() + "/" + file, text) ||
                !SourceText::Utf8ToUtf16(text, wide))
            {
                error = folder + "/" + file + ": unreadable, or not UTF-8";
                return false;
            }
            // UTF-16 little-endian with its byte-order mark, as the tables are read.
            std::vector<uint8_t> bytes = {0xFF, 0xFE};
            // The low byte goes first whatever the machine's own byte order: the unit 0x20AC is
            // stored as AC 20.
            for (char16_t unit : wide)
            {
                bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
                bytes.push_back(static_cast<uint8_t>(unit >> 8));
            }
            records.emplace_back(file, std::move(bytes));
        }
    }
    return true;
}

bool DemoDataBuilder::CopySettings(std::string& error)
{
    for (const std::string& file : FilesBelow(source + "/Settings"))
    {
        std::vector<uint8_t> bytes;
        if (!SourceText::ReadBytes(source + "/Settings/" + file, bytes) ||
            !SourceText::WriteBytes(output + "/Settings/" + file, bytes))
        {
            error = "Settings/" + file + ": cannot be copied";
            return false;
        }
    }
    return true;
}

bool DemoDataBuilder::WriteArchives(std::string& error)
{
    std::error_code fsError;
    for (const auto& [path, records] : archives)
    {
        fs::create_directories(fs::path(path).parent_path(), fsError);
        // The old file is removed so that the archive starts from nothing and cannot keep records
        // of an earlier build.
        fs::remove(path, fsError);
        Archive archive;
        bool written = archive.Open(path.c_str(), Archive::FileMode::ReadWrite);
        for (const auto& [name, bytes] : records)
            written = written && archive.AddFileFromMemory(name.c_str(), bytes.data(),
                                                           static_cast<unsigned>(bytes.size()), kArchiveLevel) >= 0;
        // Close stands on the left so that it runs even after a failed open or add; the other way
        // round, && would skip it. Its own failure also counts as a failed write.
        written = archive.Close() && written;
        if (!written)
        {
            error = path + ": cannot be written";
            return false;
        }
    }
    return true;
}

bool DemoDataBuilder::WriteRegistry(std::string& error)
{
    const std::string path = output + "/config/Kestrova/registry.txt";
    std::error_code fsError;
    fs::create_directories(fs::path(path).parent_path(), fsError);
    // Through the engine's own writer, so the program reads exactly what it
    // would write; other values a run stored there are kept.
    Registry::SetFilePath(path);
    // The base game installed is the version the front end expects, so it opens on its main menu.
    const bool written = Registry::WriteString(kBaseGameKey, kInstallLocationValue, output) &&
                         Registry::WriteString(kBaseGameKey, kVersionValue, "1.30");
    // The file path is state shared by the whole Registry class, so it is reset here whether or
    // not the writes succeeded; their result is held in a variable until after this.
    Registry::SetFilePath("");
    if (!written)
        error = path + ": cannot be written";
    return written;
}

} // namespace GAME
