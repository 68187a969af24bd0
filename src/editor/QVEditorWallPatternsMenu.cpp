/*
 * Draws the editing window for one wall pattern: clicks on a 3-D preview paint cells, and a second
 * mode shows what the wall decoration generator makes of the same pattern. The menu edits its own
 * pattern object; PaintCell and Resize change it, store it through WriteBack and then rebuild the
 * scene through RefreshPreview. Test results go into mTestGrid instead, which GenerateTest fills
 * and which is not stored. CreatePreview and UpdatePreview pick one of the two grids by mMode, so
 * mode and grid must be up to date before a refresh.
 */
#include "editor/QVEditorWallPatternsMenu.h"

#include "content/interiors/QVTilesetPieceKey.h"
#include "content/manager/QVContentManager.h"
#include "content/records/QVDataCategory.h"
#include "entities/QVObject.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "interiors/generator/QVWallDecorationGen.h"
#include "render/lights/QVLight.h"
#include "runtime/math/QVRandom.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <imgui.h>

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kWallPatternsFrameWidth = 510.0f;
// One cell is 3 world units square; the camera looks at the grid from 20 in front of it.
constexpr double kCellSize = 3.0;
constexpr double kCameraDistance = 20.0;
// The angles of a cell's rotation values 0 to 7; the menu paints 0 to 3 ("0", "90", "180",
// "270"). Any other stored value (records may hold degrees) turns the piece by nothing.
const float kRotationAngles[] = {0.0f, 1.5f * kPi, kPi, 0.5f * kPi, 1.75f * kPi, 1.25f * kPi, 0.75f * kPi, 0.25f * kPi};
const char* const kRotationLabels[] = {"0", "90", "180", "270"};

// Takes a rotation index, not an angle, and returns radians: 3 gives 0.5 pi, while a stored 90
// lies past the eight entries and gives 0.
float RotationAngle(int32_t inRotation)
{
    constexpr int32_t count = static_cast<int32_t>(sizeof(kRotationAngles) / sizeof(kRotationAngles[0]));
    return inRotation >= 0 && inRotation < count ? kRotationAngles[inRotation] : 0.0f;
}

bool IsSideAllowed(int32_t inSide)
{
    return inSide >= 0 && inSide <= QVDataWallPattern::QV_MAX_SIDE;
}
} // namespace

// mChoice is declared before mrPattern, so it is ready when the body asks it for a piece. Nothing
// is written back here: a fresh menu stores no record.
QVEditorWallPatternsMenu::QVEditorWallPatternsMenu(QVContentManager& ioContent, QVGameplayContext& ioGameplay)
    : QVEditorMenu(ioContent, ioGameplay, true), mChoice(ioContent), mrPattern(new QVDataWallPattern())
{
    // A fresh menu shows a 5 x 4 grid of the first piece.
    mrPattern->Resize(5, 4, mChoice.GetTileset(), mChoice.GetDecoration());
    mrPattern->Compile();
}

void QVEditorWallPatternsMenu::LoadObject(QVEnum inName)
{
    SetTitle("~", inName);
    mrPattern = QVSmartReference<QVDataWallPattern>(new QVDataWallPattern());
    mrPattern->SetName(inName);
    // Without a stored table the pattern takes the record's defaults: 12 x 6 empty cells.
    mrPattern->Load(mrContent.GetDataScript(QVDataCategory::QV_DATA_WALL_PATTERNS, inName));
}

// Without a script or a name this returns early: the edit then lives on in mrPattern only, and
// PaintCell and Resize still refresh the preview and answer true.
void QVEditorWallPatternsMenu::WriteBack()
{
    QVScript* script = mrGameplay.GetScript();
    if (!script || mrPattern->GetName().IsEmpty())
        return;
    mrPattern->Compile();
    QVScriptVar table;
    table.CreateTable(*script);
    mrPattern->Save(table);
    // The content manager makes a new pattern of the table: the game's interiors never see this
    // menu's object change under them.
    mrContent.SetDataScript(QVDataCategory::QV_DATA_WALL_PATTERNS, table);
}

// The scene is not patched but taken down and built anew from the current grid, so call this last,
// after the change.
void QVEditorWallPatternsMenu::RefreshPreview()
{
    DestroyPreview();
    CreatePreview();
}

