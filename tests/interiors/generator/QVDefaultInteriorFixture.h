#pragma once

// The default content's interior generation as the generation context runs it: the rule files
// compiled into one program, the generator tables of the generation context's data scripts, the
// xeno building hull's bounds made through the content manager on the render side's model
// operations and a real physics world.

#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "interiors/bounds/QVInteriorBoundsMaker.h"
#include "interiors/generator/QVInteriorGen.h"
#include "rules/program/QVSL.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class QVDefaultInteriorFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A generator of the named generator table made, set up and (inComplete) generated for the
    // seed inside the hull's bounds, with the process's id counter set to inFirstID first so
    // that every run hands out the same ids. The generator table (and so the decoration
    // classes) comes from inScript, or from mScript without one. With inEntrancePath the cells
    // of that hand-made entrance map are held for the entrance room.
    QVSmartReference<QVInteriorGen> Generate(const char* inGeneratorName, int32_t inSeed, bool inComplete = true,
                                             uint32_t inFirstID = 5000000, QVScript* inScript = nullptr,
                                             QVEnum inEntrancePath = QVEnum());
    // The xeno building of the seed as the game generates a building's interior: inside the
    // hull's bounds, its entrance map's cells held for the entrance room.
    QVSmartReference<QVInteriorGen> GenerateBuilding(int32_t inSeed);
    // A script state as the fixture's: the common interface, the generator tables and the
    // decoration classes.
    static bool OpenGenerationScript(QVScript& ioScript);
    // The grid's cells as bytes, field by field (the layout compared between runs).
    static std::vector<uint8_t> GridBytes(const QVInteriorGen& inGenerator);

    QVReportRecorder mReports;
    QVPhysicsSystem mPhysics;
    std::unique_ptr<QVScopedCurrentPath> mpWorking;
    std::unique_ptr<QVContentManager> mpContent;
    std::unique_ptr<QVInteriorBoundsMaker> mpMaker;
    std::unique_ptr<QVSL> mpProgram;
    QVScript mScript;

    // The entrance map of the xeno buildings (QVBuilding.lua's EntrancePath).
    static constexpr const char* kBuildingEntrance = "XenoEntrance.qvi";
};
