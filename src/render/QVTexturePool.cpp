/*
 * Parks idle textures as raw pointers in one list per size key: a return appends to the list, a
 * take removes its front entry, and the destructor deletes what is left.
 */
#include "render/QVTexturePool.h"

QVTexturePool::~QVTexturePool()
{
    QVScopedLock lock(mLock);
    for (auto& [key, textures] : mTextures)
    {
        for (int32_t i = textures.GetCount() - 1; i >= 0; --i)
            delete textures[i];
        textures.Reset();
    }
    mTextures.clear();
}

void QVTexturePool::ReturnTexture(int32_t inSizeKey, QVTexture* inTexture)
{
    // Null adds no entry, not even an empty list.
    if (!inTexture)
        return;
    QVScopedLock lock(mLock);
    auto found = mTextures.find(inSizeKey);
    if (found == mTextures.end())
        found = mTextures.emplace(inSizeKey, QVArray<QVTexture*>(1)).first;
    found->second.Add(inTexture);
}

QVTexture* QVTexturePool::TakeTexture(int32_t inSizeKey)
{
    QVScopedLock lock(mLock);
    const auto found = mTextures.find(inSizeKey);
    // Taking the last texture leaves its key with an empty list, so finding the key is not enough.
    if (found == mTextures.end() || found->second.IsEmpty())
        return nullptr;
    QVTexture* texture = found->second[0];
    found->second.RemoveAt(0);
    return texture;
}

int32_t QVTexturePool::GetCount(int32_t inSizeKey) const
{
    QVScopedLock lock(mLock);
    const auto found = mTextures.find(inSizeKey);
    return found == mTextures.end() ? 0 : found->second.GetCount();
}
