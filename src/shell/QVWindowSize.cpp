/*
 * Reads the window size from the options, places the window on the screen and passes the window
 * options on to another context. Each size option is first sorted into a class, and the pair of
 * classes then decides between the asked size, a silent default and a reported default. Placement
 * is plain arithmetic on the sizes it is given, while the default size needs the screen's size
 * from the window layer.
 */
#include "shell/QVWindowSize.h"

#include "runtime/context/QVContext.h"
#include "runtime/context/QVContextMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScriptFreeVar.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptVar.h"
#include "shell/QVSystem_Windows.h"

#include <algorithm>
#include <cmath>

namespace
{
enum class QVSizeValue
{
    QV_ABSENT,
    QV_ZERO,
    QV_VALID,
    QV_INVALID,
};

// Zero is tested before the conversion to int, so a number that counts as nonzero here but does
// not convert to a positive int is invalid, not a default. outSize means a usable size only with
// QV_VALID.
QVSizeValue ClassifySize(const QVScriptVar& inValue, int32_t& outSize)
{
    outSize = 0;
    if (inValue.IsEmpty() || inValue.IsNil())
        return QVSizeValue::QV_ABSENT;
    if (!inValue.IsNumber())
        return QVSizeValue::QV_INVALID;
    const double value = inValue.AsDouble(0.0);
    if (!std::isfinite(value))
        return QVSizeValue::QV_INVALID;
    if (value == 0.0)
        return QVSizeValue::QV_ZERO;
    outSize = inValue.AsInt(0);
    return outSize > 0 ? QVSizeValue::QV_VALID : QVSizeValue::QV_INVALID;
}
} // namespace

QVWindowPosition QVPlaceWindow(const QVWindowSize& inSize, const QVWindowSize& inScreen)
{
    // On a screen 1920 wide, a width of 1600 stays at min(150, 320) = 150, 1850 moves to 70, and
    // 2000 gives -80, which the outer max raises to 0.
    const auto place = [](int32_t inPreferred, int32_t inLength, int32_t inScreenLength) {
        return std::max(0, std::min(inPreferred, inScreenLength - inLength));
    };
    return QVWindowPosition{place(150, inSize.mWidth, inScreen.mWidth), place(75, inSize.mHeight, inScreen.mHeight)};
}

QVWindowSize QVReadWindowSizeOptions(const QVContext& inOptions)
{
    const QVScriptVar widthValue = inOptions.GetOption("ResolutionWidth");
    const QVScriptVar heightValue = inOptions.GetOption("ResolutionHeight");
    QVWindowSize size;
    const QVSizeValue width = ClassifySize(widthValue, size.mWidth);
    const QVSizeValue height = ClassifySize(heightValue, size.mHeight);
    // One valid value is not enough: 1280 beside 0 falls through, and the 1280 already stored in
    // size is dropped.
    if (width == QVSizeValue::QV_VALID && height == QVSizeValue::QV_VALID)
        return size;

    const QVVector screen = QVGetScreenSize();
    const QVWindowSize fallback{static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)};
    const auto isDefault = [](QVSizeValue inValue) {
        return inValue == QVSizeValue::QV_ABSENT || inValue == QVSizeValue::QV_ZERO;
    };
    // Absent beside 0 still counts as a default and stays silent; every other pair that gets here
    // is reported with both values.
    if (!(isDefault(width) && isDefault(height)))
    {
        const auto describe = [](const QVScriptVar& inValue) {
            if (inValue.IsEmpty() || inValue.IsNil())
                return QVString("absent");
            if (inValue.IsNumber())
                return inValue.ToString();
            if (inValue.IsString())
                return "\"" + inValue.ToString() + "\"";
            if (inValue.IsBool())
                return QVString(inValue.AsBool(false) ? "true" : "false");
            return QVString("a value of type ") + inValue.GetTypeName();
        };
        QV_REPORT_ERROR(QVString("Options ResolutionWidth (") + describe(widthValue) + ") and ResolutionHeight (" +
                        describe(heightValue) + ") are not a window size; the default size " + fallback.mWidth +
                        " x " + fallback.mHeight + " is used");
    }
    return fallback;
}

void QVPostWindowOptions(const QVContext& inFrom, QVContext& ioTarget)
{
    for (const char* name : {"Fullscreen", "BorderlessWindow", "ResolutionWidth", "ResolutionHeight"})
    {
        const QVScriptVar value = inFrom.GetOption(name);
        // Absent options keep their defaults there too; tables and functions do not travel.
        if (!value.IsNumber() && !value.IsString() && !value.IsBool())
            continue;
        QVMessage* message = QVMessage::Acquire(QV_MSG_UPDATE_OPTION);
        message->AddArgument(QVScriptFreeVar(name, value));
        ioTarget.PostMessage(message);
    }
}
