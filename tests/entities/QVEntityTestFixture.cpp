// The binding-library side of the entity tests' fixture: the classes the tests' scripts see and
// the globals they hand over, bound here so that the test files do not compile luabind.
#include "entities/QVEntityTestFixture.h"

#include "entities/QVContactPoint.h"
#include "runtime/io/QVStream.h"
#include "scriptapi/core/QVScriptAPI.h"

#include <luabind/luabind.hpp>

#include <string>

void QVEntityTest::SetUp()
{
    ASSERT_TRUE(mScript.Open());
    QVRegisterCommonScriptAPI(mScript);
    luabind::module(mScript.GetState())[(luabind::class_<QVTransform>("QVTransform").def(luabind::constructor<>()),
                                         luabind::class_<QVObject>("QVObject"))];
    mHost.script = &mScript;
    UseHost(mHost);
}

// The entities go before the fixture's members: a test's own host (a member of the derived
// fixture) is gone by the time the base's members are destroyed, and entities unregister from
// their host when they end.
void QVEntityTest::TearDown()
{
    mEntities.clear();
    mScene.created.clear();
}

QVScriptVar QVEntityTest::MakeInstance(const char* inClassBody)
{
    const std::string code = std::string("Class = {") + inClassBody +
                             "}\nfunction Class:New() local o = {} setmetatable(o, {__index = self}) return o end\n"
                             "__instance = Class:New()";
    EXPECT_TRUE(mScript.RunString(code.c_str())) << code;
    return mScript.GetGlobal("__instance");
}

QVWorldspaceEntity* QVEntityTest::MakeWorld()
{
    auto* world = new QVWorldspaceEntity();
    mEntities.emplace_back(world);
    world->SetHost(*mpEntityHost);
    world->SetScript(MakeInstance("Name = 'World'"));
    world->InitFromScript();
    return world;
}

void QVEntityTest::SetGlobal(const char* inName, QVObject* inNode)
{
    luabind::globals(mScript.GetState())[inName] = inNode;
}

void QVEntityTest::SetGlobal(const char* inName, const QVTransform& inTransform)
{
    luabind::globals(mScript.GetState())[inName] = inTransform;
}

void QVEntityTest::BindStreamClass()
{
    luabind::module(mScript.GetState())[(luabind::class_<QVStream>("QVStream")
                                             .def("ReadInt", &QVStream::ReadInt)
                                             .def("WriteInt", &QVStream::WriteInt))];
}

void QVEntityTest::BindContactPointClass()
{
    luabind::module(mScript.GetState())[(luabind::class_<QVContactPoint>("QVSystemContactPoint")
                                             .def_readonly("Normal", &QVContactPoint::mNormal)
                                             .def_readonly("Distance", &QVContactPoint::mDistance))];
}
