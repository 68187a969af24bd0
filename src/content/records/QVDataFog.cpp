/*
 * Copies a fog setting between its fields and a table, using the same six keys both ways; reading
 * offers each field's current value as the default, so a partial table changes only what it names.
 */
#include "content/records/QVDataFog.h"

#include "runtime/containers/QVTable.h"

void QVDataFog::Load(const QVTable* inTable)
{
    if (!inTable)
        return;
    mName = inTable->GetEnum("Name", mName);
    mRed = inTable->GetFloat("Red", mRed);
    mGreen = inTable->GetFloat("Green", mGreen);
    mBlue = inTable->GetFloat("Blue", mBlue);
    mSlope = inTable->GetFloat("Slope", mSlope);
    mDensity = inTable->GetFloat("Density", mDensity);
}

void QVDataFog::Save(QVTable& ioTable) const
{
    ioTable.SetEnum("Name", mName);
    ioTable.SetFloat("Red", mRed);
    ioTable.SetFloat("Green", mGreen);
    ioTable.SetFloat("Blue", mBlue);
    ioTable.SetFloat("Slope", mSlope);
    ioTable.SetFloat("Density", mDensity);
}
