#include "entities/components/QVComponentRegistrar.h"

namespace
{
template <typename Map>
void Prepare(Map& ioMap)
{
    ioMap.max_load_factor(1.0f);
}
} // namespace

QVComponentRegistrar::QVComponentRegistrar()
{
    Prepare(mCreate);
    Prepare(mRemove);
    Prepare(mEncode);
    Prepare(mDecode);
}

void QVComponentRegistrar::Register(QVEnum inName, Operation inCreate, Operation inRemove)
{
    mCreate[inName] = std::move(inCreate);
    mRemove[inName] = std::move(inRemove);
}

void QVComponentRegistrar::RegisterCodec(QVEnum inName, EncodeOperation inEncode, DecodeOperation inDecode)
{
    mEncode[inName] = std::move(inEncode);
    mDecode[inName] = std::move(inDecode);
}

bool QVComponentRegistrar::IsRegistered(QVEnum inName) const
{
    return mCreate.count(inName) != 0;
}

bool QVComponentRegistrar::Create(QVEnum inName, QVEntity& ioEntity) const
{
    const auto found = mCreate.find(inName);
    if (found == mCreate.end() || !found->second)
        return false;
    found->second(ioEntity);
    return true;
}

bool QVComponentRegistrar::Remove(QVEnum inName, QVEntity& ioEntity) const
{
    const auto found = mRemove.find(inName);
    if (found == mRemove.end() || !found->second)
        return false;
    found->second(ioEntity);
    return true;
}

bool QVComponentRegistrar::Encode(QVEnum inName, QVEntity& ioEntity, QVTable& ioTable) const
{
    const auto found = mEncode.find(inName);
    if (found == mEncode.end() || !found->second)
        return false;
    found->second(ioEntity, ioTable);
    return true;
}

bool QVComponentRegistrar::Decode(QVEnum inName, QVEntity& ioEntity, const QVTable& inTable) const
{
    const auto found = mDecode.find(inName);
    if (found == mDecode.end() || !found->second)
        return false;
    found->second(ioEntity, inTable);
    return true;
}