// The bounds are the pattern's, in either mode: in a 5 x 4 grid (4, 3) is the last cell and (5, 3)
// is refused. Only a missing piece leaves a message.
bool QVEditorWallPatternsMenu::PaintCell(int32_t inColumn, int32_t inRow)
{
    if (inColumn < 0 || inRow < 0 || inColumn >= mrPattern->GetWidth() || inRow >= mrPattern->GetHeight())
        return false;
    if (!mChoice.CanPaint())
    {
        mpMessage = "No tileset piece to paint with";
        return false;
    }
    mrPattern->SetTile(inColumn, inRow, QVWallPatternTile{mChoice.GetTileset(), mChoice.GetDecoration(), mChoice.GetRotation()});
    WriteBack();
    RefreshPreview();
    return true;
}

bool QVEditorWallPatternsMenu::Resize(int32_t inWidth, int32_t inHeight)
{
    // A typed -1 becomes 0 here, so only the upper limit can fail the check below.
    const int32_t width = inWidth < 0 ? 0 : inWidth;
    const int32_t height = inHeight < 0 ? 0 : inHeight;
    if (!IsSideAllowed(width) || !IsSideAllowed(height))
    {
        mpMessage = "A pattern is at most 256 cells a side";
        return false;
    }
    if (width == mrPattern->GetWidth() && height == mrPattern->GetHeight())
        return true;
    mrPattern->Resize(width, height, mChoice.GetTileset(), mChoice.GetDecoration());
    WriteBack();
    RefreshPreview();
    return true;
}

bool QVEditorWallPatternsMenu::SetTest(int32_t inSeed, int32_t inWidth, int32_t inHeight)
{
    // The generator would be handed the typed sizes unchanged: a negative one makes no grid to
    // solve, a huge one a grid that exhausts memory.
    if (!IsSideAllowed(inWidth) || !IsSideAllowed(inHeight))
    {
        mpMessage = "Test sizes are 0 to 256";
        return false;
    }
    mTestSeed = inSeed;
    mTestWidth = inWidth;
    mTestHeight = inHeight;
    GenerateTest();
    RefreshPreview();
    return true;
}

void QVEditorWallPatternsMenu::SetMode(int32_t inMode)
{
    // DrawRightFrame calls this in every frame with the buttons' state. An unchanged mode has to
    // leave here, or the generator and the scene rebuild would run each frame.
    if (inMode == mMode || (inMode != QV_MODE_PATTERN && inMode != QV_MODE_TESTING))
        return;
    mMode = inMode;
    GenerateTest();
    RefreshPreview();
}

void QVEditorWallPatternsMenu::GenerateTest()
{
    mrPattern->Compile();
    // Each run starts a new random sequence from the seed, so its draws do not depend on how many
    // tests ran before.
    QVRandom random(mTestSeed);
    QVWallDecorationGen generator(&mrContent);
    generator.AddPreviewRun(mTestWidth, mTestHeight, mrPattern.Get());
    for (QVWallDecorationRun& run : generator.GetRuns())
    {
        if (run.mpPattern)
            generator.SolveRun(run, random);
    }
    std::vector<std::vector<QVWallPatternTile>> tiles;
    generator.GetPreviewTiles(tiles);
    // The outer vector holds the columns, the inner ones their rows. An empty result gives 0 x 0
    // without touching tiles[0]; otherwise the first column sets the height for all.
    mTestGrid.mWidth = static_cast<int32_t>(tiles.size());
    mTestGrid.mHeight = tiles.empty() ? 0 : static_cast<int32_t>(tiles[0].size());
    mTestGrid.mTiles.assign(static_cast<size_t>(mTestGrid.mWidth) * static_cast<size_t>(mTestGrid.mHeight),
                            QVWallPatternTile());
    for (int32_t column = 0; column < mTestGrid.mWidth; ++column)
    {
        for (int32_t row = 0; row < mTestGrid.mHeight; ++row)
        {
            // The test pieces all face one way: a test cell's rotation is not used.
            const QVWallPatternTile& tile = tiles[static_cast<size_t>(column)][static_cast<size_t>(row)];
            // Stored row by row: in a 4 x 5 grid column 3, row 2 lands at 3 + 2 * 4 = 11.
            // CreatePreview reads with the same formula, so change both together.
            mTestGrid.mTiles[static_cast<size_t>(column + row * mTestGrid.mWidth)] =
                QVWallPatternTile{tile.mTileset, tile.mDecoration, 0};
        }
    }
}

