#pragma once

#include "content/records/QVDataPlanetTerrains.h"
#include "editor/QVEditorNameInput.h"
#include "editor/QVEditorRecordMenu.h"

#include <unordered_map>
#include <vector>

// A planet terrain set: its noise scales and planet texture, and its terrains ("features"),
// each with four textures shown beside it, colours, material values and the height, slope,
// latitude and feature bands that decide where it lies. Terrains are added (up to eight, as a
// default or as a copy of one), moved up and down and deleted at the end of the frame of the
// click; an edit that names a terrain that no longer exists (the set shrank) or would grow the
// set past eight changes nothing. No preview scene. Main thread.
class QVEditorMenuPlanetTerrains : public QVEditorRecordMenu
{
public:
    // The most terrains the menu adds up to (a set loaded with more keeps and edits them all).
    static constexpr int32_t QV_MAX_ADDED_TERRAINS = 8;

    QVEditorMenuPlanetTerrains(QVContentManager& ioContent, QVGameplayContext& ioGameplay);

    // The record, then the texture names the combos offer (not refreshed while the menu lives).
    void LoadObject(QVEnum inName) override;

    const QVDataPlanetTerrains& GetSet() const { return mRecord; }
    const std::vector<QVDataPlanetTerrain>& GetTerrains() const { return mTerrains; }
    const QVArray<QVEnum>& GetTextureNames() const { return mTextureNames; }
    // The identifier the render context shows a texture under (none for a name never shown).
    QVID GetTextureID(QVEnum inName) const;

    // The structural edits, as the buttons mark them; applied at the end of the next frame.
    // inSource -1 inserts a default terrain, else a copy of that terrain.
    void RequestInsert(int32_t inPosition, int32_t inSource);
    void RequestDelete(int32_t inIndex);
    void RequestMove(int32_t inIndex, bool inUp);

protected:
    void ReadRecord(const QVTable* inTable) override;
    void SaveRecord(QVTable& ioTable) const override;
    QVEnum GetRecordName() const override { return mRecord.mName; }
    void SetRecordName(QVEnum inName) override { mRecord.mName = inName; }
    bool DrawFields() override;

private:
    struct Marks
    {
        int32_t mDelete = -1;
        int32_t mInsertAt = -1;
        int32_t mInsertSource = -1;
        int32_t mMoveUp = -1;
        int32_t mMoveDown = -1;
    };

    bool DrawSet();
    bool DrawTerrain(int32_t inIndex);
    bool DrawTerrainTextures(QVDataPlanetTerrain& ioTerrain);
    bool TextureCombo(const char* inLabel, QVEnum& ioName);
    void RequestTextureID(QVEnum inName);
    void DrawTexture(QVEnum inName, float inSize);
    // Applies the one structural edit of the frame; answers whether the set changed.
    bool ApplyMarks();

    QVDataPlanetTerrains mRecord;
    // The set's terrains, edited in place.
    std::vector<QVDataPlanetTerrain> mTerrains;
    std::vector<QVEditorNameInput> mNameInputs;
    QVArray<QVEnum> mTextureNames;
    std::unordered_map<QVEnum, QVID> mTextureIDs;
    Marks mMarks;
};
