#pragma once

#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

class QVEntity;

// What entities need of the gameplay script: the hand-over of an entity to its script, the
// class tables and globals of the script, and the classes it defines for modified interior
// lights. Gameplay thread only.
class QVEntityScripting
{
public:
    virtual ~QVEntityScripting() = default;

    // script.Engine = the entity, through the script binding of the entity class; a state
    // without that binding gets nothing.
    virtual void PublishEngine(const QVScriptVar& ioScript, QVEntity* inEntity) = 0;
    // A new instance's class table of the gameplay script.
    virtual QVScriptVar GetClassTable(const QVString& inClassName) const = 0;
    // The global of the gameplay script (module classes are found there).
    virtual QVScriptVar GetScriptGlobal(const QVString& inName) const = 0;
    // Defines the class of a modified interior light ("Light-" + its description).
    virtual void CreateModifiedInteriorLight(const QVString& inClassName) = 0;
};
