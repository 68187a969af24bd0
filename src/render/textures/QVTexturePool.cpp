/*
 * Keeps unreferenced textures in one list per size key and hands them out again, all under a
 * single lock. ReturnTexture appends to a list, TakeTexture removes from its front and
 * TakeLastTexture from its back. A list that runs empty stays in the map until Clear, so its key
 * is still reported by GetSizeKeys.
 */
#include "render/textures/QVTexturePool.h"

#include <algorithm>

QVTexturePool::~QVTexturePool()
{
    Clear();
}

void QVTexturePool::Clear()
{
    // The textures are deleted outside the lock: a texture's destructor may release objects
    // that come back to a pool.
    std::unordered_map<int32_t, QVArray<QVRefObject*>> textures;
    {
        QVScopedLock lock(mLock);
        // After the swap the member map is empty, so a texture returned during the deletion goes
        // into the new map, which the loop below does not touch.
        textures.swap(mTextures);
    }
    for (auto& [key, list] : textures)
    {
        for (int32_t i = list.GetCount() - 1; i >= 0; --i)
            delete list[i];
        list.Reset();
    }
}

void QVTexturePool::ReturnTexture(int32_t inSizeKey, QVRefObject* inTexture)
{
    if (!inTexture)
        return;
    QVScopedLock lock(mLock);
    auto found = mTextures.find(inSizeKey);
    if (found == mTextures.end())
        found = mTextures.emplace(inSizeKey, QVArray<QVRefObject*>(1)).first;
    found->second.Add(inTexture);
}

QVRefObject* QVTexturePool::TakeTexture(int32_t inSizeKey)
{
    QVScopedLock lock(mLock);
    const auto found = mTextures.find(inSizeKey);
    if (found == mTextures.end() || found->second.IsEmpty())
        return nullptr;
    // With A, B and C returned in that order, this takes A, where TakeLastTexture would take C.
    QVRefObject* texture = found->second[0];
    found->second.RemoveAt(0);
    return texture;
}

QVRefObject* QVTexturePool::TakeLastTexture(int32_t inSizeKey)
{
    QVScopedLock lock(mLock);
    const auto found = mTextures.find(inSizeKey);
    if (found == mTextures.end() || found->second.IsEmpty())
        return nullptr;
    return found->second.Pop();
}

int32_t QVTexturePool::GetCount(int32_t inSizeKey) const
{
    QVScopedLock lock(mLock);
    const auto found = mTextures.find(inSizeKey);
    return found == mTextures.end() ? 0 : found->second.GetCount();
}

QVArray<int32_t> QVTexturePool::GetSizeKeys() const
{
    QVArray<int32_t> keys(4);
    {
        QVScopedLock lock(mLock);
        for (const auto& [key, list] : mTextures)
            keys.Add(key);
    }
    // The map iterates in no defined order, hence the sort; it works on the local copy, so the
    // lock is already released.
    std::sort(keys.begin(), keys.end());
    return keys;
}
