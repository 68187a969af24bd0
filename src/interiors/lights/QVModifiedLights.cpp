/*
 * Keeps each editor light as two things in step: a content record and a script class registered as
 * an entity type. Create picks a name and hands it to CreateModifiedInteriorLight, which makes
 * sure there is a record and then lets RegisterModifiedLightType fill in record and class. Edits
 * work on a local record that counts only once SetInteriorLight has stored it. The describe
 * methods turn stored records back into script tables.
 */
#include "interiors/lights/QVModifiedLights.h"

#include "content/interiors/QVInteriorLight.h"
#include "content/manager/QVContentManager.h"
#include "runtime/core/QVLog.h"
#include "runtime/math/QVRandom.h"
#include "runtime/script/QVScript.h"

#include <cstdio>

namespace
{
// The script class held by a light record, or an empty value.
QVScriptVar GetClass(const QVInteriorLight& inLight)
{
    // The cast gives null both for a record without a class object and for an object of another
    // type, so either case ends in the empty value.
    if (const auto* table = dynamic_cast<const QVScriptVar*>(inLight.mpClassTable.Get()))
        return *table;
    return QVScriptVar();
}
} // namespace

QVScriptVar QVModifiedLights::MakeScriptClass(const QVScriptVar& inGlobals, const QVString& inName,
                                              const char* inBaseName)
{
    if (!inGlobals.IsTable())
        return QVScriptVar();
    const QVScriptVar make = inGlobals.GetTableValue("QVMakeClass");
    if (!make.IsFunction())
        return QVScriptVar();
    // A failed call is reported by the call itself and answers an empty value.
    return QVScript::CallFunction(make, inName, inBaseName);
}

QVString QVModifiedLights::Create(QVRandom& ioRandom, QVScript& ioScript)
{
    // Sixteen characters hold the ten digits of the largest 32-bit unsigned number and the
    // terminator. The unsigned cast keeps a minus sign out of the name.
    char number[16];
    std::snprintf(number, sizeof(number), "%u", static_cast<unsigned>(ioRandom.NextInt()));
    const QVString name = QVString("Light-") + number;
    CreateModifiedInteriorLight(QVEnum(name), ioScript);
    return name;
}

void QVModifiedLights::CreateModifiedInteriorLight(QVEnum inName, QVScript& ioScript)
{
    QVLog::Write("Creating Modified Interior Light: ", inName.GetString());
    QVInteriorLight light;
    if (!mrContent.FindInteriorLight(inName, light))
    {
        light = QVInteriorLight();
        light.mName = inName;
        // The record has to be stored before the call below, which looks it up by name and returns
        // early when there is none. For a light that already exists, that call puts the defaults
        // over its fields but keeps its class.
        mrContent.SetInteriorLight(inName, light);
    }
    RegisterModifiedLightType(inName, QVEnum("New Light"), QVEnum("Items.CeilingLightBase"), 1.0f, 1.0f, 1.0f, 8.0f,
                              ioScript);
}

void QVModifiedLights::RegisterModifiedLightType(QVEnum inName, QVEnum inDisplayName, QVEnum inBaseItem, float inRed,
                                    float inGreen, float inBlue, float inRadius, QVScript& ioScript)
{
    QVInteriorLight light;
    // A light never created has no record to write into.
    if (!mrContent.FindInteriorLight(inName, light))
        return;
    light.mDisplayName = inDisplayName;
    light.mBaseItem = inBaseItem;
    light.mRed = inRed;
    light.mGreen = inGreen;
    light.mBlue = inBlue;
    light.mRadius = inRadius;

    // A class already held by the record is filled in again rather than replaced; a new one is
    // made only when there is none.
    QVScriptVar classTable = GetClass(light);
    if (!classTable.IsTable())
    {
        classTable = MakeScriptClass(ioScript.GetGlobals(), inName.GetString(), "QVWorldObject");
        // Stored before the fields are set, so the record sees them only because both values refer
        // to one script table. An empty result is no table either, so the next registration tries
        // again.
        light.mpClassTable = new QVScriptVar(classTable);
    }
    if (classTable.IsTable())
    {
        classTable.SetString("Name", inName.GetString());
        classTable.SetString("DisplayName", inDisplayName.GetString());
        classTable.SetString("MenuCategory", "Lights");
        classTable.SetString("Path", "Furniture.CeilingLight.qvm");
        QVScriptVar addon = ioScript.NewTable();
        addon.SetString("Target", "Light_1");
        addon.SetString("Type", "Point");
        addon.SetFloat("Radius", inRadius);
        QVScriptVar color = ioScript.NewTable();
        // The colour goes in as a script array counted from 1: red, green, blue.
        color.SetTableValue(1, inRed);
        color.SetTableValue(2, inGreen);
        color.SetTableValue(3, inBlue);
        addon.SetTableValue("Color", color);
        classTable.SetTableValue("LightAddon", addon);
    }
    mrContent.SetInteriorLight(inName, light);
    mrContent.RegisterEntityType(classTable);
    // Comes last, so the listener finds the new record and entity type in place.
    if (mOnChanged)
        mOnChanged();
}

void QVModifiedLights::Destroy(const QVString& inName)
{
    const QVEnum name(inName);
    if (name.IsEmpty())
        return;
    mrContent.RemoveInteriorLight(name);
    mrContent.RemoveEntityType(name);
}

QVScriptVar QVModifiedLights::Describe(const QVString& inName, QVScript& ioScript) const
{
    QVInteriorLight light;
    if (inName.IsEmpty() || !mrContent.FindInteriorLight(QVEnum(inName), light))
        return QVScriptVar();
    QVScriptVar table = ioScript.NewTable();
    table.SetString("Name", light.mName.GetString());
    table.SetString("DisplayName", light.mDisplayName.GetString());
    table.SetVector("Color", QVVector(light.mRed, light.mGreen, light.mBlue));
    table.SetFloat("Radius", light.mRadius);
    return table;
}

QVScriptVar QVModifiedLights::DescribeAll(QVScript& ioScript) const
{
    QVArray<QVInteriorLight> lights;
    mrContent.GetInteriorLights(lights);
    QVScriptVar table = ioScript.NewTable();
    int32_t index = 1;
    for (const QVInteriorLight& light : lights)
        table.SetTableValue(index++, Describe(light.mName.GetString(), ioScript));
    return table;
}
