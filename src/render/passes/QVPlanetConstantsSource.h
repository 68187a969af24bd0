#pragma once

struct QVPlanetConstantsInputs;
class QVPlanetView;

// What the passes' planet block reads of a planet view: its definition and world position, its
// star's definition (its own for a star) and the star light's position, range and type. False
// when the view has no definition, no star light or (a planet) no star view: the pass then keeps
// its block as it was.
bool QVGetPlanetConstantsInputs(QVPlanetView* inPlanetView, QVPlanetConstantsInputs& outInputs);
