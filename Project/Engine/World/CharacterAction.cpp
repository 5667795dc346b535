/*
 * Lets derived actions be constructed and copied through a base without data.
 */
#include "Engine/World/CharacterAction.h"

namespace GAME {

CharacterAction::CharacterAction(uint32_t /*parentId*/) {}

CharacterAction::CharacterAction(const CharacterAction& /*other*/) {}

CharacterAction::~CharacterAction() = default;

} // namespace GAME
