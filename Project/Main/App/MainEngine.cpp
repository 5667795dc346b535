#include "Main/App/MainEngine.h"

namespace GAME {

MainEngine::~MainEngine() = default;

} // namespace GAME
