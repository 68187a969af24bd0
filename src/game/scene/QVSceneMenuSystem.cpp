#include "game/scene/QVSceneMenuSystem.h"

namespace
{
// Installed at start on the main thread; read on the gameplay (main) thread.
QVSceneMenuSystem::Factory sFactory = nullptr;
} // namespace

void QVSceneMenuSystem::SetFactory(Factory inFactory)
{
    sFactory = inFactory;
}

QVSmartReference<QVSceneMenuSystem> QVSceneMenuSystem::Create(QVScene& ioScene)
{
    return sFactory ? sFactory(ioScene) : QVSmartReference<QVSceneMenuSystem>();
}
