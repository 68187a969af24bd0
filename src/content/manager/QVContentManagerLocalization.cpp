// The localization of the content manager.
#include "content/manager/QVContentManager.h"

void QVContentManager::LoadLocalization(const QVString& inPath)
{
    mLocalization.Load(ResolveModPath(inPath));
}
