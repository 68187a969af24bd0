#include "platform/gpu/QVGpuQuery.h"

#include "platform/gpu/QVGpuCore.h"
#include "platform/gpu/QVGpuFaults.h"

#include <cstring>

QVGpuQuery::~QVGpuQuery()
{
    QVGpuCore::DeleteName(QVGpuCore::NameKind::QV_QUERY, mQuery);
}

void QVGpuQuery::End()
{
    mEnded = true;
    if (mDesc.Query != QV_QUERY_TIMESTAMP)
        return;
    if (mQuery == 0)
        glCreateQueries(GL_TIMESTAMP, 1, &mQuery);
    glQueryCounter(mQuery, GL_TIMESTAMP);
}

QVResult QVGpuQuery::GetData(void* outData, uint32_t inSize)
{
    if (!mEnded || QVGpuFaults::IsQueriesNotReady())
        return QV_S_FALSE;
    if (mDesc.Query == QV_QUERY_TIMESTAMP_DISJOINT)
    {
        if (outData && inSize >= sizeof(QVGpuQueryDataTimestampDisjoint))
        {
            const QVGpuQueryDataTimestampDisjoint data{1000000000u, QVGpuFaults::IsDisjoint()};
            std::memcpy(outData, &data, sizeof(data));
        }
        return QV_S_OK;
    }
    GLuint available = GL_FALSE;
    glGetQueryObjectuiv(mQuery, GL_QUERY_RESULT_AVAILABLE, &available);
    if (available != GL_TRUE)
        return QV_S_FALSE;
    GLuint64 nanoseconds = 0;
    glGetQueryObjectui64v(mQuery, GL_QUERY_RESULT, &nanoseconds);
    if (outData && inSize >= sizeof(uint64_t))
    {
        const uint64_t value = nanoseconds;
        std::memcpy(outData, &value, sizeof(value));
    }
    return QV_S_OK;
}
