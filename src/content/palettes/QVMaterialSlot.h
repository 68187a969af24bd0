#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"

#include <limits>

class QVScript;
class QVScriptVar;

// One named colour slot of a material: a material holds 15 of them, and a palette holds one per
// entry, whose values replace those of every material slot of the same name.
//
// Inside palette entries the lowest finite float marks a value as unset: a value group whose
// first component is not greater than QV_UNSET is left alone when the palette is applied.
struct QVMaterialSlot
{
    static constexpr float QV_UNSET = std::numeric_limits<float>::lowest();

    QVEnum mName;
    QVVector mDiffuse{0.0f, 0.0f, 0.0f};
    // Carried by no palette form and never copied by a palette.
    float mDiffuseAlpha = 1.0f;
    QVVector mSpecular{0.0f, 0.0f, 0.0f};
    float mSpecularHardness = 50.0f;
    QVVector mBacksideColor{0.0f, 0.0f, 0.0f};
    QVVector mEmitColor{0.0f, 0.0f, 0.0f};
    float mEmitValue = 0.0f;
    float mEmitBloom = 1.0f;

    // Whether a value (or a group whose first component is inFirst) is set.
    static bool IsSet(float inFirst) { return inFirst > QV_UNSET; }

    // Copies every set group of inEntry (Diffuse, EmitValue, EmitBloom, EmitColor, Specular,
    // SpecularHardness, BacksideColor) into this slot, each group tested on its own. The name
    // and the fourth Diffuse component stay.
    void ApplySetValues(const QVMaterialSlot& inEntry);
    // A new table of the script state with the palette script form's keys ("Name", "Diffuse",
    // "EmitValue", "EmitColor", "EmitBloom", "Specular", "SpecularHardness", "BacksideColor"),
    // so that it serves directly as a palette entry.
    QVScriptVar ToScript(QVScript& ioScript) const;
};
