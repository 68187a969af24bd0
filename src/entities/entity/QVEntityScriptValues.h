#pragma once

#include "runtime/math/QVTransform.h"

class QVEntity;
class QVObject;
class QVScriptVar;

// Reads of script values whose classes the script bindings register (transforms and scene
// nodes). A value of another kind, or a class the script state has not registered, reads as
// absent; nothing is reported. Gameplay thread only.

// The transform a bound QVTransform holds, copied into outTransform; false when the value is
// not one.
bool QVScriptGetTransform(const QVScriptVar& inValue, QVTransform& outTransform);
// The node a bound QVObject (or a class derived from it) refers to; null when the value is not
// one.
QVObject* QVScriptGetObject(const QVScriptVar& inValue);
// table[inKey] = a copy of the transform, as a bound QVTransform; nothing when the state has
// no such class.
void QVScriptSetTransform(QVScriptVar& ioTable, const char* inKey, const QVTransform& inTransform);
// table[inKey] = the entity, as a bound QVEntity (the script does not own it); false when the
// state has no such class.
bool QVScriptSetEntity(const QVScriptVar& ioTable, const char* inKey, QVEntity* inEntity);
