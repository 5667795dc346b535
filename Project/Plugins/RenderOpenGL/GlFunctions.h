/*
 * Holds one list of OpenGL entry points and builds from it a struct with one function pointer per
 * line. The same list is expanded again by Load, which asks the given lookup for each name, so the
 * members and the names looked up cannot drift apart. A table starts out all null, becomes usable
 * when Load returns true, and goes back to all null when Load fails. The lookup is a plain
 * function pointer, so it cannot carry state of its own. HasExtension works through two of the
 * loaded pointers and therefore comes after Load.
 */
#pragma once

// The OpenGL 3.3 core entry points the device calls, looked up once through
// the context's loader (SDL_GL_GetProcAddress). Types and constants come
// from the system's <GL/glcorearb.h>; nothing is linked against libGL.
#include <GL/glcorearb.h>

namespace GAME {

// Name, pointer type: one line per entry point the device uses.
#define GAME_GL_FUNCTIONS(X)                                                                         \
    X(glGetString, PFNGLGETSTRINGPROC)                                                               \
    X(glGetStringi, PFNGLGETSTRINGIPROC)                                                             \
    X(glGetIntegerv, PFNGLGETINTEGERVPROC)                                                           \
    X(glGetError, PFNGLGETERRORPROC)                                                                 \
    X(glEnable, PFNGLENABLEPROC)                                                                     \
    X(glDisable, PFNGLDISABLEPROC)                                                                   \
    X(glViewport, PFNGLVIEWPORTPROC)                                                                 \
    X(glScissor, PFNGLSCISSORPROC)                                                                   \
    X(glClearColor, PFNGLCLEARCOLORPROC)                                                             \
    X(glClearDepth, PFNGLCLEARDEPTHPROC)                                                             \
    X(glClear, PFNGLCLEARPROC)                                                                       \
    X(glColorMask, PFNGLCOLORMASKPROC)                                                               \
    X(glDepthMask, PFNGLDEPTHMASKPROC)                                                               \
    X(glDepthFunc, PFNGLDEPTHFUNCPROC)                                                               \
    X(glBlendFunc, PFNGLBLENDFUNCPROC)                                                               \
    X(glBlendEquation, PFNGLBLENDEQUATIONPROC)                                                       \
    X(glPolygonOffset, PFNGLPOLYGONOFFSETPROC)                                                       \
    X(glCullFace, PFNGLCULLFACEPROC)                                                                 \
    X(glFrontFace, PFNGLFRONTFACEPROC)                                                               \
    X(glGenerateMipmap, PFNGLGENERATEMIPMAPPROC)                                                     \
    X(glPolygonMode, PFNGLPOLYGONMODEPROC)                                                           \
    X(glPixelStorei, PFNGLPIXELSTOREIPROC)                                                           \
    X(glReadPixels, PFNGLREADPIXELSPROC)                                                             \
    X(glFinish, PFNGLFINISHPROC)                                                                     \
    X(glFlush, PFNGLFLUSHPROC)                                                                       \
    X(glGenTextures, PFNGLGENTEXTURESPROC)                                                           \
    X(glDeleteTextures, PFNGLDELETETEXTURESPROC)                                                     \
    X(glBindTexture, PFNGLBINDTEXTUREPROC)                                                           \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC)                                                       \
    X(glTexImage2D, PFNGLTEXIMAGE2DPROC)                                                             \
    X(glTexSubImage2D, PFNGLTEXSUBIMAGE2DPROC)                                                       \
    X(glCompressedTexImage2D, PFNGLCOMPRESSEDTEXIMAGE2DPROC)                                         \
    X(glTexParameteri, PFNGLTEXPARAMETERIPROC)                                                       \
    X(glGenSamplers, PFNGLGENSAMPLERSPROC)                                                           \
    X(glDeleteSamplers, PFNGLDELETESAMPLERSPROC)                                                     \
    X(glBindSampler, PFNGLBINDSAMPLERPROC)                                                           \
    X(glSamplerParameteri, PFNGLSAMPLERPARAMETERIPROC)                                               \
    X(glGenBuffers, PFNGLGENBUFFERSPROC)                                                             \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC)                                                       \
    X(glBindBuffer, PFNGLBINDBUFFERPROC)                                                             \
    X(glBufferData, PFNGLBUFFERDATAPROC)                                                             \
    X(glBufferSubData, PFNGLBUFFERSUBDATAPROC)                                                       \
    X(glGenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                                                   \
    X(glDeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)                                             \
    X(glBindVertexArray, PFNGLBINDVERTEXARRAYPROC)                                                   \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)                                   \
    X(glDisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC)                                 \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)                                           \
    X(glVertexAttrib4f, PFNGLVERTEXATTRIB4FPROC)                                                     \
    X(glCreateShader, PFNGLCREATESHADERPROC)                                                         \
    X(glShaderSource, PFNGLSHADERSOURCEPROC)                                                         \
    X(glCompileShader, PFNGLCOMPILESHADERPROC)                                                       \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC)                                                           \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                                                 \
    X(glDeleteShader, PFNGLDELETESHADERPROC)                                                         \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC)                                                       \
    X(glAttachShader, PFNGLATTACHSHADERPROC)                                                         \
    X(glBindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)                                             \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC)                                                           \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC)                                                         \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                                               \
    X(glGetActiveUniform, PFNGLGETACTIVEUNIFORMPROC)                                                 \
    X(glGetActiveAttrib, PFNGLGETACTIVEATTRIBPROC)                                                   \
    X(glDeleteProgram, PFNGLDELETEPROGRAMPROC)                                                       \
    X(glUseProgram, PFNGLUSEPROGRAMPROC)                                                             \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                                             \
    X(glUniform1i, PFNGLUNIFORM1IPROC)                                                               \
    X(glUniform1f, PFNGLUNIFORM1FPROC)                                                               \
    X(glUniform2f, PFNGLUNIFORM2FPROC)                                                               \
    X(glUniform3f, PFNGLUNIFORM3FPROC)                                                               \
    X(glUniform4f, PFNGLUNIFORM4FPROC)                                                               \
    X(glUniform4fv, PFNGLUNIFORM4FVPROC)                                                             \
    X(glGenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                                                   \
    X(glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                                             \
    X(glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                                                   \
    X(glFramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                                         \
    X(glFramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)                                   \
    X(glCheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)                                     \
    X(glGenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                                                 \
    X(glDeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)                                           \
    X(glBindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                                                 \
    X(glRenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)                                           \
    X(glRenderbufferStorageMultisample, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC)                     \
    X(glBlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)                                                   \
    X(glDrawBuffers, PFNGLDRAWBUFFERSPROC)                                                           \
    X(glReadBuffer, PFNGLREADBUFFERPROC)                                                             \
    X(glDrawArrays, PFNGLDRAWARRAYSPROC)                                                             \
    X(glDrawElements, PFNGLDRAWELEMENTSPROC)                                                         \
    X(glDrawElementsBaseVertex, PFNGLDRAWELEMENTSBASEVERTEXPROC)

// The entry points of one context. Load fills every one or reports failure;
// a device never calls through a table that did not load completely.
struct GlFunctions
{
// Turns a list line into a member: X(glClear, PFNGLCLEARPROC) becomes PFNGLCLEARPROC glClear =
// nullptr. The member keeps the exact OpenGL spelling because Load makes the lookup string from
// the same word; a renamed entry would be looked up under the new name. The null default is relied
// on in two places: Load assigns a fresh GlFunctions to wipe the table after a failure, and
// HasExtension tests its pointers against null before it calls them.
#define GAME_GL_DECLARE(name, type) type name = nullptr;
    // A new entry point needs only a new line in the list; this expansion declares it and Load
    // fetches it. Each listed entry is required, so a function that some contexts lack would make
    // Load fail there altogether. The pointer type must be the one belonging to the name: Load
    // converts with reinterpret_cast, so the compiler cannot notice a mismatch, and the call would
    // then pass its arguments wrongly. The list macro has to stay defined after this header, since
    // the source file expands it again.
    GAME_GL_FUNCTIONS(GAME_GL_DECLARE)
#undef GAME_GL_DECLARE

    using LookUp = void* (*)(const char* name);
    // False, naming the first missing entry point in `missing`, when the
    // context lacks one.
    bool Load(LookUp lookUp, const char** missing);
    // Whether the context lists the extension.
    bool HasExtension(const char* name) const;
};

} // namespace GAME
