/*
 * Asks for the shader files modified since the newest time seen, then moves that time forward,
 * never back, for the next check.
 */
#include "render/shaders/QVShaderFolderWatch.h"

#include "runtime/QVArray.h"
#include "runtime/QVContext.h"
#include "runtime/QVDirectoryKeys.h"
#include "shell/QVFileSystem.h"

bool QVShaderFolderWatch::Check()
{
    QVArray<QVString> changed;
    const int64_t newest = QVGetFilesModifiedSince(QVContext::GetDirectoryName(QV_DIR_SHADERS), changed, mNewestTime);
    if (newest > mNewestTime)
        mNewestTime = newest;
    return !changed.IsEmpty();
}
