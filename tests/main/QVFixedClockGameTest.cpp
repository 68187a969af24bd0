/*
 * Runs the base fixture's setup, then sets window and clock.
 */
#include "main/QVFixedClockGameTest.h"

#include "platform/os/QVOSClock.h"

void QVFixedClockGameTest::SetUp()
{
    QVRealGameFixture::SetUp();
    UseSmallWindow(160, 90);
    UseTestClock(QVOSGetPerformanceFrequency() / 60);
}
