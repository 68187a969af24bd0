#pragma once

#include "interiors/map/QVInteriorMap.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/text/QVString.h"

class QVContentManager;
class QVStream;

// Interior map files ".qvi". The text form is an object file: "QVG", the version line (the
// stream's data version), "START OBJECT", the save tag "INTERIOR", then the map's own lines;
// any other file is the map's table form encoded as QVON bytes.

// The map of a text object record (after "QVG" and the version): "START OBJECT" and the tag
// "INTERIOR" give a new map; any other tag is reported and gives none.
QVSmartReference<QVInteriorMap> QVLoadInteriorMapObject(QVContentManager& ioContent, QVStream& ioStream);
// The map read from the file; null, with a report, when the file is missing, damaged or not
// of a form this engine reads.
QVSmartReference<QVInteriorMap> QVLoadInteriorMap(QVContentManager& ioContent, const QVString& inPath);
// The map of a name: the name itself (or its mod's replacement) when that is a file, else the
// file of that name in the interiors folder (or its mod's replacement), else in the user-data
// folder.
QVSmartReference<QVInteriorMap> QVLoadInteriorMapByName(QVContentManager& ioContent, const QVString& inName);
// Writes the map in its text form; false, with a report, when the file cannot be written.
bool QVSaveInteriorMapText(const QVString& inPath, QVInteriorMap& ioMap);
// Writes the map's table form as QVON bytes (the file is replaced whole); false, with a report,
// when the file cannot be written.
bool QVSaveInteriorMap(const QVString& inPath, QVInteriorMap& ioMap);
