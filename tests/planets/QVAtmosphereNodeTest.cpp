// The atmosphere patches: material, bounds and rotation of each face's geometry without a
// render context, and the shared buffers made once through the render context's renderer.

#include "planets/QVAtmosphereNode.h"

#include "common/QVTestSupport.h"
#include "content/planets/QVPlanetDef.h"
#include "platform/window/QVOSWindow.h"
#include "render/context/QVRenderContext.h"
#include "render/renderer/QVRenderer.h"
#include "runtime/context/QVContextBlock.h"
#include "render/geometry/QVGeometry.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

namespace
{
// A definition of the table's values (others as decoded defaults: radius 100000, atmosphere
// altitude 200000).
QVSmartReference<QVPlanetDef> MakeDef(QVScript& ioScript, const char* inTable)
{
    // Each call replaces the same Lua global, so the definition is decoded from it at once, before
    // another call can put a different table there.
    ioScript.RunString((std::string("__atmosphere = ") + inTable).c_str());
    QVSmartReference<QVPlanetDef> def(new QVPlanetDef());
    def->Decode(ioScript.GetGlobal("__atmosphere"));
    return def;
}

QVSmartReference<QVAtmosphereNode> MakeNode(QVPlanetDef* inDef, int32_t inFace)
{
    // The definition and the face go in before Create, and the tests read the geometry straight
    // after it. The definition is passed as a raw pointer, while the callers hold their own
    // reference that outlives the node. The face is not checked here, which lets a test pass 6.
    QVSmartReference<QVAtmosphereNode> node(new QVAtmosphereNode());
    node->SetPlanetDef(inDef);
    node->SetFace(inFace);
    node->Create();
    return node;
}

std::vector<int32_t> Passes(QVGeometry& inGeometry)
{
    // Copying the passes into a std::vector lets a test compare the whole list, order and length
    // included, with one EXPECT_EQ. The geometry must already have a material.
    const QVArray<int32_t>& passes = inGeometry.GetMaterial()->GetExplicitPasses();
    return std::vector<int32_t>(passes.begin(), passes.end());
}
} // namespace

// Without a render context nothing is drawn yet, but every patch gets its geometry.
class QVAtmosphereNodeTest : public testing::Test
{
protected:
    // The thread's block is copied before the body clears it, so the destructor can put back
    // whatever the thread had. The empty block is what gives these tests no render context, even
    // if an earlier test left one set.
    QVAtmosphereNodeTest() : mSavedBlock(QVContextBlock::GetForThread())
    {
        QVContextBlock::GetForThread() = QVContextBlock{};
        mScript.Open();
    }
    ~QVAtmosphereNodeTest() override { QVContextBlock::GetForThread() = mSavedBlock; }

    QVContextBlock mSavedBlock;
    QVScript mScript;
    QVReportRecorder mReports;
};

