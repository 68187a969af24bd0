#include "entities/components/equipment/QVPlayerEnergy.h"

#include "entities/components/QVComponentLookup.h"

// Placeholder bodies: the energy's behaviour is being written.

void QVPlayerEnergy::Update(QVEntity&, float) {}
bool QVPlayerEnergy::Pay(float, float) { return false; }

bool QVConsumePlayerEnergy(const QVEntity& inEntity, float inAmount)
{
    QVPlayerEnergy* energy = QVFindComponent<QVPlayerEnergy>(inEntity);
    return energy ? energy->Pay(inAmount, 1.0f) : true;
}
