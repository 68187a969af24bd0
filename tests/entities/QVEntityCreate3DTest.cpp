/*
 * Builds entities from script text and checks what their 3D set-up makes of it: the starting
 * transform, the node tree, the bounds, and the light and texture requests. Entities mostly come
 * from the fixture's Make; where a creation info or the decoded flag must be in place first, they
 * are built by hand and InitFromScript is called last. Node trees reach the script as globals, so
 * PublishNode runs before the Make whose text names them. Requests to the render side go through a
 * recorder that SetUp installs and TearDown removes.
 */
#include "entities/QVEntityTestFixture.h"
#include "entities/creation/QVCreationInfo.h"
#include "entities/entity/QVEntityObjectOps.h"

namespace
{
// Records what the 3D set-up asks of the render side's node classes.
class RecordingObjectOps : public QVEntityObjectOps
{
public:
    QVSmartReference<QVObject> CreateLight(QVEnum inName, int32_t inType, const QVVector& inColor, float inRadius) override
    {
        // Noted first, then passed on to the base class, so that a real node still comes back for
        // the tree and a test can check both the request and its result.
        lights.push_back({std::string(inName.GetString().c_str()), inType, inColor, inRadius});
        return QVEntityObjectOps::CreateLight(inName, inType, inColor, inRadius);
    }
    void SetTexture(QVObject* ioObject, QVEnum inTexture) override
    {
        // Only the last call is kept and nothing is passed to the base. The object is a plain
        // pointer without a reference, good for comparing while its entity lives.
        textured = ioObject;
        texture = inTexture;
    }
    struct Light
    {
        std::string name;
        int32_t type;
        QVVector color;
        float radius;
    };
    std::vector<Light> lights;
    QVObject* textured = nullptr;
    QVEnum texture;
};

class QVEntityCreate3DTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        QVEntityObjectOps::Install(&mOps);
    }
    void TearDown() override
    {
        // The recorder is a member of this fixture, so it has to be uninstalled before the fixture
        // goes away.
        QVEntityObjectOps::Install(nullptr);
        QVEntityTest::TearDown();
    }
    // A node tree handed to the script as the global of the name.
    QVObject* PublishNode(const char* inGlobal, QVSmartReference<QVObject> inNode)
    {
        mNodes.push_back(inNode);
        SetGlobal(inGlobal, inNode.Get());
        return inNode.Get();
    }

    RecordingObjectOps mOps;
    std::vector<QVSmartReference<QVObject>> mNodes;
};

TEST_F(QVEntityCreate3DTest, CreationInfoThenOrientationThenRotationAndPosition)
{
    // A creation info wins over the script's keys.
    QVSmartReference<QVCreationInfo> info(new QVCreationInfo());
    info->mPosition = QVPreciseVector(1.0e7, 2.0, 3.0);
    info->mRotation = QVVector(0.5f, 0.0f, 0.0f);
    QVSmartReference<QVEntity> created(new QVEntity());
    created->SetScript(MakeInstance("Position = QVVector(9, 9, 9)"));
    created->SetCreationInfo(info.Get());
    created->InitFromScript();
    EXPECT_EQ(created->GetLocalTranslate().x, 1.0e7) << "the creation position keeps its doubles";
    EXPECT_NEAR(created->GetLocalTransform().GetYawPitchRoll().x, 0.5f, 1e-5f);

    // A bound transform replaces Rotation and Position whole.
    QVTransform orientation;
    orientation.SetYawPitchRoll(0.0f, 0.25f, 0.0f);
    orientation.mTranslation.Set(4.0, 5.0, 6.0);
    SetGlobal("orientation", orientation);
    QVEntity* oriented = Make("Orientation = orientation, Position = QVVector(9, 9, 9), Rotation = 1");
    EXPECT_EQ(oriented->GetLocalTranslate().z, 6.0);
    EXPECT_NEAR(oriented->GetLocalTransform().GetYawPitchRoll().y, 0.25f, 1e-5f);

    // A number is a yaw.
    QVEntity* turned = Make("Rotation = 0.75, Position = QVVector(1, 0, 0)");
    EXPECT_NEAR(turned->GetLocalTransform().GetYawPitchRoll().x, 0.75f, 1e-5f);

    // A decoded entity ignores its creation info.
    QVSmartReference<QVEntity> decoded(new QVEntity());
    decoded->SetScript(MakeInstance("Position = QVVector(7, 0, 0)"));
    decoded->SetCreationInfo(info.Get());
    decoded->SetIsDecoded(true);
    // x stays 11: neither the script's 7 nor the creation info's 1.0e7 gets in, because the
    // decoded flag is set before InitFromScript.
    decoded->SetTranslate(11.0, 0.0, 0.0);
    decoded->InitFromScript();
    EXPECT_EQ(decoded->GetLocalTranslate().x, 11.0) << "decoded entities keep the transform they were decoded with";
}

TEST_F(QVEntityCreate3DTest, ExtraRotationTurnsThePlacedTransform)
{
    QVEntity* entity = Make("Rotation = 0.5, Position = QVVector(3, 0, 0), ExtraRotation = QVVector(0.25, 0, 0)");
    // The extra yaw adds to the placed one, 0.5 + 0.25 = 0.75, and x stays 3 because the turn does
    // not swing the entity around its parent's origin.
    entity->PlaceInParent(nullptr, nullptr);
    EXPECT_NEAR(entity->GetLocalTransform().GetYawPitchRoll().x, 0.75f, 1e-5f);
    EXPECT_EQ(entity->GetLocalTranslate().x, 3.0) << "the translation stays";
}

