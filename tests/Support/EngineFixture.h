#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Files/FileSystem.h"
#include "Support/TempFolder.h"

namespace GAME {

// A fresh engine, published as gEngine, whose registry, settings values and
// logs ("log/engine") live in the test's own folder; deleted again after each
// test. Initialize brings it up over the folder's "data" folder: write the
// data files first.
class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void Initialize(bool editorMode = false);
    // One whole frame: update, draw, present.
    void Frame(const WorldFrustum* view = nullptr, bool updateWorld = true);
    // A file of the data folder Initialize brings the engine up over.
    void WriteData(const std::string& name, const std::vector<uint8_t>& bytes);

    TempFolder folder;
    FileSystem fileSystem;
    Engine* engine = nullptr;
};

// The same engine, already brought up over an empty data folder.
class InitializedEngineFixture : public EngineFixture
{
protected:
    void SetUp() override;
};

} // namespace GAME
