/*
 * Gathers the planet, star and star light values for a planet constant block, delivering either
 * all of them or none.
 */
#include "render/passes/QVPlanetConstantsSource.h"

#include "content/planets/QVPlanetDef.h"
#include "render/lights/QVLight.h"
#include "render/passes/QVRenderPass.h"
#include "render/views/planet/QVPlanetView.h"

bool QVGetPlanetConstantsInputs(QVPlanetView* inPlanetView, QVPlanetConstantsInputs& outInputs)
{
    if (!inPlanetView || !inPlanetView->GetPlanetDef())
        return false;
    const QVPlanetDef* def = inPlanetView->GetPlanetDef();
    // A star serves as its own star view, so its star view is not asked for.
    const QVPlanetView* starView = def->IsStar() ? inPlanetView : inPlanetView->GetStarView();
    const QVLight* light = inPlanetView->GetStarLight();
    if (!starView || !light || !starView->GetPlanetDef())
        return false;
    // Writing starts after the last check, so a false return leaves outInputs untouched.
    outInputs.mpDef = def;
    outInputs.mpStarDef = starView->GetPlanetDef();
    outInputs.mPlanetPosition = inPlanetView->GetWorldTranslate();
    outInputs.mStarLightPosition = light->GetWorldTranslate();
    outInputs.mStarLightRange = light->GetRange();
    outInputs.mStarLightType = light->GetType();
    return true;
}
