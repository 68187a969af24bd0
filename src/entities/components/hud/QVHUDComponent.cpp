/*
 * Puts up and takes down two textured rectangles as child entities of the HUD's owner. A valid
 * mQuadID means that a panel has been made, and Update compares that with what the scene's player
 * and screenshot mode call for, making or removing panels as needed. It then reads the settings
 * again and places what is there. New panels take their size and texture from the previous read,
 * so Init has to run before the first Update.
 */
#include "entities/components/hud/QVHUDComponent.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityObjectOps.h"
#include "entities/entity/QVEntityScene.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/script/QVScriptVar.h"

namespace
{
// Reads one panel's six settings under the key prefix, each with its default.
void ReadPanel(const QVScriptVar& inScript, const char* inPrefix, QVHUDPanel& ioPanel)
{
    // The prefix and the key are joined, so "HUDStatus" and "Width" read HUDStatusWidth. mQuadID
    // is left alone: clearing it would make Update create another panel every frame.
    const QVString prefix(inPrefix);
    const QVHUDPanel defaults;
    ioPanel.mTexture = inScript.GetEnum((prefix + "Texture").c_str(), defaults.mTexture);
    ioPanel.mWidth = inScript.GetFloat((prefix + "Width").c_str(), defaults.mWidth);
    ioPanel.mHeight = inScript.GetFloat((prefix + "Height").c_str(), defaults.mHeight);
    ioPanel.mScale = inScript.GetFloat((prefix + "Scale").c_str(), defaults.mScale);
    // A script vector or a table of three numbers.
    ioPanel.mPosition = inScript.GetVector((prefix + "Position").c_str(), defaults.mPosition, true);
    ioPanel.mRotation = inScript.GetVector((prefix + "Rotation").c_str(), defaults.mRotation, true);
}
} // namespace

bool QVHUDComponent::Init(QVEntity& ioOwner)
{
    const QVScriptVar& script = ioOwner.GetScript();
    ReadPanel(script, "HUDEquipment", mEquipment);
    ReadPanel(script, "HUDStatus", mStatus);
    return true;
}

bool QVHUDComponent::IsScreenshotMode(QVEntity& ioOwner)
{
    const QVScriptVar game = ioOwner.GetHost().GetScriptGlobal("gGame");
    if (!game.IsTable())
        return false;
    const QVScriptVar answer = game.CallMethod("GetScreenshotMode");
    return answer.IsBool() && answer.AsBool(false);
}

void QVHUDComponent::Update(QVEntity& ioOwner, float /*inSeconds*/)
{
    const bool screenshot = IsScreenshotMode(ioOwner);
    // The scene's player decides, whoever carries the HUD.
    QVEntityScene* scene = ioOwner.GetScene();
    // Without a scene or a player both panels count as hidden and are removed.
    const QVEntity* player = scene ? scene->GetPlayerControlledActor() : nullptr;
    const bool onFoot = player && player->IsCharacterActor();
    const bool inVehicle = player && player->IsVehicleActor();
    const bool equipmentShown = !screenshot && onFoot;
    const bool statusShown = !screenshot && (onFoot || inVehicle);

    if (!equipmentShown)
        RemoveEquipmentQuad();
    else if (!mEquipment.mQuadID.IsValid())
        CreateEquipmentQuad(ioOwner);
    if (!statusShown)
        RemoveStatusQuad();
    else if (!mStatus.mQuadID.IsValid())
        CreateStatusQuad(ioOwner);

    // The settings again: a change the script made this frame shows this frame.
    Init(ioOwner);
    PlaceQuad(mEquipment);
    PlaceQuad(mStatus);
}

void QVHUDComponent::OnDestroy()
{
    RemoveEquipmentQuad();
    RemoveStatusQuad();
}

void QVHUDComponent::CreateQuad(QVEntity& ioOwner, QVHUDPanel& ioPanel)
{
    QVEntityHost& host = ioOwner.GetHost();
    const QVScriptVar objectClass = host.GetClassTable("QVWorldObject");
    const QVScriptVar instance = objectClass.IsTable() ? objectClass.CallMethod("New") : QVScriptVar();
    // A missing class, a New that returns no table and a child that could not be added all end as
    // null here. mQuadID then stays None, which is what makes the next Update try again.
    QVEntity* quad = instance.IsTable() ? ioOwner.AddEntityChild(instance) : nullptr;
    if (!quad)
    {
        // Tried again every frame: said once.
        if (!mCreateFailureReported)
            QV_REPORT_ERROR("HUD: no panel made for " + ioOwner.GetName() +
                            " (no \"QVWorldObject\" class with New, or the entity is in no scene)");
        // One flag serves both panels, so once one failure was reported, a failure of the other is
        // not.
        mCreateFailureReported = true;
        return;
    }
    ioPanel.mQuadID = quad->GetID();
    // A flat rectangle centred on the panel's origin, facing back along -Y (toward a camera that
    // looks along +Y from behind it), drawn by the HUD pass.
    QVSmartReference<QVObject> geometry =
        QVEntityObjectOps::Get().CreateHUDQuad(ioPanel.mWidth, ioPanel.mHeight, ioPanel.mTexture);
    // The geometry stays unmoved inside its entity, since PlaceQuad puts position, rotation and
    // scale on the entity.
    geometry->GetLocalTransform().SetTranslate(QVPreciseVector(0.0, 0.0, 0.0));
    geometry->GetLocalTransform().SetRotation(QVMakeRotationMatrix(0.0f, 0.0f, 0.0f));
    quad->SetObject3D(geometry.Get());
    quad->Attach3D();
}

void QVHUDComponent::RemoveQuad(QVHUDPanel& ioPanel)
{
    if (!ioPanel.mQuadID.IsValid())
        return;
    if (QVEntity* quad = GetHost().FindEntity(ioPanel.mQuadID))
        quad->MarkForDestruction();
    // Cleared even when the entity was already gone, or Update would take the panel as present and
    // not make it again.
    ioPanel.mQuadID = QVID::None();
}

void QVHUDComponent::PlaceQuad(const QVHUDPanel& inPanel)
{
    QVEntity* quad = inPanel.mQuadID.IsValid() ? GetHost().FindEntity(inPanel.mQuadID) : nullptr;
    if (!quad)
        return;
    QVTransform& local = quad->GetLocalTransform();
    local.SetTranslate(QVPreciseVector(inPanel.mPosition));
    local.SetRotation(QVMakeRotationMatrix(inPanel.mRotation));
    // A panel made 0.4 wide with a scale of 1.5 shows 0.6 wide, so the scale can still resize a
    // panel after its creation.
    local.SetScale(inPanel.mScale);
}
