/*
 * Defines the vector's text, script and matrix operations out of line, so the header needs only
 * forward declarations of QVString and QVScriptVar.
 */
#include "runtime/containers/QVVectorT.h"

#include <cstdio>

#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

template <typename T>
QVString QVVectorT<T>::AsString() const
{
    char buffer[256];
    // Text past 255 characters is cut: three floats fit, very large doubles may not.
    std::snprintf(buffer, sizeof(buffer), "x: %f, y: %f, z: %f", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(z));
    return QVString(buffer);
}

template <typename T>
QVScriptVar QVVectorT<T>::ToWatch(const QVScriptVar& ioTable) const
{
    QVScriptVar table(ioTable);
    table.SetTableValue("x", static_cast<double>(x));
    table.SetTableValue("y", static_cast<double>(y));
    table.SetTableValue("z", static_cast<double>(z));
    return table;
}

template <typename T>
QVVectorT<T> QVVectorT<T>::TransformCoord(const QVMatrix& inMatrix) const
{
    // Narrowed to float first: a double x of 16777217 enters as 16777216.
    return QVVectorT(QVFloat3TransformCoord(ToFloat3(), inMatrix));
}

template <typename T>
QVVectorT<T> QVVectorT<T>::TransformNormal(const QVMatrix& inMatrix) const
{
    return QVVectorT(QVFloat3TransformNormal(ToFloat3(), inMatrix));
}

// Supplies the bodies behind the header's extern templates; another T needs its own line.
template class QVVectorT<float>;
template class QVVectorT<double>;
