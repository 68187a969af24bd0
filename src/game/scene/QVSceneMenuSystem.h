#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"

class QVScene;
class QVScriptVar;

// What a scene needs of the menu system of the game's screens: the menu-input step, the
// per-frame update, the menus made again after a script reload, and its script object. The
// menus install a factory that makes theirs for each started scene; until then a scene runs
// without one (no menu ever claims the input). Gameplay thread only.
class QVSceneMenuSystem : public QVRefObject
{
public:
    using Factory = QVSmartReference<QVSceneMenuSystem> (*)(QVScene& ioScene);

    // The menu-input step; true when an open menu claims the game's input.
    virtual bool UpdateInput() { return false; }
    // The per-frame update with the context's elapsed time in seconds.
    virtual void Update(float inElapsedSeconds) { (void)inElapsedSeconds; }
    // Every tile's menu made again (after the scripts were reloaded).
    virtual void RecreateMenus() {}
    // Stores the menu system's script object in the table under the key.
    virtual void Publish(const QVScriptVar& ioTable, const char* inKey) { (void)ioTable, (void)inKey; }

    // Installs the factory (null: scenes get no menu system). Main thread, before scenes start.
    static void SetFactory(Factory inFactory);
    // A menu system for the scene from the installed factory; none without one.
    static QVSmartReference<QVSceneMenuSystem> Create(QVScene& ioScene);
};
