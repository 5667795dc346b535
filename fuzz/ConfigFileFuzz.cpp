// Settings files and options: read the bytes as a configuration file and ask
// every key of the options as each type; load them as options, save, load the
// saved file and save again: both saved files are the same text. The first
// bytes are also taken as real options: saved and loaded, each reads back as
// the value "%g" wrote.
#include "Engine/Framework/Options.h"
#include "Engine/Text/ConfigFile.h"
#include "Engine/Text/TextParser.h"
#include "FuzzSupport.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        BasicTextParser<char> parser(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
        ConfigFile config;
        config.Initialize(parser);
        const Options::KeyEntry* keys = Options::GetKeyTable();
        for (int i = 0; i < Options::NumKeys; ++i) {
            const char* key = keys[i].key;
            int a = 0, b = 0;
            float real = 0.0f;
            bool flag = false;
            std::string text;
            config.GetValueAsInt(key, a);
            config.GetValueAsInt2(key, a, b);
            config.GetValueAsReal(key, real);
            config.GetValueAsBool(key, flag);
            config.GetValueAsStr(key, text);
        }
        for (auto it = config.Begin(); it != config.End(); ++it) {
            if (it->first.find('\0') == std::string::npos)
                FUZZ_CHECK(config.GetValue(it->first.c_str()) != nullptr);
        }
    }

    const Fuzz::ScratchFolder& folder = Fuzz::ScratchFolder::Get();
    folder.Clear();

    {
        Fuzz::Input input(data, size);
        Options saved;
        for (int name = 0; name < Options::NumFloats; ++name) {
            const uint32_t bits = input.Word();
            float value;
            std::memcpy(&value, &bits, sizeof value);
            saved.SetFloat(static_cast<Options::FloatName>(name), value);
        }
        saved.Save(folder.Path("reals.txt"));
        Options loaded;
        loaded.Load(folder.Path("reals.txt"));
        for (int name = 0; name < Options::NumFloats; ++name) {
            char written[64], read[64];
            std::snprintf(written, sizeof written, "%g", saved.GetFloat(static_cast<Options::FloatName>(name)));
            std::snprintf(read, sizeof read, "%g", loaded.GetFloat(static_cast<Options::FloatName>(name)));
            FUZZ_CHECK(std::strcmp(written, read) == 0);
        }
    }

    folder.Write("options.txt", data, size);
    Options loaded;
    loaded.Load(folder.Path("options.txt"));
    loaded.Save(folder.Path("first.txt"));
    Options again;
    again.Load(folder.Path("first.txt"));
    again.Save(folder.Path("second.txt"));
    FUZZ_CHECK(folder.Read("first.txt") == folder.Read("second.txt"));
    return 0;
}
