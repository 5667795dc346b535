#pragma once

#include "Engine/Framework/Engine.h"

namespace GAME {

// The program's engine object: created first and deleted last by the
// program itself.
class MainEngine : public Engine
{
public:
    MainEngine() = default;
    ~MainEngine() override;
};

} // namespace GAME
