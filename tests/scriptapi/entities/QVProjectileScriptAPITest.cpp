// The script class QVSystemProjectile: a projectile's "Engine" is a projectile (with the
// entity's methods); its velocities, watch type and interior reach scripts.
#include "entities/entity/QVProjectile.h"
#include "scriptapi/core/QVScriptAPI.h"
#include "scriptapi/QVScriptAPITestState.h"

namespace
{
// Checks that velocities set through the Lua "Engine" arrive in the C++ projectile and read back
// in script. SetUp publishes the fixture's script through this pointer, then binds a projectile to
// the global __shot table that the snippets use; TearDown withdraws the provider.
QVScript* sProjectileScript = nullptr;

class QVProjectileScriptAPITest : public QVScriptAPITestState
{
protected:
    void SetUp() override
    {
        OpenWith(&QVRegisterGameplayScriptAPI);
        sProjectileScript = &mScript;
        // The lambda captures nothing, so it finds the script through the file-level pointer set
        // just before.
        QVScript::SetCurrentProvider([] { return sProjectileScript; });
        Run("__shot = { Name = 'Shot' }");
        mShot = new QVProjectile();
        mShot->SetScript(mScript.GetGlobal("__shot"));
        mShot->InitFromScript();
    }
    // Runs before the fixture's members are destroyed, so the provider is withdrawn while the
    // script it hands out still exists.
    void TearDown() override { QVScript::SetCurrentProvider(nullptr); }

    QVSmartReference<QVProjectile> mShot;
};
} // namespace

TEST_F(QVProjectileScriptAPITest, TheEngineIsAProjectile)
{
    Run("__shot.Engine:SetMovementVelocity(QVVector(0, 5, 0)) __shot.Engine:SetRotationVelocity(QVVector(1, 0, 0))");
    EXPECT_EQ(mShot->GetMovementVelocity(), QVVector(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(mShot->GetRotationVelocity(), QVVector(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Eval("__shot.Engine:GetLocalVelocity()").AsVector(QVVector(), false), QVVector(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(Eval("__shot.Engine:ToWatch({}).Type").AsString(""), QVString("Projectile"));
    EXPECT_TRUE(Eval("__shot.Engine:GetCurrentInterior() == nil").AsBool(false));
    EXPECT_EQ(Eval("__shot.Engine:GetID()").AsInt(0), static_cast<int32_t>(mShot->GetID().GetValue())) << "the entity's methods stay";
}