TEST_F(QVEntityCreate3DTest, Object3DIsTakenWithIdentityTransformAndScaled)
{
    QVSmartReference<QVObject> node(new QVObject());
    node->SetName("Hull");
    // The 5s make the reset visible: y ends at 1, not 6, so the old translation is gone before
    // Offset3D is added, and not 2, so GeometryScale does not stretch the offset.
    node->SetTranslate(5.0, 5.0, 5.0);
    PublishNode("hull", node);
    QVEntity* entity = Make("Object3D = hull, GeometryScale = 2, Offset3D = QVVector(0, 1, 0)");
    ASSERT_EQ(entity->GetObject3D(), node.Get());
    EXPECT_EQ(node->GetLocalTranslate().x, 0.0) << "its transform was reset";
    EXPECT_EQ(node->GetLocalTranslate().y, 1.0) << "then offset";
    EXPECT_FLOAT_EQ(node->GetLocalTransform().GetScale(), 2.0f);

    // A userdata of another class is no object.
    QVEntity* vector = Make("Object3D = QVVector(1, 2, 3), Orientation = QVVector(1, 2, 3)");
    EXPECT_EQ(vector->GetObject3D(), nullptr);
    // A value of the wrong class counts as a missing key and is passed over in silence.
    EXPECT_EQ(mReports.GetCount(), 0u);

    // A path wins over the object; a missing model gives no object and the fallback sphere.
    QVEntity* missing = Make("Path = 'NoSuchModel', Object3D = hull");
    // The hull is a usable node, so the null object shows that a failed Path does not fall back to
    // Object3D.
    EXPECT_EQ(missing->GetObject3D(), nullptr);
    EXPECT_EQ(missing->GetObject3DBounds().mRadius, 0.01);
}

TEST_F(QVEntityCreate3DTest, BoxHasTheUnitBoxSphere)
{
    QVEntity* box = Make("Path = 'Box'");
    ASSERT_NE(box->GetObject3D(), nullptr);
    // The unit box reaches 0.5 from its centre on each axis, so a corner lies at sqrt(3 * 0.25) =
    // sqrt(0.75), about 0.866.
    EXPECT_NEAR(box->GetObject3DBounds().mRadius, std::sqrt(0.75), 1e-9);
}

TEST_F(QVEntityCreate3DTest, LightAddonStringMakesANodeAndTableReplacesItsTarget)
{
    // A string on an entity without a model still gets a light, under an empty node.
    QVEntity* lamp = Make("LightAddon = 'Glow'");
    ASSERT_NE(lamp->GetObject3D(), nullptr);
    ASSERT_EQ(lamp->GetObject3D()->GetChildCount(), 1);
    EXPECT_EQ(lamp->GetObject3D()->GetChild(0)->GetName(), QVString("Glow"));
    ASSERT_EQ(mOps.lights.size(), 1u);
    EXPECT_FLOAT_EQ(mOps.lights[0].radius, 1.0f);

    // A table replaces the target node by a light with its name and transform.
    QVSmartReference<QVObject> root(new QVObject());
    root->SetName("Ship");
    QVSmartReference<QVObject> mount(new QVObject());
    mount->SetName("LampMount");
    mount->SetTranslate(0.0, 2.0, 0.0);
    mount->SetParent(root.Get());
    PublishNode("ship", root);
    // Drops the lamp's request, so that index 0 below is the light of the table.
    mOps.lights.clear();
    Make("Object3D = ship, LightAddon = {Target = 'LampMount', Type = 'Spot', Color = {0.5, 0.25}, Radius = 3}");
    EXPECT_TRUE(mReports.Contains("Unrecognized light type: Spot"));
    ASSERT_EQ(mOps.lights.size(), 1u);
    EXPECT_EQ(mOps.lights[0].type, QVEntityObjectOps::QV_LIGHT_TYPE_POINT);
    EXPECT_FLOAT_EQ(mOps.lights[0].color.y, 0.25f);
    EXPECT_FLOAT_EQ(mOps.lights[0].color.z, 1.0f) << "a missing colour component is 1";
    EXPECT_FLOAT_EQ(mOps.lights[0].radius, 3.0f);
    ASSERT_EQ(root->GetChildCount(), 1);
    // mount still holds the old node, so its address cannot have been reused and the comparison is
    // meaningful.
    EXPECT_NE(root->GetChild(0), mount.Get()) << "the node was replaced";
    EXPECT_EQ(root->GetChild(0)->GetName(), QVString("LampMount"));
    EXPECT_EQ(root->GetChild(0)->GetLocalTranslate().y, 2.0);

    // A target that is not there is reported and adds nothing.
    mOps.lights.clear();
    Make("Object3D = ship, LightAddon = {Target = 'Nowhere'}");
    EXPECT_TRUE(mReports.Contains("LightAddon target point (Nowhere) not found on Ship"));
    EXPECT_TRUE(mOps.lights.empty());
}

TEST_F(QVEntityCreate3DTest, TextureGoesToTheObject)
{
    QVEntity* box = Make("Path = 'Box', Texture = 'Rust'");
    EXPECT_EQ(mOps.textured, box->GetObject3D());
    EXPECT_EQ(mOps.texture, QVEnum("Rust"));
}
} // namespace
