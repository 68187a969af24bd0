#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/math/QVAABB.h"
#include "runtime/text/QVString.h"

// The material changes PreloadModel asks for: the first set flag of unlit, glow, additive glow
// and animated circle decides; the backside colour applies on its own.
struct QVModelMaterialOptions
{
    bool mUnlit = false;
    bool mGlow = false;
    bool mGlowAdd = false;
    bool mAnimatedCircle = false;
    bool mHasBacksideColor = false;
    QVVector mBacksideColor;
};

// What the model registry needs of model object trees, whose classes live in the libraries
// above the content data: reading a model file, physics variants, mirroring, bounds and
// material options. The render side installs the real one (QVContentManager::SetModelOps)
// before the contexts start; tests may install a fake.
//
// Every operation may be called on any context thread, on a tree the caller holds.
class QVContentModelOps
{
public:
    virtual ~QVContentModelOps() = default;
    // The object tree of a model file, or null (a damaged file is reported by the reader; a
    // file that does not open is not).
    virtual QVSmartReference<QVRefObject> LoadModelFile(const QVString& inPath) = 0;
    // The physics variant of a tree (a QV_CLONE_PHYSICS_ kind, a scale per axis), or null.
    virtual QVSmartReference<QVRefObject> CloneTree(QVRefObject* inObject, QVEnum inKind, const QVVector& inScale) = 0;
    // Mirrors the tree in place on the x (inAxis 0) or y (inAxis 1) axis.
    virtual void MirrorTree(QVRefObject* ioObject, int32_t inAxis) = 0;
    // The tree's bounding box in its own frame (empty when it has no mesh).
    virtual QVAABB GetBoundingBox(QVRefObject* inObject) = 0;
    // The node itself or its first descendant of the name (depth first), or null.
    virtual QVRefObject* FindNamed(QVRefObject* inObject, QVEnum inName) = 0;
    // Applies the options to the material of every geometry of the tree.
    virtual void ApplyMaterialOptions(QVRefObject* ioObject, const QVModelMaterialOptions& inOptions) = 0;
};
