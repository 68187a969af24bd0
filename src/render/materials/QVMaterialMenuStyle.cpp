/*
 * Turns a render style into the name of the diffuse texture. The style is tested in a fixed order:
 * no texture, solid, picture file, and whatever is left is taken as a generator's name. For a
 * generator the element size goes into the key, so the size has to be set before the style.
 */
#include "render/context/QVRenderContext.h"
#include "render/materials/QVCallGenerateTexture.h"
#include "render/materials/QVMaterialMenu.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptFreeVar.h"

#include <cctype>
#include <cstdio>

namespace
{
// A texture file name: at least five characters ending in ".png", in any case.
bool IsPngName(const std::string& inName)
{
    // Asks for at least one character before the ending: ".png" alone has four and fails.
    if (inName.size() < 5)
        return false;
    std::string ending = inName.substr(inName.size() - 4);
    // The cast keeps bytes above 127 from reaching tolower as negative values, for which it is
    // undefined.
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".png";
}

QVString FormatSize(float inValue)
{
    char text[64];
    // Prints six decimals, so 64 becomes "64.000000"; the longest float still fits the buffer.
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(inValue));
    return QVString(text);
}
} // namespace

void QVMaterialMenu::SetRenderStyle(QVRenderContext& ioContext, QVEnum inStyle, const QVArray<QVScriptFreeVar>& inParameters)
{
    const QVString& name = inStyle.GetString();
    if (inStyle == MENU_RENDER_STYLE_DEFAULT || inStyle == MENU_RENDER_STYLE_NONE || name.IsEmpty())
    {
        mPassUpdate = true;
        mDiffuseTexture = QVEnum();
        return;
    }
    if (inStyle == MENU_RENDER_STYLE_SOLID || name.GetStd() == "SOLID")
    {
        mPassUpdate = true;
        mDiffuseTexture = QVEnum("white.png");
        return;
    }
    if (IsPngName(name.GetStd()))
    {
        SetTexture(inStyle);
        return;
    }
    // A procedural texture: the generator's name, the element size and the parameters make the
    // key the texture is filed under, so equal requests share one texture.
    QVString key = name + "." + FormatSize(mElementSize.x) + "x" + FormatSize(mElementSize.y);
    QVScript* script = ioContext.GetScript();
    QVScriptVar parameters;
    if (script)
        parameters.CreateTable(*script);
    // The order of the parameters is part of the key: the same ones in another order name another
    // texture.
    for (const QVScriptFreeVar& parameter : inParameters)
    {
        if (script)
            parameter.StoreInTable(parameters);
        key += "." + parameter.GetName() + ":" + parameter.ToString();
    }
    // For a generator "Frame" at 64 by 32 the key starts "Frame.64.000000x32.000000", followed by
    // ".name:value" for each parameter.
    mProceduralTextureName = QVEnum(key);
    SetTexture(mProceduralTextureName);
    if (ioContext.GetFrameState().FindTexture(mProceduralTextureName))
        return;
    const QVScriptVar result =
        QVCallGenerateTexture(script ? script->GetGlobals() : QVScriptVar(), name, mElementSize, parameters, key);
    if (!result.IsTable())
        QV_REPORT_ERROR("Creation of procedural texture failed: " + name);
}
