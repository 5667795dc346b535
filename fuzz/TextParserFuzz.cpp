// The text parser, narrow and wide: tokens, lines and delimited reads with a
// defined symbol, as settings, records and localization tables use it. Every
// call moves forward and the parser never reads past its text.
#include "Engine/Text/TextParser.h"
#include "FuzzSupport.h"

using namespace GAME;

namespace {

template <typename CharT>
void Parse(const CharT* text, unsigned length, uint8_t mode)
{
    BasicTextParser<CharT> parser(text, length);
    if (mode & 1)
        parser.AddDefinedSymbol(std::basic_string<CharT>{CharT('D'), CharT('E'), CharT('V')});
    parser.SetStripQuotes((mode & 2) != 0);
    unsigned steps = 0;
    while (!parser.IsAtEnd() && steps++ <= length + 1) {
        std::basic_string<CharT> out;
        switch ((mode >> 2) % 3) {
        case 0: out = parser.GetToken(); break;
        case 1: out = parser.GetLine(); break;
        case 2: parser.ReadDelimited(out, CharT('{'), CharT('}'), (mode & 32) != 0); break;
        }
        FUZZ_CHECK(parser.GetPosition() <= length);
        mode = static_cast<uint8_t>(mode * 5 + 1);
    }
    // Every call moves forward, so the text ends within as many calls as it has characters.
    FUZZ_CHECK(parser.IsAtEnd());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const uint8_t mode = input.Byte();
    const std::string narrow = input.RestText();
    Parse(narrow.data(), static_cast<unsigned>(narrow.size()), mode);

    std::u16string wide(narrow.size() / 2, u'\0');
    std::memcpy(wide.data(), narrow.data(), wide.size() * 2);
    Parse(wide.data(), static_cast<unsigned>(wide.size()), mode);
    return 0;
}
