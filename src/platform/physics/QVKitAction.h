#pragma once

class QVKitBody;

// What a world hands to its actions each step.
struct QVKitStepInfo
{
    float mDeltaTime = 0.0f;
    float mInvDeltaTime = 0.0f;
};

// A per-step action on one body, run before the step integrates (in the order added) while
// the body is awake and in the world. Owned by the world once added; removed with its body.
class QVKitAction
{
public:
    explicit QVKitAction(QVKitBody* inBody) : mpBody(inBody) {}
    virtual ~QVKitAction() = default;
    QVKitAction(const QVKitAction&) = delete;
    QVKitAction& operator=(const QVKitAction&) = delete;

    virtual void Apply(const QVKitStepInfo& inStepInfo) = 0;
    QVKitBody* GetBody() const { return mpBody; }

private:
    QVKitBody* mpBody;
};
