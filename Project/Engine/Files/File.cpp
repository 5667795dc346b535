#include "Engine/Files/File.h"

namespace GAME {

File::~File() = default;

} // namespace GAME
