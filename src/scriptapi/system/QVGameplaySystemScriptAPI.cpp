#include "scriptapi/core/QVScriptAPIParts.h"

#include "content/manager/QVContentManager.h"
#include "game/QVGameplayContext.h"
#include "game/QVGameplayMessages.h"
#include "game/services/QVGameSubsystems.h"
#include "menus/QVMenusInterface.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScriptConverters.h"
#include "scriptapi/core/QVScriptInstances.h"

#include <luabind/luabind.hpp>

// The gameplay context's global functions and its System namespace. The namespace's functions
// live in one file per theme (scenes and actors; game flow and time; options and content;
// files and the operating system), chained here in that order.
//
// The component getters between RegenerateTerrain and QVGetTextRenderSize (inventory,
// equipment, statistics, energy, item holding, laser weapon) come with the components.

namespace
{
// The generation context builds the terrain again from its next frame.
void RegenerateTerrain()
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    if (QVContext* generation = gameplay ? gameplay->GetGenerationContext() : nullptr)
        generation->PostMessage(QVMessage::Acquire(QV_MSG_RECREATE_TERRAIN));
}

// (0, 0, 0) for a font the content manager does not know; the menus measure the others.
QVVector GetTextRenderSize(const char* inText, const char* inFont)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    const QVEnum font(inFont ? inFont : "");
    if (!gameplay || !QVContentManager::Get().GetFont(font))
        return QVVector();
    return gameplay->GetSubsystems().GetMenus().GetTextRenderSize(QVString(inText), font);
}
} // namespace

luabind::scope QVBindGameplayGlobals()
{
    return (luabind::def("RegenerateTerrain", &RegenerateTerrain), QVBindComponentGlobals(),
            luabind::def("QVGetTextRenderSize", &GetTextRenderSize));
}

luabind::scope QVBindGameplaySystem()
{
    return luabind::namespace_("System")[(QVBindSystemScenes(), QVBindSystemFlow(), QVBindSystemContent(),
                                           QVBindSystemFiles())];
}
