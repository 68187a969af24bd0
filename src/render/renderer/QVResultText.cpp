#include "render/renderer/QVResultText.h"

#include <algorithm>
#include <cstring>

QVString QVGetResultText(QVResult inResult)
{
    // The reports' text buffer holds 256 characters with the terminator.
    constexpr size_t kMaxLength = 255;
    const char* text = QVGetDXErrorText(inResult);
    return QVString(text, std::min(std::strlen(text), kMaxLength));
}
