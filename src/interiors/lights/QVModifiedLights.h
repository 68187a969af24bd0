#pragma once

#include "runtime/core/QVEnum.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

#include <functional>

class QVContentManager;
class QVRandom;
class QVScript;

// The ceiling lights of the interior editor ("Light-" + a number): each is a record in the
// content manager and a script class derived from "QVWorldObject" (made by the script global
// "QVMakeClass"), registered as an entity type so it can be placed like furniture. Gameplay
// thread; the record lookups take the content manager's interior lock per call.
class QVModifiedLights
{
public:
    // inOnChanged runs whenever a light's class was written: the game then has its placed
    // lights read their "LightAddon" again.
    QVModifiedLights(QVContentManager& ioContent, std::function<void()> inOnChanged)
        : mrContent(ioContent), mOnChanged(std::move(inOnChanged))
    {
    }

    // Interior.CreateModifiedLight: a new light with the defaults; its name.
    QVString Create(QVRandom& ioRandom, QVScript& ioScript);
    // Makes sure the light's record exists and gives it the defaults of a new light ("New
    // Light", "Items.CeilingLightBase", white, radius 8); logs "Creating Modified Interior
    // Light: " every time.
    void CreateModifiedInteriorLight(QVEnum inName, QVScript& ioScript);
    // Writes the record's fields and its class, registers the class as an entity type and has
    // the placed lights refresh. Nothing for a name without a record.
    void RegisterModifiedLightType(QVEnum inName, QVEnum inDisplayName, QVEnum inBaseItem, float inRed, float inGreen,
                                   float inBlue, float inRadius, QVScript& ioScript);
    // Interior.DestroyModifiedLight: the record and the entity type go; nothing for "".
    void Destroy(const QVString& inName);
    // Interior.GetModifiedLight: "Name", "DisplayName", "Color" (a vector) and "Radius"; nil for
    // a name without a record.
    QVScriptVar Describe(const QVString& inName, QVScript& ioScript) const;
    // Interior.GetAllModifiedLights: the descriptions of every light at 1, 2 ...
    QVScriptVar DescribeAll(QVScript& ioScript) const;

    // The class the globals' "QVMakeClass" makes of (name, inBaseName); empty when the globals
    // are no table, "QVMakeClass" is no function or the call fails (reported).
    static QVScriptVar MakeScriptClass(const QVScriptVar& inGlobals, const QVString& inName, const char* inBaseName);

private:
    QVContentManager& mrContent;
    std::function<void()> mOnChanged;
};
