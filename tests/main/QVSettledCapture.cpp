/*
 * Takes pictures through a small state machine that Run moves on a pass at a time: pause, wait for
 * a settled picture, press the key, pick up the file, resume. The caller repeats Run with the same
 * name until it returns true. The pictures gather in mShots, which CompareWithReferences checks
 * afterwards.
 */
#include "main/QVSettledCapture.h"

#include "game/QVGameplayContext.h"
#include "main/QVRealGameFixture.h"
#include "platform/window/QVOSWindow.h"
#include "platform/window/QVOSWindowMessages.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The Print Screen key let go: the window layer asks the render side for a screenshot.
void PressPrintScreen()
{
    QVOSMessage message;
    message.message = QV_WM_KEYUP;
    message.wParam = QV_VK_SNAPSHOT;
    QVOSWindow::PostMessage(message);
}

// Screenshot mode on, as F2 switches it, from the first picture on: the pictures show the world
// without the HUD's crosshair, texts and markers (hidden at once, also while paused) and its
// plates (gone with the next unpaused frame), which tests of their own check.
void HideTheHUD()
{
    // Runs at the start of every capture, so the script switches the mode only when it is off.
    if (QVScript* script = Gameplay().GetScript())
        script->RunString("if gGame.SetScreenshotMode and not gGame:GetScreenshotMode() then gGame:SetScreenshotMode(true) end");
}
} // namespace

QVSettledCapture::QVSettledCapture(std::filesystem::path inFolder, std::string& ioTrace, int inSettledPasses,
                                   int inWaitDeadline)
    : mFolder(std::move(inFolder)), mTrace(ioTrace), mSettledPasses(inSettledPasses), mWaitDeadline(inWaitDeadline)
{
}

bool QVSettledCapture::Run(int inPass, const std::string& inName)
{
    // 0 means that no capture is under way, so pass numbers must start above 0.
    if (!mSettleStart)
    {
        Gameplay().SetPaused(true);
        HideTheHUD();
        mSettleStart = inPass;
        mSettledSince = 0;
        mCaptureAsked = false;
        return false;
    }
    if (mCaptureAsked)
    {
        // The deadline counts from the pause, not from the key press. The file is looked for
        // first, so one that is there at the last pass still counts.
        if (!TakeNewScreenshot() && inPass < mSettleStart + mWaitDeadline)
            return false;
        mTrace += "pass " + std::to_string(inPass) + ": " + inName + " taken\n";
        Gameplay().SetPaused(false);
        mSettleStart = 0;
        return true;
    }
    std::string now;
    // Past the deadline an unsettled picture falls through to the count below. Started at pass 100
    // with a deadline of 300 and 10 settled passes, a picture that never settles has its key
    // pressed at pass 410.
    if (!IsPictureSettled(now) && inPass < mSettleStart + mWaitDeadline)
    {
        // Only a changed state is written, which keeps a long wait from filling the trace.
        if (now != mPending)
            mTrace += "pass " + std::to_string(inPass) + ": " + now + "\n";
        mPending = now;
        mSettledSince = 0;
        return false;
    }
    if (!mSettledSince)
        mSettledSince = inPass;
    if (inPass - mSettledSince < mSettledPasses)
        return false;
    if (inName.empty())
    {
        Gameplay().SetPaused(false);
        mSettleStart = 0;
        return true;
    }
    // The file name does not carry the picture's name, so it is kept here until the file is read.
    mAsked = inName;
    PressPrintScreen();
    mCaptureAsked = true;
    return false;
}

bool QVSettledCapture::TakeNewScreenshot()
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Screenshot-", 0) == 0 && entry.path().extension() == ".bmp" && !mSeenFiles.count(name))
            found.push_back(entry.path());
    }
    if (found.empty())
        return false;
    QVTestImage image = QVLoadTestImage(found.front());
    // An image that cannot be read yet leaves its file unmarked, so the next pass tries it again.
    if (image.IsEmpty())
        return false;
    for (const std::filesystem::path& file : found)
        mSeenFiles.insert(file.filename().string());
    mShots.emplace_back(mAsked, std::move(image));
    return true;
}

QVTestImage QVSettledCapture::GetShot(const std::string& inName) const
{
    for (const auto& [name, image] : mShots)
        if (name == inName)
            return image;
    return QVTestImage();
}

void QVSettledCapture::CompareWithReferences(int inWidth, int inHeight, bool inWritesReferences,
                                             const std::set<std::string>& inCheckedByTheTest) const
{
    const bool updating = std::getenv("QV_UPDATE_REFERENCE_IMAGES") != nullptr;
    for (const auto& [name, image] : mShots)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(image.mWidth, inWidth);
        EXPECT_EQ(image.mHeight, inHeight);
        // The size checks above still hold for these pictures.
        if (inCheckedByTheTest.count(name))
            continue;
        if (updating && !inWritesReferences)
        {
            // The variable is taken away for this one call, so that it compares instead of
            // writing, and then put back for later comparisons.
            unsetenv("QV_UPDATE_REFERENCE_IMAGES");
            QVCompareWithReferenceImage(name, image);
            setenv("QV_UPDATE_REFERENCE_IMAGES", "1", 1);
            continue;
        }
        QVCompareWithReferenceImage(name, image);
    }
}
