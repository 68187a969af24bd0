/*
 * Gives a particle system its material, with the look held in a reference counted object that
 * clones share. LoadDefinition and CopySharedFrom create that object on first use and afterwards
 * write into it in place. The getters read it, or report an error and answer from constant
 * defaults while there is none.
 */
#include "render/materials/QVMaterialParticles.h"

#include "render/materials/QVRenderPassIndex.h"
#include "runtime/core/QVErrorReporter.h"

namespace
{
// Drawing or simulating a particle material without its data is a programming error; the
// default data stands in so that the frame goes on.
const QVMaterialParticlesShared& Fallback()
{
    // Built on the first call and kept until the program ends, so pointers into it stay valid.
    static const QVMaterialParticlesShared sDefaults;
    return sDefaults;
}
} // namespace

QVMaterialParticles::QVMaterialParticles()
{
    SetTransparent(true);
}

QVSmartReference<QVMaterial> QVMaterialParticles::Clone() const
{
    QVSmartReference<QVMaterialParticles> copy(new QVMaterialParticles());
    copy->CopyFrom(*this);
    // If the data is still null here, nothing is shared: each material would later make its own.
    // Fill the original before cloning it.
    copy->mpSharedData = mpSharedData;
    return QVSmartReference<QVMaterial>(copy.Get());
}

void QVMaterialParticles::UpdatePasses()
{
    mPasses.Reset();
    mPasses.Add(QV_PASS_PARTICLES);
    mPassUpdate = false;
}

QVMaterialParticlesShared& QVMaterialParticles::MakeSharedData()
{
    // An existing object is kept, since replacing it would cut this material off from its clones.
    if (!mpSharedData)
        mpSharedData = QVSmartReference<QVMaterialParticlesShared>(new QVMaterialParticlesShared());
    return *mpSharedData;
}

void QVMaterialParticles::LoadDefinition(const QVScriptVar& inTable)
{
    MakeSharedData().LoadFromTable(inTable);
}

void QVMaterialParticles::CopySharedFrom(const QVMaterialParticles& inOther)
{
    // A source without data counts as one with defaults, and no error is reported.
    MakeSharedData().CopyFrom(inOther.mpSharedData ? *inOther.mpSharedData : Fallback());
}

const QVParticleStyle* QVMaterialParticles::GetStyles() const
{
    if (!mpSharedData)
        QV_REPORT_ERROR("Assertion failed: mrSharedData");
    return (mpSharedData ? *mpSharedData : Fallback()).GetStyles();
}

QVEnum QVMaterialParticles::GetBlendStyle() const
{
    if (!mpSharedData)
        QV_REPORT_ERROR("Assertion failed: mrSharedData");
    return (mpSharedData ? *mpSharedData : Fallback()).GetBlendStyle();
}

QVEnum QVMaterialParticles::GetName() const
{
    if (!mpSharedData)
        QV_REPORT_ERROR("Assertion failed: mrSharedData");
    return (mpSharedData ? *mpSharedData : Fallback()).GetName();
}
