/*
 * Owns the render passes that scripts create and hands them out by serial number. A new pass is
 * wired to the context's renderer and frame state, with this list as its host. Destroying one
 * moves it to a second list, where it can still be found and drawn until ReleaseAtFrameEnd lets it
 * go. Pass targets can also be filed as named textures in the shared frame state.
 */
#include "render/context/QVScriptPassList.h"

#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessages.h"
#include "render/passes/QVRenderPassState.h"
#include "render/passes/QVScriptPass.h"
#include "runtime/context/QVMessage.h"

QVScriptPassList::~QVScriptPassList()
{
    Clear();
}

QVScriptPass* QVScriptPassList::Create(uint32_t& outSerial)
{
    QVSmartReference<QVScriptPass> pass(new QVScriptPass());
    pass->SetRenderer(mrContext.GetRenderer());
    pass->SetFrameState(&mrContext.GetFrameState());
    pass->SetHost(this);
    Entry& entry = mPasses.AddDefault();
    entry.mpPass = pass;
    // The counter moves on with each pass and is not wound back on destruction, so a serial held
    // for a destroyed pass does not lead to a newer one.
    entry.mSerial = mNextSerial++;
    outSerial = entry.mSerial;
    return pass.Get();
}

bool QVScriptPassList::Destroy(uint32_t inSerial)
{
    for (int32_t i = 0; i < mPasses.GetCount(); ++i)
    {
        if (mPasses[i].mSerial != inSerial)
            continue;
        // Still drawable until the frame ends: scripts may render it once more this frame.
        mReleases.Add(mPasses[i]);
        mPasses.RemoveAt(i);
        return true;
    }
    return false;
}

QVScriptPass* QVScriptPassList::Find(uint32_t inSerial) const
{
    // Live passes first, then those awaiting release, so a destroyed pass still resolves until the
    // frame ends.
    for (const QVArray<Entry>* list : {&mPasses, &mReleases})
        for (const Entry& entry : *list)
            if (entry.mSerial == inSerial)
                return entry.mpPass.Get();
    return nullptr;
}

void QVScriptPassList::RenderSinglePass(QVScriptPass& ioPass)
{
    if (!ioPass.RenderOnce() || !ioPass.IsDebugPass())
        return;
    QVContext* gameplay = mrContext.GetGameplayContext();
    if (!gameplay)
        return;
    QVMessage* message = QVMessage::Acquire(QV_MSG_DEBUG_TEXTURE_GENERATED);
    message->AddArgument(ioPass.GetName());
    // The cast passes the target as a reference-counted object, not as a plain texture pointer.
    message->AddArgument(static_cast<QVRefObject*>(ioPass.GetRenderTarget()));
    gameplay->PostMessage(message);
}

// With no texture filed under the name, the target is filed itself. With a different one filed,
// that object stays and only its view changes. If the target is already filed, nothing happens.
void QVScriptPassList::SetTextureFromPass(QVEnum inName, QVScriptPass& inPass)
{
    QVTexture* target = inPass.GetRenderTarget();
    QVRenderPassState& textures = mrContext.GetFrameState();
    QVTexture* filed = textures.FindTexture(inName);
    if (filed && target && filed != target)
    {
        // Every material, view and id entry holding the filed texture shows the target now.
        filed->SetShaderResourceView(target->GetShaderResourceView());
        return;
    }
    if (!filed)
        textures.SetTexture(inName, target);
}

void QVScriptPassList::ReleaseAtFrameEnd()
{
    // Taken from the back, so no remaining entry has to shift.
    while (!mReleases.IsEmpty())
        mReleases.RemoveAt(mReleases.GetCount() - 1);
}

void QVScriptPassList::Clear()
{
    ReleaseAtFrameEnd();
    while (!mPasses.IsEmpty())
        mPasses.RemoveAt(mPasses.GetCount() - 1);
}

float QVScriptPassList::GetScriptPassFrameTime() const
{
    return mrContext.GetFrameDelta();
}

void QVScriptPassList::ForgetScriptPassTarget(QVEnum inName, QVTexture* inTexture)
{
    // Only the pass's own target leaves: a texture filed later under the same name stays.
    QVRenderPassState& textures = mrContext.GetFrameState();
    if (inTexture && textures.FindTexture(inName) == inTexture)
        textures.SetTexture(inName, nullptr);
}
