#pragma once

#include "entities/components/QVComponentSet.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"

class QVEntity;

// One of the HUD's two panels: a textured rectangle hanging in the world as a child entity of the
// HUD's owner. The settings are read from the owner's script at every update, each falling back
// to its default when its key is missing (not to the value read before).
struct QVHUDPanel
{
    QVEnum mTexture;                             // "...Texture": what the panel shows; "None": nothing
    QVID mQuadID = QVID::None();                 // the panel's entity; none while the panel is absent
    float mWidth = 0.0f;                         // "...Width", read at the panel's creation only
    float mHeight = 0.0f;                        // "...Height", likewise
    float mScale = 1.0f;                         // "...Scale": the panel entity's uniform scale
    QVVector mPosition = QVVector(0.0f, 1.0f, 0.0f); // "...Position", in the owner's frame
    QVVector mRotation = QVVector(0.0f, 0.0f, 0.0f); // "...Rotation": yaw, pitch, roll (radians)
};

// The player's heads-up display ("HUD"): the equipment panel, shown while the scene's player
// controls a character, and the status panel, shown while it controls a character or a vehicle;
// both are hidden in screenshot mode (the game script's gGame:GetScreenshotMode()). Each panel is
// a world object the owner carries as a child entity; the render side draws it with the HUD pass
// (its material's pass 35), over the finished picture. The owner should be the entity the
// player's camera hangs on (the HUD pass draws the first-person layer), so that the panels keep
// their place on the screen. Gameplay thread only.
struct QVHUDComponent : QVComponentHeader
{
    QVHUDPanel mEquipment;
    QVHUDPanel mStatus;
    // A panel that could not be made was reported once (no "QVWorldObject" class, no scene).
    bool mCreateFailureReported = false;

    // Reads the twelve settings from the owner's script, each with its default; the panels'
    // identifiers stay. Always succeeds.
    bool Init(QVEntity& ioOwner);
    // Once a frame in the component pass: the panels made or removed for the player's form and
    // screenshot mode, the settings read again, and the present panels placed, turned and scaled
    // by them in the same frame.
    void Update(QVEntity& ioOwner, float inSeconds);
    // The set's destroy step: both panels go with the record.
    void OnDestroy();

    void CreateEquipmentQuad(QVEntity& ioOwner) { CreateQuad(ioOwner, mEquipment); }
    void CreateStatusQuad(QVEntity& ioOwner) { CreateQuad(ioOwner, mStatus); }
    void RemoveEquipmentQuad() { RemoveQuad(mEquipment); }
    void RemoveStatusQuad() { RemoveQuad(mStatus); }

    // Whether the game script says screenshot mode is on: gGame:GetScreenshotMode() answering a
    // boolean; off without gGame, without the method, or for any other answer.
    static bool IsScreenshotMode(QVEntity& ioOwner);

private:
    // A world object under the owner with a rectangle of the panel's size, its texture and the
    // HUD pass; its identifier is kept in the panel.
    void CreateQuad(QVEntity& ioOwner, QVHUDPanel& ioPanel);
    // The panel's entity (when it still exists) marked for destruction; the identifier cleared.
    void RemoveQuad(QVHUDPanel& ioPanel);
    // The panel's entity placed by its settings.
    void PlaceQuad(const QVHUDPanel& inPanel);
};
