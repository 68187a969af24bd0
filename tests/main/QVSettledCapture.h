#pragma once

// Screenshots of the real game that do not depend on timing, for the play-through tests: the game
// is paused, the test waits until everything the picture depends on is done (IsPictureSettled)
// for some passes in a row, and the Print Screen key takes the picture; the new screenshot file
// is read back a later pass, and the game runs again.

#include "common/QVReferenceImage.h"

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QVSettledCapture
{
public:
    // inFolder: the game's working folder, where its screenshots are written; inTrace gathers
    // what each wait saw, for a failed check's message.
    QVSettledCapture(std::filesystem::path inFolder, std::string& ioTrace, int inSettledPasses, int inWaitDeadline);

    // Pauses the game and waits until the picture is settled, then takes the named screenshot
    // (none without a name) and lets the game run again; true at the pass it is done. A wait past
    // the deadline goes on as if settled, so that the comparison shows what was there.
    bool Run(int inPass, const std::string& inName);

    // The pictures taken, by name, in order.
    const std::vector<std::pair<std::string, QVTestImage>>& GetShots() const { return mShots; }
    // Checks that every picture is inWidth x inHeight and compares it with its reference image
    // (QVCompareWithReferenceImage, under the picture's name). A run that does not write the
    // references (inWritesReferences false: they are written from another run of the test)
    // compares its pictures even under QV_UPDATE_REFERENCE_IMAGES.
    // Pictures named in inCheckedByTheTest have no reference: the test checks them itself.
    void CompareWithReferences(int inWidth, int inHeight, bool inWritesReferences,
                               const std::set<std::string>& inCheckedByTheTest = {}) const;
    // The shot of the name (an empty image when none was taken).
    QVTestImage GetShot(const std::string& inName) const;

private:
    // Reads the newest screenshot file not seen before; true once there is one.
    bool TakeNewScreenshot();

    std::filesystem::path mFolder;
    std::string& mTrace;
    const int mSettledPasses;
    const int mWaitDeadline;
    int mSettleStart = 0;
    int mSettledSince = 0;
    bool mCaptureAsked = false;
    std::string mPending;
    std::string mAsked;
    std::set<std::string> mSeenFiles;
    std::vector<std::pair<std::string, QVTestImage>> mShots;
};
