#include "runtime/text/QVCompareString.h"

#include <cstring>

int QVCompareString(const char* inA, const char* inB)
{
    const int order = std::strcmp(inA ? inA : "", inB ? inB : "");
    return order > 0 ? 1 : (order < 0 ? -1 : 0);
}

int QVCompareString(const QVString& inA, const QVString& inB)
{
    // Compared by view so that texts holding zero bytes still order by all their bytes.
    const int order = inA.GetView().compare(inB.GetView());
    return order > 0 ? 1 : (order < 0 ? -1 : 0);
}