void QVEditorWallPatternsMenu::DrawLeftFrame()
{
    const QVArray<QVEnum>& tilesets = mChoice.GetTilesetNames();
    EditorNameCombo("Tileset", mChoice.GetTileset(), tilesets, [this](int32_t inIndex, QVEnum) { mChoice.SelectTileset(inIndex); });
    // The decoration name and list are asked for after the tileset combo, because SelectTileset
    // refills the list and may reset the index.
    EditorNameCombo("Decoration", mChoice.GetDecoration(), mChoice.GetDecorationNames(),
                    [this](int32_t inIndex, QVEnum) { mChoice.SelectDecoration(inIndex); });
    for (int32_t step = 0; step < QVEditorWallPatternChoice::QV_ROTATION_STEPS; ++step)
    {
        if (step > 0)
            ImGui::SameLine();
        if (ImGui::RadioButton(kRotationLabels[step], mChoice.GetRotation() == step))
            mChoice.SelectRotation(step);
    }
    if (!mChoice.CanPaint())
        ImGui::TextDisabled("No tileset piece to paint with");
    ImGui::PushItemWidth(150.0f);
    int width = mrPattern->GetWidth();
    int height = mrPattern->GetHeight();
    const bool widthTyped = ImGui::InputInt("Width", &width);
    const bool heightTyped = ImGui::InputInt("Height", &height);
    ImGui::PopItemWidth();
    if (widthTyped || heightTyped)
        Resize(width, height);
}

void QVEditorWallPatternsMenu::DrawRightFrame()
{
    int mode = mMode;
    if (ImGui::RadioButton("Pattern Input", mode == QV_MODE_PATTERN))
        mode = QV_MODE_PATTERN;
    ImGui::SameLine();
    if (ImGui::RadioButton("Testing", mode == QV_MODE_TESTING))
        mode = QV_MODE_TESTING;
    SetMode(mode);
    if (mMode == QV_MODE_TESTING)
    {
        int seed = mTestSeed;
        int width = mTestWidth;
        int height = mTestHeight;
        bool typed = ImGui::InputInt("Seed", &seed);
        ImGui::PushItemWidth(100.0f);
        // The call stands left of the || so that a change in an earlier field cannot short-circuit
        // it and keep this field from being drawn.
        typed = ImGui::InputInt("Width", &width) || typed;
        ImGui::SameLine();
        typed = ImGui::InputInt("Height", &height) || typed;
        ImGui::PopItemWidth();
        if (typed && (seed != mTestSeed || width != mTestWidth || height != mTestHeight))
            SetTest(seed, width, height);
    }
    DrawPreviewImage();
    int32_t column = 0;
    int32_t row = 0;
    // IsItemHovered asks about the item drawn last, so this check has to follow DrawPreviewImage
    // directly.
    if (ImGui::IsItemHovered() && GetPointedCell(column, row))
    {
        ImGui::Text("Cell - x: %d, y:%d", column, row);
        if (mPreviewClicked)
            PaintCell(column, row);
    }
}

void QVEditorWallPatternsMenu::Draw()
{
    ImGui::SetNextWindowSize(ImVec2(2.0f * kWallPatternsFrameWidth + 24.0f, 640.0f), ImGuiCond_FirstUseEver);
    ImGui::Begin(mTitle.c_str(), &mOpen);
    ImGui::BeginChild("Left Frame", ImVec2(kWallPatternsFrameWidth, 0.0f), false);
    DrawLeftFrame();
    // mpMessage points to a string literal, never null, so its first character can be read. The
    // right frame is drawn later, so a refusal made there shows up one frame after.
    if (mpMessage[0] != '\0')
        ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.3f, 1.0f), "%s", mpMessage);
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("Right Frame", ImVec2(kWallPatternsFrameWidth, 0.0f), false);
    DrawRightFrame();
    ImGui::EndChild();
    ImGui::End();
}

// Follows the pointer's ray from the camera to y = 0. From (7.5, -20, 6) along (0, 1, 0), t is 20
// and the point (7.5, 0, 6), which divided by 3 and floored gives column 2, row 2. The cell may
// lie outside the grid: true only means the plane was met, and PaintCell checks the bounds.
bool QVEditorWallPatternsMenu::GetPointedCell(int32_t& outColumn, int32_t& outRow) const
{
    const QVVectorT<float> direction = GetPreviewRayDirection();
    // A ray almost parallel to the plane would divide by nearly zero and give a cell number too
    // large for int32_t.
    if (std::fabs(direction.y) < 1e-6f)
        return false;
    const QVPreciseVector& camera = mCameraTransform.GetTranslate();
    const double t = -camera.y / static_cast<double>(direction.y);
    if (t < 0.0)
        return false;
    // Floor, not truncation: a point just left of or below the grid is outside it.
    outColumn = static_cast<int32_t>(std::floor((camera.x + direction.x * t) / kCellSize));
    outRow = static_cast<int32_t>(std::floor((camera.z + direction.z * t) / kCellSize));
    return true;
}

