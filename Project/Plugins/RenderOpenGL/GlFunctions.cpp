/*
 * Fills the table of OpenGL entry points by expanding the header's list a second time, now as
 * lookups by name, and searches the context's extension list through the table it filled. Load has
 * to succeed before HasExtension can find anything, and the context must be current for the
 * queries.
 */
#include "Plugins/RenderOpenGL/GlFunctions.h"

#include <cstring>

namespace GAME {

bool GlFunctions::Load(LookUp lookUp, const char** missing)
{
    // Cleared first, so after a successful Load the caller finds null here and not an old name.
    if (missing != nullptr)
        *missing = nullptr;
// Runs once for each listed entry, in list order, and stops at the first null. The whole table is
// then reset, so a failed Load leaves no half-filled set of pointers. The name handed out is a
// string literal and needs no freeing.
#define GAME_GL_LOAD(name, type)                                                                        \
    name = reinterpret_cast<type>(lookUp(#name));                                                       \
    if (name == nullptr) {                                                                              \
        if (missing != nullptr)                                                                         \
            *missing = #name;                                                                           \
        *this = GlFunctions();                                                                          \
        return false;                                                                                   \
    }
    GAME_GL_FUNCTIONS(GAME_GL_LOAD)
#undef GAME_GL_LOAD
    return true;
}

bool GlFunctions::HasExtension(const char* name) const
{
    // On a table that is not loaded the answer is false, not a call through null.
    if (glGetIntegerv == nullptr || glGetStringi == nullptr)
        return false;
    // Stays 0 if the query writes nothing, so the loop is then skipped.
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint index = 0; index < count; ++index) {
        // Core profiles list extensions one by one by index; the single long string of older
        // OpenGL is gone. Whole names are compared, so a name that is only the beginning of
        // another does not match.
        const GLubyte* extension = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(index));
        if (extension != nullptr && std::strcmp(reinterpret_cast<const char*>(extension), name) == 0)
            return true;
    }
    return false;
}

} // namespace GAME
