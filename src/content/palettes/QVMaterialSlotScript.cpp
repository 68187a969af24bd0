/*
 * Writes a slot as a script table under the keys QVPalette::SetFromTable reads; mDiffuseAlpha is
 * not written.
 */
#include "content/palettes/QVMaterialSlot.h"

#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

QVScriptVar QVMaterialSlot::ToScript(QVScript& ioScript) const
{
    QVScriptVar table;
    table.CreateTable(ioScript);
    table.SetString("Name", mName.GetString());
    table.SetVector("Diffuse", mDiffuse);
    // Values go out without an IsSet test, so an unset marker is written as a number.
    table.SetFloat("EmitValue", mEmitValue);
    table.SetVector("EmitColor", mEmitColor);
    table.SetFloat("EmitBloom", mEmitBloom);
    table.SetVector("Specular", mSpecular);
    table.SetFloat("SpecularHardness", mSpecularHardness);
    table.SetVector("BacksideColor", mBacksideColor);
    return table;
}
