// Designer formulas from records: parse any text in both forms and evaluate
// what parses. Names resolve to fixed values, unknown ones to 0.
#include "Game/Rules/DesignerEquation.h"
#include "FuzzSupport.h"

#include <cstring>
#include <string>

using namespace GAME;

namespace {

class FloatSource : public EquationInterface<float>
{
public:
    bool GetDesignerVariable(const char* name, float& value) override
    {
        if (std::strcmp(name, "playerLevel") != 0)
            return false;
        value = 12.0f;
        return true;
    }
};

class BoolSource : public EquationInterface<bool>
{
public:
    bool GetDesignerVariable(const char* name, bool& value) override
    {
        value = std::strlen(name) % 2 == 0;
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Formulas are zero-terminated texts: anything after a zero is not seen.
    const std::string text(reinterpret_cast<const char*>(data), size);
    FloatSource floats;
    DesignerEquation_Algebra algebra;
    if (algebra.ParseEquation(text.c_str(), &floats))
        (void)algebra();
    else
        FUZZ_CHECK(!algebra.IsParsed());
    BoolSource bools;
    DesignerEquation_Boolean boolean;
    if (boolean.ParseEquation(text.c_str(), &bools))
        (void)boolean();
    return 0;
}
