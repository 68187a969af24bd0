#pragma once

#include "platform/physics/QVKitContactListener.h"

// Makes terrain triangles one-sided: attached to the kit body of every terrain patch, it
// disables each new contact point that lies against the underside of a terrain triangle, so a
// body coming from below passes through while one from above rests on the surface. One
// process-wide instance, made on first use (the first terrain build, on the generation thread)
// and kept; called during a world's step on the thread that steps it. No state.
class QVTerrainContactPointListener : public QVKitContactListener
{
public:
    static QVTerrainContactPointListener& Get();
    void OnContactPoint(QVKitContactEvent& ioEvent) override;
};
