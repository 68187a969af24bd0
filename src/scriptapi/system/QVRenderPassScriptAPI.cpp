/*
 * Script calls are turned into calls on the render context's pass list by way of serial numbers.
 * CreateRenderPass stores a new serial in a handle and gives the script that handle; each later
 * call looks the serial up again through LiveRenderPass and forwards its arguments only when a
 * pass is found. Creating, destroying, drawing and publishing go to the list itself, while the
 * other members go to the pass. The state shared between calls is the list of the calling thread's
 * render context, so a handle means something only on that thread.
 */
#include "scriptapi/core/QVScriptAPIParts.h"

#include "render/context/QVRenderContext.h"
#include "render/context/QVScriptPassList.h"
#include "render/passes/QVScriptPass.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/core/QVScriptInstances.h"
#include "scriptapi/system/QVScriptPassHandle.h"

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include <ostream>

// The render scripts' passes: the script class SystemRenderPass and the four System functions
// that make, destroy, draw and publish them. Scripts hold handles checked at every call: a pass
// used after the frame in which it was destroyed is reported and the call does nothing.

QVRenderContext* QVScriptPassHandle::GetRenderContext()
{
    // The cast gives null both when the thread's block has no render context and when the object
    // is of another type, so each caller tests the result before using it.
    return dynamic_cast<QVRenderContext*>(QVContextBlock::GetForThread().mpRender);
}

// Null has two causes here, no render context on this thread or a serial the list no longer finds,
// and the caller cannot tell them apart.
QVScriptPass* QVScriptPassHandle::Resolve() const
{
    QVRenderContext* render = GetRenderContext();
    return render ? render->GetScriptPasses().Find(mSerial) : nullptr;
}

// Two handles are equal when they name the same pass.
bool operator==(const QVScriptPassHandle& inA, const QVScriptPassHandle& inB)
{
    // Only the serials are compared and nothing is looked up, so copies of one handle stay equal
    // even after their pass is released.
    return inA.mSerial == inB.mSerial;
}

// Gives scripts their tostring text: serial 7 prints as "SystemRenderPass 7". It stands outside
// the unnamed namespace so that luabind's templates find it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& ioStream, const QVScriptPassHandle& inHandle)
{
    return ioStream << "SystemRenderPass " << inHandle.mSerial;
}

