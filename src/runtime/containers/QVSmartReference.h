#pragma once

#include <cstddef>
#include <functional>
#include <utility>

// An owning pointer to a QVRefObject: adds a reference when it takes an object and releases
// it when it lets go. Empty references are null and release nothing.
template <typename T>
class QVSmartReference
{
public:
    QVSmartReference() = default;
    QVSmartReference(std::nullptr_t) {}

    QVSmartReference(T* inObject) : mpObject(inObject)
    {
        if (mpObject)
            mpObject->AddRef();
    }

    QVSmartReference(const QVSmartReference& inOther) : QVSmartReference(inOther.mpObject) {}

    template <typename U>
    QVSmartReference(const QVSmartReference<U>& inOther) : QVSmartReference(inOther.Get()) {}

    QVSmartReference(QVSmartReference&& ioOther) noexcept : mpObject(ioOther.mpObject)
    {
        ioOther.mpObject = nullptr;
    }

    ~QVSmartReference()
    {
        if (mpObject)
            mpObject->Release();
    }

    QVSmartReference& operator=(const QVSmartReference& inOther) { return Assign(inOther.mpObject); }
    QVSmartReference& operator=(T* inObject) { return Assign(inObject); }

    QVSmartReference& operator=(QVSmartReference&& ioOther) noexcept
    {
        if (this != &ioOther)
        {
            T* old = mpObject;
            mpObject = ioOther.mpObject;
            ioOther.mpObject = nullptr;
            if (old)
                old->Release();
        }
        return *this;
    }

    T* Get() const { return mpObject; }
    T* operator->() const { return mpObject; }
    T& operator*() const { return *mpObject; }
    explicit operator bool() const { return mpObject != nullptr; }
    bool IsNull() const { return mpObject == nullptr; }

    // Drops the held object, if any.
    void Reset() { Assign(nullptr); }

    friend bool operator==(const QVSmartReference& a, const QVSmartReference& b) { return a.mpObject == b.mpObject; }
    friend bool operator==(const QVSmartReference& a, const T* b) { return a.mpObject == b; }
    friend bool operator==(const QVSmartReference& a, std::nullptr_t) { return a.mpObject == nullptr; }

private:
    QVSmartReference& Assign(T* inObject)
    {
        if (inObject == mpObject)
            return *this;
        // Reference the new object before releasing the old one: the old object may be the
        // only thing keeping the new one alive (a parent holding its child).
        T* old = mpObject;
        mpObject = inObject;
        if (mpObject)
            mpObject->AddRef();
        if (old)
            old->Release();
        return *this;
    }

    T* mpObject = nullptr;
};

template <typename T>
struct std::hash<QVSmartReference<T>>
{
    size_t operator()(const QVSmartReference<T>& inRef) const noexcept { return std::hash<T*>()(inRef.Get()); }
};
