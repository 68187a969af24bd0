/*
 * Prepares the Lua state that the content tests share and implements the fakes that stand in for
 * higher-level objects. SetUp opens the state, binds the vector class and defines a Lua comparison
 * function, and Run, Eval and DeepEqual then work through that state's globals. The fakes count
 * their calls so that tests can check how often the content code asked for a clone, a geometry or
 * bounds.
 */
#include "QVContentTestSupport.h"

#include "runtime/containers/QVVectorT.h"

#include <luabind/luabind.hpp>

void QVContentScriptTest::SetUp()
{
    ASSERT_TRUE(mScript.Open());
    QVScript::InstallErrorHandler();
    luabind::module(mScript.GetState())[(luabind::class_<QVVector>("QVVector")
                                             .def(luabind::constructor<float, float, float>())
                                             .def_readwrite("x", &QVVector::x)
                                             .def_readwrite("y", &QVVector::y)
                                             .def_readwrite("z", &QVVector::z))];
    // The first loop finds values that differ or are missing in b, the second finds keys that only
    // b has. Tables that contain themselves must not be passed, since the recursion would not end.
    Run(R"(
        function DeepEqual(a, b)
            if type(a) ~= type(b) then return false end
            if type(a) ~= "table" then return a == b end
            for k, v in pairs(a) do
                if not DeepEqual(v, b[k]) then return false end
            end
            for k in pairs(b) do
                if a[k] == nil then return false end
            end
            return true
        end
    )");
}

void QVContentScriptTest::Run(const std::string& inCode)
{
    // A failed assertion leaves only Run, not its caller: Eval would go on and read whatever
    // __value held before.
    ASSERT_TRUE(mScript.RunString(inCode.c_str())) << inCode;
}

QVScriptVar QVContentScriptTest::Eval(const std::string& inExpression)
{
    Run("__value = " + inExpression);
    return mScript.GetGlobal("__value");
}

bool QVContentScriptTest::DeepEqual(const QVScriptVar& inA, const QVScriptVar& inB)
{
    return QVScript::CallFunction(mScript.GetGlobal("DeepEqual"), inA, inB).AsBool(false);
}

QVSmartReference<QVRefObject> QVFakeObjectOps::CloneObject(QVRefObject* inObject)
{
    ++mCloneCount;
    // Only the value is copied; the clone starts with zero counts and with its material set. The
    // cast requires an object made by these fakes.
    return new QVFakeContentObject(static_cast<QVFakeContentObject*>(inObject)->mValue);
}

void QVFakeObjectOps::PrepareObject(QVRefObject* inObject)
{
    ++static_cast<QVFakeContentObject*>(inObject)->mPrepareCount;
}

QVSmartReference<QVRefObject> QVFakeTerrainGeometryFactory::CreateTerrainGeometry()
{
    ++mCreateCount;
    // The value is the running number of the geometry, 1 for the first, so tests can tell which
    // one they got.
    return new QVFakeContentObject(mCreateCount);
}

void QVFakeTerrainGeometryFactory::ResetTerrainGeometry(QVRefObject* ioGeometry)
{
    auto* geometry = static_cast<QVFakeContentObject*>(ioGeometry);
    ++geometry->mResetCount;
    geometry->mHasMaterial = false;
}

QVSmartReference<QVRefObject> QVFakeInteriorBoundsFactory::CreateBounds(QVEnum, int32_t inWidth, int32_t inHeight,
                                                                        const QVVector&, const QVVector&)
{
    ++mCreateCount;
    return new QVFakeBounds(inWidth, inHeight, false);
}

QVSmartReference<QVRefObject> QVFakeInteriorBoundsFactory::CreateEntranceBounds(QVEnum)
{
    ++mCreateCount;
    return new QVFakeBounds(2, 3, true);
}

void QVFakeInteriorBoundsFactory::GetCellSize(QVRefObject* inBounds, int32_t& outWidth, int32_t& outHeight)
{
    outWidth = static_cast<QVFakeBounds*>(inBounds)->mWidth;
    outHeight = static_cast<QVFakeBounds*>(inBounds)->mHeight;
}