void QVEditorWallPatternsMenu::CreatePreview()
{
    QVEditorMenu::CreatePreview();
    if (!mPreviewSceneID.IsValid())
        return;
    mPreviewPartID = QVID();
    QVSmartReference<QVObject> root(new QVObject());
    const bool testing = mMode == QV_MODE_TESTING;
    const int32_t width = testing ? mTestGrid.mWidth : mrPattern->GetWidth();
    const int32_t height = testing ? mTestGrid.mHeight : mrPattern->GetHeight();
    for (int32_t column = 0; column < width; ++column)
    {
        for (int32_t row = 0; row < height; ++row)
        {
            const QVWallPatternTile tile = testing ? mTestGrid.mTiles[static_cast<size_t>(column + row * width)]
                                                   : mrPattern->GetTile(column, row);
            if (tile.mTileset.IsEmpty() || tile.mDecoration.IsEmpty())
                continue;
            const QVTilesetPieceKey key{tile.mTileset, 0, 1, tile.mDecoration, true, true};
            QVSmartReference<QVRefObject> piece = mrContent.GetTilesetGeometry(key, false);
            auto* object = dynamic_cast<QVObject*>(piece.Get());
            // A piece that does not come back as a QVObject leaves a gap in the preview; the
            // pattern keeps its tile.
            if (!object)
                continue;
            QVTransform transform;
            // Pieces sit at the middle of their cell, the first at x 1.5, z 1.5. GetPointedCell
            // relies on this layout, where cell 0 spans 0 to 3.
            transform.SetTranslate(QVPreciseVector((column + 0.5) * kCellSize, 0.0, (row + 0.5) * kCellSize));
            // The first angle tips every piece by the same quarter turn; only the second one
            // follows the cell's rotation.
            transform.SetRotation(QVMakeRotationMatrix(-0.5f * kPi, testing ? 0.0f : RotationAngle(tile.mRotation), 0.0f));
            object->SetLocalTransform(transform);
            object->SetParent(root.Get());
        }
    }
    const double sizeX = kCellSize * width;
    const double sizeZ = kCellSize * height;
    // The lights scale with the grid: 5 x 4 cells measure 15 by 12, so d is the larger of 15 and
    // 24. The four lights then stand at y = -12 over the corners with a range of 48, enough for
    // each to reach the opposite corner.
    const double d = sizeX > 2.0 * sizeZ ? sizeX : 2.0 * sizeZ;
    const double corners[4][2] = {{0.0, 0.0}, {sizeX, 0.0}, {0.0, sizeZ}, {sizeX, sizeZ}};
    for (const auto& corner : corners)
    {
        QVSmartReference<QVLight> light(new QVLight());
        light->SetName("Wall Pattern Light");
        light->SetType(QV_LIGHT_POINT);
        light->SetColor(1.0f, 1.0f, 1.0f);
        light->SetRange(2.0 * d);
        light->SetTranslate(corner[0], -0.5 * d, corner[1]);
        light->SetParent(root.Get());
    }
    AttachToPreview(mPreviewPartID, root.Get());
}

// The position is computed afresh from the grid and the pan offset, so nothing adds up over the
// frames and a resized grid is centred again. With no offset a 5 x 4 grid puts the camera at (7.5,
// -20, 6).
void QVEditorWallPatternsMenu::UpdatePreview()
{
    const bool testing = mMode == QV_MODE_TESTING;
    const double width = testing ? mTestGrid.mWidth : mrPattern->GetWidth();
    const double height = testing ? mTestGrid.mHeight : mrPattern->GetHeight();
    mCameraTransform.SetTranslate(QVPreciseVector(mCameraOffset.x + 0.5 * kCellSize * width,
                                                  mCameraOffset.y - kCameraDistance,
                                                  mCameraOffset.z + 0.5 * kCellSize * height));
    QVEditorMenu::UpdatePreview();
}
