// Atomic-file recovery over a folder: the bytes plant a target and companions
// with any names and contents in a scratch folder. Recovery only ever puts a
// planted content in place of a missing target, and a save afterwards leaves
// the new content and no companion.
#include "Engine/Files/FileAtomic.h"
#include "FuzzSupport.h"

#include <map>
#include <set>

using namespace GAME;

namespace {

// Reads the folder back from disk as a map from file name to full content, so comparing two
// listings with == checks names and bytes together.
std::map<std::string, std::string> Listing(const Fuzz::ScratchFolder& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Root())) {
        const std::string name = entry.path().filename().string();
        files[name] = folder.Read(name);
    }
    return files;
}

// Accepts "saveTmp" or "saveAlt", then at least one character, all of them hex digits, then
// ".sav". So "saveTmp1f.sav" passes with digits "1f", while "saveTmp.sav" is too short (11
// characters, and more than 7 + 4 are needed) and "saveTmpzz.sav" fails the digit test.
bool IsCompanion(const std::string& name)
{
    for (const char* tag : {"saveTmp", "saveAlt"}) {
        const std::string prefix = tag;
        if (name.size() > prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - 4, 4, ".sav") == 0) {
            const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
            if (digits.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
                return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Fuzz::ScratchFolder& folder = Fuzz::ScratchFolder::Get();
    folder.Clear();
    Fuzz::Input input(data, size);
    const int count = input.Byte() % 8;
    for (int i = 0; i < count; ++i) {
        const uint8_t kind = input.Byte();
        std::string digits = input.Text(12);
        // A slash would turn the name into a path through a subfolder, so it is replaced to keep
        // every planted file directly in the scratch folder.
        for (char& c : digits) {
            if (c == '/')
                c = '_';
        }
        const std::string content = input.Text(32);
        std::string name;
        // The digits are arbitrary text, so the last case can also produce the other names: empty
        // digits give "save.sav" and "Tmp1" gives "saveTmp1.sav".
        switch (kind % 4) {
        case 0: name = "save.sav"; break;
        case 1: name = "saveTmp" + digits + ".sav"; break;
        case 2: name = "saveAlt" + digits + ".sav"; break;
        case 3: name = "save" + digits + ".sav"; break;
        }
        folder.Write(name, content.data(), content.size());
    }
    // Listed from disk rather than noted while planting, because the same name can be planted
    // twice and only what the folder really holds may serve as the reference.
    const std::map<std::string, std::string> before = Listing(folder);
    std::set<std::string> contents;
    for (const auto& [name, content] : before)
        contents.insert(content);

    const std::string target = folder.Path("save.sav");
    FileAtomic(target, 0).Recover();
    const std::map<std::string, std::string> after = Listing(folder);
    // With a target already in place, recovery must leave the whole folder as it was, companions
    // included.
    if (before.count("save.sav") != 0) {
        FUZZ_CHECK(after == before);
    } else if (after.count("save.sav") != 0) {
        // The restored target must match some planted content byte for byte; which file it came
        // from is not checked.
        FUZZ_CHECK(contents.count(after.at("save.sav")) != 0);
    } else {
        FUZZ_CHECK(after == before);
        // A replacement cut between its renames (a Tmp and an Alt, no
        // target) is always completed.
        bool tmp = false, alt = false;
        for (const auto& [name, content] : before) {
            tmp = tmp || (IsCompanion(name) && name.compare(0, 7, "saveTmp") == 0);
            alt = alt || (IsCompanion(name) && name.compare(0, 7, "saveAlt") == 0);
        }
        // The digits of the pair need not agree: "saveTmp1.sav" beside "saveAlt2.sav" must also
        // have led to a restored target, and so never reach this branch.
        FUZZ_CHECK(!(tmp && alt));
    }

    const std::string fresh = "new content";
    FUZZ_CHECK(FileAtomic(target, 0).Write(fresh.data(), static_cast<unsigned>(fresh.size())));
    for (const auto& [name, content] : Listing(folder)) {
        FUZZ_CHECK(!IsCompanion(name));
        // Other files may stay only if they were planted, such as "saveTmpzz.sav", which is no
        // companion.
        if (name == "save.sav")
            FUZZ_CHECK(content == fresh);
        else
            FUZZ_CHECK(before.count(name) != 0);
    }
    return 0;
}
