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
    // A rasteriser that bins the draws into screen tiles (the software GPU) runs a timestamp
    // in every tile, in the middle of the work around it: each of its threads stamps the time
    // its last tile reached the marker, so the work after a marker was largely counted before
    // it. Alone between two flushes, the marker stamps the moment everything before it was
    // drawn and nothing after it had begun. (A flush only hands the work on; it never waits.)
    glFlush();
    glQueryCounter(mQuery, GL_TIMESTAMP);
    glFlush();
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
