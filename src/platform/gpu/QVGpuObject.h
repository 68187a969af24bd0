#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

// Base of every object of the GPU layer: intrusively counted, starting at 1 for the creator.
// AddRef and Release may be called from any thread; the last Release deletes the object, and
// its GL names are deleted at once on the GL thread or queued for it (see QVGpuDevice).
class QVGpuObject
{
public:
    QVGpuObject(const QVGpuObject&) = delete;
    QVGpuObject& operator=(const QVGpuObject&) = delete;

    uint32_t AddRef() { return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    // Returns the count that remains.
    uint32_t Release()
    {
        const uint32_t remaining = mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (remaining == 0)
            delete this;
        return remaining;
    }

protected:
    QVGpuObject() = default;
    virtual ~QVGpuObject() = default;

private:
    std::atomic<uint32_t> mRefCount{1};
};

// Holds one reference to a GPU object, as a COM smart pointer does: Attach takes over a
// reference, assignment from a plain pointer adds one.
template <typename T>
class QVGpuPtr
{
public:
    QVGpuPtr() = default;
    QVGpuPtr(T* inObject) : mpObject(inObject)
    {
        if (mpObject)
            mpObject->AddRef();
    }
    QVGpuPtr(const QVGpuPtr& inOther) : QVGpuPtr(inOther.mpObject) {}
    QVGpuPtr(QVGpuPtr&& inOther) noexcept : mpObject(std::exchange(inOther.mpObject, nullptr)) {}
    ~QVGpuPtr() { Reset(); }

    QVGpuPtr& operator=(T* inObject)
    {
        if (inObject)
            inObject->AddRef();
        Reset();
        mpObject = inObject;
        return *this;
    }
    QVGpuPtr& operator=(const QVGpuPtr& inOther) { return *this = inOther.mpObject; }
    QVGpuPtr& operator=(QVGpuPtr&& inOther) noexcept
    {
        if (this != &inOther)
        {
            Reset();
            mpObject = std::exchange(inOther.mpObject, nullptr);
        }
        return *this;
    }

    // Takes over a reference the caller already holds.
    void Attach(T* inObject)
    {
        Reset();
        mpObject = inObject;
    }
    // Hands the reference to the caller.
    T* Detach() { return std::exchange(mpObject, nullptr); }
    void Reset()
    {
        if (T* object = std::exchange(mpObject, nullptr))
            object->Release();
    }
    // Releases the object and returns the slot for an out parameter.
    T** ReleaseAndGetAddressOf()
    {
        Reset();
        return &mpObject;
    }

    T* Get() const { return mpObject; }
    // The slot itself, for calls that take an array of one (no reference changes hands).
    T* const* GetAddress() const { return &mpObject; }
    T* operator->() const { return mpObject; }
    explicit operator bool() const { return mpObject != nullptr; }
    bool operator==(const QVGpuPtr& inOther) const { return mpObject == inOther.mpObject; }

private:
    T* mpObject = nullptr;
};