namespace
{
using RenderPassHandle = const QVScriptPassHandle&;

// The pass of the handle; null, reported, once the render context has released it.
QVScriptPass* LiveRenderPass(RenderPassHandle inHandle, const char* inMember)
{
    // The pointer is good for the current call only; inMember serves just to name the script
    // function in the report.
    QVScriptPass* pass = inHandle.Resolve();
    if (!pass)
        QV_REPORT_ERROR(QVString("SystemRenderPass:") + inMember +
                        ": the pass was destroyed (DestroyRenderPass) and has been released");
    return pass;
}

void Initialize(RenderPassHandle inHandle, const luabind::object& inTable)
{
    if (QVScriptPass* pass = LiveRenderPass(inHandle, "Initialize"))
        pass->Initialize(QVScriptVar(inTable));
}

void ResetRenderPass(RenderPassHandle inHandle)
{
    if (QVScriptPass* pass = LiveRenderPass(inHandle, "Reset"))
        pass->Reset();
}

void CreateRenderTarget(RenderPassHandle inHandle, const QVVector& inSize, const char* inName)
{
    // A null name is passed on as an empty string, so QVString is not built from a null pointer.
    if (QVScriptPass* pass = LiveRenderPass(inHandle, "CreateRenderTarget"))
        pass->CreateRenderTarget(inSize, QVString(inName ? inName : ""));
}

void SetShaderFiles(RenderPassHandle inHandle, const char* inVertexFile, const char* inPixelFile)
{
    if (QVScriptPass* pass = LiveRenderPass(inHandle, "SetShaderFiles"))
        pass->SetShaderFiles(QVString(inVertexFile ? inVertexFile : ""), QVString(inPixelFile ? inPixelFile : ""));
}

int32_t GetNumConstants(RenderPassHandle inHandle)
{
    QVScriptPass* pass = LiveRenderPass(inHandle, "GetNumConstants");
    // A dead handle answers 0, so a script loop over the constants runs no rounds.
    return pass ? pass->GetNumConstants() : 0;
}

void SetRandomSeed(RenderPassHandle inHandle, int32_t inSeed)
{
    if (QVScriptPass* pass = LiveRenderPass(inHandle, "SetRandomSeed"))
        pass->SetRandomSeed(inSeed);
}

void RandomizeShaderConstant(RenderPassHandle inHandle, int32_t inIndex, float inMin, float inMax)
{
    if (QVScriptPass* pass = LiveRenderPass(inHandle, "RandomizeShaderConstant"))
        pass->RandomizeShaderConstant(inIndex, inMin, inMax);
}

void SetShaderConstant(RenderPassHandle inHandle, int32_t inIndex, double inX, double inY, double inZ, double inW)
{
    if (QVScriptPass* pass = LiveRenderPass(inHandle, "SetShaderConstant"))
        pass->SetShaderConstant(inIndex, inX, inY, inZ, inW);
}

int32_t SetDefaultShaderConstant(RenderPassHandle inHandle, const char* inName)
{
    QVScriptPass* pass = LiveRenderPass(inHandle, "SetDefaultShaderConstant");
    return pass ? pass->SetDefaultShaderConstant(QVString(inName ? inName : "")) : 0;
}

void SetInputTexture(RenderPassHandle inHandle, int32_t inSlot, RenderPassHandle inSource)
{
    QVScriptPass* pass = LiveRenderPass(inHandle, "SetInputTexture");
    // The source is looked up only once the target is live, so a call with two dead handles makes
    // one report, not two.
    QVScriptPass* source = pass ? LiveRenderPass(inSource, "SetInputTexture") : nullptr;
    if (pass && source)
        pass->SetInputTexture(inSlot, source);
}

// "CreateRenderPass": a new pass of the render context's renderer, kept in its list.
luabind::object CreateRenderPass(lua_State* inState)
{
    // luabind supplies inState itself; the script calls this without arguments.
    QVRenderContext* render = QVScriptPassHandle::GetRenderContext();
    if (!render)
        return QVScriptNil(inState);
    // The handle starts with serial 0 and Create fills in the real one, so it must run before the
    // handle is copied into the Lua object.
    QVScriptPassHandle handle;
    render->GetScriptPasses().Create(handle.mSerial);
    return luabind::object(inState, handle);
}

// "DestroyRenderPass": released when the frame ends; drawable until then.
void DestroyRenderPass(RenderPassHandle inHandle)
{
    QVRenderContext* render = QVScriptPassHandle::GetRenderContext();
    // The list's own answer is tested instead of LiveRenderPass, because a pass destroyed earlier
    // in the same frame can still be found and a second destroy would go unnoticed.
    if (render && !render->GetScriptPasses().Destroy(inHandle.mSerial))
        QV_REPORT_ERROR("DestroyRenderPass: the pass was destroyed already");
}

void RenderSinglePass(RenderPassHandle inHandle)
{
    QVRenderContext* render = QVScriptPassHandle::GetRenderContext();
    // Without a render context the lookup is skipped and nothing is reported. A non-null pass
    // therefore also proves that render is non-null below.
    QVScriptPass* pass = render ? LiveRenderPass(inHandle, "RenderSinglePass") : nullptr;
    if (pass)
        render->GetScriptPasses().RenderSinglePass(*pass);
}

// "SetTexture" (name, pass): the pass's target shown under the texture name.
void SetTexture(const char* inName, RenderPassHandle inHandle)
{
    QVRenderContext* render = QVScriptPassHandle::GetRenderContext();
    QVScriptPass* pass = render ? LiveRenderPass(inHandle, "SetTexture") : nullptr;
    if (pass)
        render->GetScriptPasses().SetTextureFromPass(QVEnum(inName ? inName : ""), *pass);
}
} // namespace

luabind::scope QVBindRenderPassFunctions()
{
    // The commas are luabind's operator, which joins the four registrations into the one scope
    // returned.
    return (luabind::def("CreateRenderPass", &CreateRenderPass), luabind::def("DestroyRenderPass", &DestroyRenderPass),
            luabind::def("RenderSinglePass", &RenderSinglePass), luabind::def("SetTexture", &SetTexture));
}

luabind::scope QVBindRenderPassClass()
{
    // No constructor is registered, so scripts cannot build a handle themselves. The members are
    // free functions whose first parameter is the script's object: a:SetInputTexture(0, b) arrives
    // with inHandle a, inSlot 0 and inSource b.
    return luabind::class_<QVScriptPassHandle>("SystemRenderPass")
        .def(luabind::const_self == luabind::const_self)
        .def(luabind::tostring(luabind::const_self))
        .def("Initialize", &Initialize)
        .def("Reset", &ResetRenderPass)
        .def("CreateRenderTarget", &CreateRenderTarget)
        .def("SetShaderFiles", &SetShaderFiles)
        .def("GetNumConstants", &GetNumConstants)
        .def("SetRandomSeed", &SetRandomSeed)
        .def("RandomizeShaderConstant", &RandomizeShaderConstant)
        .def("SetShaderConstant", &SetShaderConstant)
        .def("SetDefaultShaderConstant", &SetDefaultShaderConstant)
        .def("SetInputTexture", &SetInputTexture);
}
