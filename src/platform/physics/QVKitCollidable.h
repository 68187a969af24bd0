#pragma once

#include <cstdint>

enum class QVKitCollidableKind : uint8_t
{
    Body,
    ShapePhantom,
};

// What hits and events hand back: anything that sits in a world's broadphase.
class QVKitCollidable
{
public:
    QVKitCollidable(const QVKitCollidable&) = delete;
    QVKitCollidable& operator=(const QVKitCollidable&) = delete;

    // The engine object this kit object belongs to (the physics object); null when none.
    void SetUserObject(void* inObject) { mpUserObject = inObject; }
    void* GetUserObject() const { return mpUserObject; }
    QVKitCollidableKind GetKind() const { return mKind; }
    // Layer (bits 0-4) | system group << 16.
    uint32_t GetFilterInfo() const { return mFilterInfo; }

protected:
    explicit QVKitCollidable(QVKitCollidableKind inKind) : mKind(inKind) {}
    ~QVKitCollidable() = default;

    void* mpUserObject = nullptr;
    uint32_t mFilterInfo = 0;
    QVKitCollidableKind mKind;
};
