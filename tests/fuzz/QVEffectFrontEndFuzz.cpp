// Any text through the effect-file front end: it either fails with a reason and a line inside
// the text, or returns the text blanked in place (same size, every line break where it was).

#include "platform/shader/QVEffectFrontEnd.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    const std::string_view source(reinterpret_cast<const char*>(inData), inSize);
    QVEffectSource result;
    const bool ok = QVEffectFrontEnd::Process(source, result);
    const int32_t lines = static_cast<int32_t>(std::count(source.begin(), source.end(), '\n')) + 1;
    if (!ok && (result.mError.empty() || result.mErrorLine < 1 || result.mErrorLine > lines))
        std::abort();
    if (ok)
    {
        if (result.mHlsl.size() != source.size())
            std::abort();
        for (size_t i = 0; i < source.size(); ++i)
        {
            if ((source[i] == '\n') != (result.mHlsl[i] == '\n'))
                std::abort();
        }
    }
    return 0;
}
