#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Platform/SdlWindow.h"
#include "Support/EngineFixture.h"

namespace GAME {

// An engine drawing on the OpenGL device into a borderless window of its own
// under the test's X display (skipped, saying why, without one). The data
// folder is the test's own "data", as for EngineFixture.
class OpenGLEngineFixture : public EngineFixture
{
protected:
    // Skips without an X display; otherwise creates the window. Call from a
    // derived SetUp before StartOpenGL.
    void SetUpWindow(const char* title, int width, int height);
    void TearDown() override;

    // Brings the engine up windowed at the window's size on "OpenGL"; true
    // when the device has that size. The data folder comes first, then the
    // folders given, each of them a plain folder or a folder of archives.
    struct DataSource
    {
        std::string path;
        bool archives = false;
    };
    bool StartOpenGL(const std::vector<DataSource>& moreSources = {});

    // Writes `bytes` to "data/<path>", making its folders.
    void WriteData(const std::string& path, const std::vector<uint8_t>& bytes);

    SdlWindow window;
    int windowWidth = 0;
    int windowHeight = 0;
};

class XvfbEnvironment;

// The same under an X server of the suite's own, started before its first test
// and stopped after its last: the program's other tests keep SDL's dummy video
// driver.
class OwnDisplayOpenGLFixture : public OpenGLEngineFixture
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

private:
    static XvfbEnvironment* display;
};

} // namespace GAME
