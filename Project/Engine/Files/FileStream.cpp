/*
 * Gives the abstract stream's virtual destructor its one out-of-line definition.
 */
#include "Engine/Files/FileStream.h"

namespace GAME {

FileStream::~FileStream() = default;

} // namespace GAME
