/*
 * Shows the message first, then flushes all C streams, which _Exit need not do.
 */
#include "Engine/Core/FatalError.h"

#include "Engine/Platform/MessageBox.h"

#include <cstdio>
#include <cstdlib>

namespace GAME {

void FatalError(const std::u16string& text)
{
    MessageBox::Show(text, u"Fatal Error", MessageBoxIcon::Error);
    std::fflush(nullptr);
    std::_Exit(-1);
}

} // namespace GAME
