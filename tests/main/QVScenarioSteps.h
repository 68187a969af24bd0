#pragma once

// Steps that the real-game scenarios of the player's character share. The test finds the
// character anew at every pass before it runs its scenario, into the pointer the steps read.

#include "main/QVGameScenario.h"

#include <functional>

class QVEntity;
class QVVehicleActor;

// Done once the character is the scene's player-controlled actor.
QVGameScenario::Work QVPlayerIs(QVEntity* const& inCharacter);
// Done once the character stands on the planet (its controller in the planet's physics world, at
// full simulation) and the step has run inPasses passes at least; with inLoadingWaitOver, once the
// game's loading wait is over too (the game then goes on, and keys act). inThen runs at that pass.
QVGameScenario::Work QVStandsOnThePlanet(QVEntity* const& inCharacter, int inPasses, bool inLoadingWaitOver,
                                         std::function<void()> inThen);
// Done once the game's loading wait is over and the character has stood on the planet (its
// controller in the planet's physics world, at full simulation) for inPasses passes in a row;
// inThen runs at that pass.
QVGameScenario::Work QVStandsStill(QVEntity* const& inCharacter, int inPasses, std::function<void()> inThen);
// Done once the ship's height above the terrain has changed by less than 2 mm a pass for
// inStillPasses passes in a row, or at the step's pass inGiveUp; inThen runs at that pass with the
// height and whether the ship came to rest.
QVGameScenario::Work QVComesToRest(QVVehicleActor* const& inShip, int inStillPasses, int inGiveUp,
                                   std::function<void(double, bool)> inThen);
