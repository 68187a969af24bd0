#pragma once

#include "editor/QVEditorMenu.h"
#include "editor/QVEditorParticleSystem.h"

// A particle system record (the content manager's particle-system category): the blend style,
// loop and recycle, the rates, sizes, velocities and accelerations of the first style and up to
// four of its keys, beside a live preview in which the system runs as "Test Instance" on a small
// box. In the frame a value changed the record is written back, merged into a copy of the stored
// record (every key the menu does not edit is kept, other styles included), filed in the
// content manager and handed to the particle materials, so the effects running in the game
// change at once and "Export Data" writes the whole record. Main thread.
class QVEditorParticlesMenu : public QVEditorMenu
{
public:
    QVEditorParticlesMenu(QVContentManager& ioContent, QVGameplayContext& ioGameplay);

    void LoadObject(QVEnum inName) override;
    void Draw() override;
    // The base's preview scene with a white box of 0.1 on each side as the emitter's body.
    void CreatePreview() override;
    // The camera at the pan offset, then the base's messages, then the system on the preview
    // object as "Test Instance".
    void UpdatePreview() override;

    // Merges the menu's values into a new table over the stored record (see
    // QVEditorParticleSystem::Merge); empty without a Lua state.
    QVScriptVar WriteParticleData() const;
    // Files the merged record and has its material rebuilt (what an edit does).
    void WriteBack();

    const QVEditorParticleSystem& GetSystem() const { return mSystem; }

private:
    // The key list: each key's child region; answers whether a value changed. A removal or an
    // insertion marked this frame is applied after the list, at most one, removal first.
    bool DrawKeys();
    bool DrawValues();

    QVEditorParticleSystem mSystem;
};