TEST_F(QVAtmosphereNodeTest, PlanetsAndStarsGetTheirPassesNameAndBounds)
{
    struct Case
    {
        const char* table;
        std::vector<int32_t> passes;
        const char* name;
        double radius;
    };
    // The first two rows differ in IsStar and the name: the star expects one pass where the planet
    // expects two, with the same bounds. The third row sets its own radius and altitude, so the
    // bounds cannot pass by matching the defaults.
    const Case cases[] = {
        {"{ Name = 'Terra' }", {20, 21}, "Terra_Atmosphere_Geometry", 360000.0},
        {"{ Name = 'Sol', IsStar = true }", {22}, "Sol_Atmosphere_Geometry", 360000.0},
        {"{ Name = 'Small', Radius = 1000, AtmosphereAltitude = 10 }", {20, 21}, "Small_Atmosphere_Geometry", 1013.0},
    };
    for (const Case& c : cases)
    {
        QVSmartReference<QVPlanetDef> def = MakeDef(mScript, c.table);
        QVSmartReference<QVAtmosphereNode> node = MakeNode(def.Get(), 1);
        QVGeometry* geometry = node->GetAtmosphereGeometry();
        // A null geometry ends the whole test, not just this case, because the checks below
        // dereference it.
        ASSERT_NE(geometry, nullptr) << c.table;
        EXPECT_EQ(Passes(*geometry), c.passes) << c.table;
        EXPECT_TRUE(geometry->GetMaterial()->IsAtmosphere());
        EXPECT_TRUE(geometry->GetMaterial()->IsTransparent());
        EXPECT_TRUE(geometry->GetMaterial()->GetPassUpdate());
        EXPECT_EQ(geometry->GetName(), QVString(c.name));
        ASSERT_NE(geometry->GetSharedData(), nullptr);
        // The expected radii fit the planet's radius plus 1.3 times the atmosphere altitude:
        // 100000 + 1.3 * 200000 = 360000 and 1000 + 1.3 * 10 = 1013.
        EXPECT_DOUBLE_EQ(geometry->GetSharedData()->GetSphere().mRadius, c.radius) << c.table;
        EXPECT_EQ(geometry->GetSharedData()->GetIndexCount(), 6144);
        EXPECT_EQ(geometry->GetParent(), nullptr) << "the planet generator places the geometry";
    }
    EXPECT_TRUE(mReports.GetReports().empty()) << "no render context is no error";
}

TEST_F(QVAtmosphereNodeTest, EachFaceTurnsThePatchOntoItself)
{
    QVSmartReference<QVPlanetDef> def = MakeDef(mScript, "{ Name = 'Terra' }");
    // One row per face, in radians, in the argument order of QVMakeRotationMatrix. Face 1 needs no
    // turn, face 4 a half turn and the other four a quarter turn. The matrices are compared
    // exactly, so changing even the last digits of an angle here can fail the test.
    const float angles[6][3] = {{0.0f, -1.5707964f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.5707964f, 0.0f, 0.0f},
                                {-1.5707964f, 0.0f, 0.0f}, {3.1415927f, 0.0f, 0.0f}, {0.0f, 1.5707964f, 0.0f}};
    for (int32_t face = 0; face < 6; ++face)
    {
        QVSmartReference<QVAtmosphereNode> node = MakeNode(def.Get(), face);
        const QVMatrix expected = QVMakeRotationMatrix(angles[face][0], angles[face][1], angles[face][2]);
        const QVMatrix& rotation = node->GetAtmosphereGeometry()->GetLocalTransform().GetRotation();
        for (int32_t row = 0; row < 3; ++row)
        {
            for (int32_t column = 0; column < 3; ++column)
                EXPECT_EQ(rotation.m[row][column], expected.m[row][column]) << face << " " << row << column;
        }
    }
    // A face outside 0 to 5 keeps the rotation it had.
    QVSmartReference<QVAtmosphereNode> node = MakeNode(def.Get(), 6);
    // These two diagonal entries are enough to notice a turn: a quarter or half turn about one
    // axis changes two of the three diagonal entries, so at least one of those checked would
    // differ from the identity.
    const QVMatrix identity;
    EXPECT_EQ(node->GetAtmosphereGeometry()->GetLocalTransform().GetRotation().m[0][0], identity.m[0][0]);
    EXPECT_EQ(node->GetAtmosphereGeometry()->GetLocalTransform().GetRotation().m[1][1], identity.m[1][1]);
}

// With the render context's renderer the first patch builds both shared buffers (33 x 33
// vertices, 6144 indices) and every later patch of any planet uses them. A 16 x 16 window gives
// the renderer its device; the render context is the thread's as on the generation thread.
class QVAtmosphereNodeBuffersTest : public QVAtmosphereNodeTest
{
protected:
    void SetUp() override
    {
        // A machine that cannot give the window or its GL context skips the test instead of
        // failing it. GoogleTest still calls TearDown after a skip, with mpRender null, which
        // reset accepts.
        if (!QVOSWindow::Create("Atmosphere test", false, false, 0, 0, 16, 16) || !QVOSWindow::GetGLContext())
            GTEST_SKIP() << "no OpenGL 4.5 window: " << QVOSWindow::GetLastError() << QVOSWindow::GetGLError();
        mpRender = std::make_unique<QVRenderContext>();
        mpRender->GetRenderer()->CreateDevice();
        ASSERT_TRUE(mpRender->GetRenderer()->HasDevice());
        // The block only borrows the pointer; mpRender stays the owner. The base fixture's
        // destructor later restores the thread's earlier block.
        QVContextBlock::GetForThread() = QVContextBlock{nullptr, nullptr, mpRender.get(), nullptr};
        // Buffers left from earlier would make the first patch build nothing, and the expected
        // count of two builds would fail.
        QVAtmosphereNode::ReleaseSharedBuffers();
    }

