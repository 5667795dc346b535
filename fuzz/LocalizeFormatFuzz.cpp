// Localized formatting with arbitrary format texts: the bytes hold the format
// text of a tag (and of a second tag it may name) and the arguments' kinds and
// values; any format with any arguments gives a text.
#include "Engine/Text/LocalizationManager.h"
#include "FuzzSupport.h"

using namespace GAME;

// Splits the input into a kinds byte, two numbers and two texts, registers the texts as tags in a
// fresh manager, and localizes one of them with an argument list built from the kinds byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const uint8_t kinds = input.Byte();
    const int32_t integer = static_cast<int32_t>(input.Word());
    uint32_t realBits = input.Word();
    float real;
    // Copying the bits lets any pattern through, infinities and NaN included.
    std::memcpy(&real, &realBits, sizeof real);
    const std::string other = input.Text(256);
    const std::string format = input.RestText();

    LocalizationManager::Destroy();
    LocalizationManager* manager = LocalizationManager::Instance();
    const bool wide = (kinds & 0x80) != 0;
    if (wide) {
        std::u16string line = u"tagFormat=";
        // Two bytes make one unit, low byte first; an odd last byte is dropped.
        for (size_t i = 0; i + 1 < format.size(); i += 2)
            line.push_back(static_cast<char16_t>(static_cast<uint8_t>(format[i]) | static_cast<uint8_t>(format[i + 1]) << 8));
        manager->AddTagToMap(line, "fuzz", false);
    } else {
        // Passed as a C string, so a zero byte in the format ends the text there.
        manager->AddTagToMap(("tagFormat=" + format).c_str(), "fuzz", false);
    }
    manager->AddTagToMap(("tagOther=" + other).c_str(), "fuzz", false);

    std::vector<LocalizeArgument> arguments;
    const std::u16string text = u"w\u00e9rd";
    for (int i = 0; i < (kinds & 7); ++i) {
        // The low three bits give the count and the bits above the first kind: 0x0C gives four
        // arguments, a real, a tag, a text and a null.
        switch (((kinds >> 3) + i) % 6) {
        case 0: arguments.emplace_back(integer); break;
        case 1: arguments.emplace_back(static_cast<double>(real)); break;
        case 2: arguments.emplace_back("tagOther"); break;
        case 3: arguments.emplace_back(text); break;
        case 4: arguments.emplace_back(nullptr); break;
        default: arguments.emplace_back("tagMissing"); break;
        }
    }
    const char16_t* result = manager->Localize("tagFormat", LocalizeArgumentList(arguments.data(), static_cast<unsigned>(arguments.size())));
    FUZZ_CHECK(result != nullptr);
    LocalizationManager::Destroy();
    return 0;
}
