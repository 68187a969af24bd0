#pragma once

#include "entities/creation/QVCreationInfo.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVPooledRefObject.h"

// A list of creation infos handed over in one piece (the interior generator gives one to the
// gameplay side for the children an interior is to create). Pooled like QVCreationInfo; a
// buffer back in the pool holds an empty list of capacity 1.
class QVCreationBuffer : public QVPooledRefObject<QVCreationBuffer>
{
public:
    static constexpr int32_t QV_POOL_CAPACITY = 8;

    QVArray<QVCreationInfo> mInfos;

    QVCreationBuffer() { mInfos.SetCapacity(1); }

    void ResetForPool()
    {
        mInfos.Clear();
        mInfos.SetCapacity(1);
    }
};
