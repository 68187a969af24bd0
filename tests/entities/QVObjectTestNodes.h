#pragma once

#include "entities/QVObject.h"

#include <string>
#include <vector>

// Test nodes for the scene-graph tests: each records the calls it receives, in order, into a
// journal shared by the tree.
using QVCallJournal = std::vector<std::string>;

// The names of the children, in order, joined by spaces.
inline std::string ChildNames(const QVObject& inNode)
{
    std::string names;
    for (int32_t i = 0; i < inNode.GetChildCount(); ++i)
        names += (i ? " " : "") + inNode.GetChild(i)->GetName().GetStd();
    return names;
}


class QVRecordingNode : public QVObject
{
public:
    QVRecordingNode(const char* inName, QVCallJournal* ioJournal, bool* outDestroyed = nullptr)
        : mpJournal(ioJournal), mpDestroyed(outDestroyed)
    {
        SetName(inName);
    }
    ~QVRecordingNode() override
    {
        if (mpDestroyed)
            *mpDestroyed = true;
    }

    void Update() override
    {
        Record("Update");
        QVObject::Update();
    }
    void Animate(QVTileState* inState) override
    {
        Record("Animate");
        QVObject::Animate(inState);
    }
    void SetAlpha(float inAlpha) override
    {
        Record("SetAlpha");
        QVObject::SetAlpha(inAlpha);
    }
    void OnTeleported() override
    {
        Record("OnTeleported");
        QVObject::OnTeleported();
    }
    void Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum) override
    {
        Record("Collect");
        QVObject::Collect(ioCollector, inFrustum);
    }
    void Refresh(QVPhysicsWorld* inWorld) override
    {
        Record("Refresh");
        QVObject::Refresh(inWorld);
    }
    void ReleasePhysics(QVPhysicsWorld* inWorld) override
    {
        Record("ReleasePhysics");
        QVObject::ReleasePhysics(inWorld);
    }

private:
    void Record(const char* inCall)
    {
        if (mpJournal)
            mpJournal->push_back(GetName().GetStd() + "." + inCall);
    }

    QVCallJournal* mpJournal;
    bool* mpDestroyed;
};

// A node that sets a sphere of its own before merging its children's, as geometry does.
class QVSphereNode : public QVObject
{
public:
    explicit QVSphereNode(const QVBoundingSphere& inOwnSphere) : mOwnSphere(inOwnSphere) {}

    void UpdateBounds() override
    {
        mBounds = mOwnSphere;
        QVObject::UpdateBounds();
    }

private:
    QVBoundingSphere mOwnSphere;
};

// A worldspace entity as far as the node rules go: it starts a frame and keeps its subtree out
// of its parent's physics changes.
class QVWorldspaceNode : public QVObject
{
public:
    bool IsWorldspaceEntity() const override { return true; }
    void OnParentRefresh(QVPhysicsWorld*) override {}
    void OnParentReleasePhysics(QVPhysicsWorld*) override {}
};