    void TearDown() override
    {
        // The order is the reverse of SetUp: the shared buffers go while the renderer's device
        // exists, then the render context, and last the window with its GL context. The test's
        // nodes are locals of its body and are already gone.
        QVAtmosphereNode::ReleaseSharedBuffers();
        mpRender.reset();
        QVOSWindow::Destroy();
    }

    std::unique_ptr<QVRenderContext> mpRender;
};

TEST_F(QVAtmosphereNodeBuffersTest, TheSharedBuffersAreMadeOnceForAllPatches)
{
    QVSmartReference<QVPlanetDef> planet = MakeDef(mScript, "{ Name = 'Terra' }");
    QVSmartReference<QVPlanetDef> star = MakeDef(mScript, "{ Name = 'Sol', IsStar = true }");
    // The count is compared with its value at the start, so builds made by earlier tests do not
    // matter.
    const int32_t built = QVAtmosphereNode::GetSharedBufferBuildCount();
    std::vector<QVSmartReference<QVAtmosphereNode>> nodes;
    for (int32_t face = 0; face < 6; ++face)
    {
        nodes.push_back(MakeNode(planet.Get(), face));
        // Checked after each face, so a rebuild by a later patch shows up at the face that caused
        // it. Face 0 already has to bring the count to built + 2.
        EXPECT_EQ(QVAtmosphereNode::GetSharedBufferBuildCount(), built + 2) << "vertices and indices, once";
    }
    nodes.push_back(MakeNode(star.Get(), 3));
    EXPECT_EQ(QVAtmosphereNode::GetSharedBufferBuildCount(), built + 2);
    ASSERT_TRUE(QVAtmosphereNode::HasSharedBuffers());

    QVGeometerySharedData* first = nodes[0]->GetAtmosphereGeometry()->GetSharedData();
    ASSERT_NE(first->GetVertexBuffer(), nullptr);
    ASSERT_NE(first->GetIndexBuffer(), nullptr);
    // 33 x 33 vertices of 56 bytes make 60984 bytes. They span 32 x 32 cells of two triangles,
    // hence 32 * 32 * 6 = 6144 indices, at 4 bytes each 24576 bytes.
    EXPECT_EQ(first->GetVertexBuffer()->GetDesc().ByteWidth, 33u * 33u * 56u);
    EXPECT_EQ(first->GetVertexBuffer()->GetDesc().BindFlags, static_cast<uint32_t>(QV_BIND_VERTEX_BUFFER));
    EXPECT_EQ(first->GetIndexBuffer()->GetDesc().ByteWidth, 6144u * 4u);
    EXPECT_EQ(first->GetIndexBuffer()->GetDesc().BindFlags, static_cast<uint32_t>(QV_BIND_INDEX_BUFFER));
    for (const QVSmartReference<QVAtmosphereNode>& node : nodes)
    {
        // Comparing the buffer pointers shows that the star's patch and the planet's six use the
        // very same buffers, not equal copies.
        EXPECT_EQ(node->GetAtmosphereGeometry()->GetSharedData()->GetVertexBuffer(), first->GetVertexBuffer());
        EXPECT_EQ(node->GetAtmosphereGeometry()->GetSharedData()->GetIndexBuffer(), first->GetIndexBuffer());
    }
    EXPECT_TRUE(mReports.GetReports().empty());
}
