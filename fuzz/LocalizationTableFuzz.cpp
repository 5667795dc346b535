// Localization tables: the bytes are one language table (narrow, or UTF-16
// after its byte-order mark) and the mod's strings file, read through the
// file system; every tag the table names is then localized.
#include "Engine/Files/FileSystem.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/Text/TextParser.h"
#include "FuzzSupport.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Fuzz::ScratchFolder& folder = Fuzz::ScratchFolder::Get();
    folder.Clear();
    folder.Write("Text_EN/UI.txt", data, size);
    folder.Write("Text/modStrings.txt", data, size);

    FileSystem files;
    files.AddSource(FileSystem::PartitionBase, folder.Root().string(), nullptr, false, false, false);
    LocalizationManager::Destroy();
    LocalizationManager* manager = LocalizationManager::Instance();
    manager->SetFileSystem(&files);
    manager->Load("English");
    manager->LoadModStrings();

    const std::string text(reinterpret_cast<const char*>(data), size);
    BasicTextParser<char> parser(text.data(), static_cast<unsigned>(text.size()));
    for (int i = 0; i < 32 && !parser.IsAtEnd(); ++i) {
        const std::string line = parser.GetLine();
        const std::string tag = line.substr(0, line.find('='));
        const char16_t* localized = manager->Localize(tag.c_str(), 7, 2.5, "tagOther", u"text");
        FUZZ_CHECK(localized != nullptr);
    }
    LocalizationManager::Destroy();
    return 0;
}
