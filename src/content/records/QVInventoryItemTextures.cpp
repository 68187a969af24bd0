// QVDataInventoryItem: the icon (a small scene of its own that the render context draws once
// into a named texture) and the grid-shape texture assembled from the six tile images.

#include "content/records/QVDataInventoryItem.h"

#include "content/manager/QVAssetMessages.h"
#include "content/manager/QVContentManager.h"
#include "content/palettes/QVPalette.h"
#include "content/records/QVColorGrid.h"
#include "content/records/QVTextureData.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVMutex.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVTransform.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

#include <algorithm>
#include <unordered_set>

namespace
{
// The render context's message types the icon scene is made with. The entity and scene
// classes declare them with their senders above this library; the names are the same texts.
struct IconTypes
{
    QVEnum mAddScene{"QV_MSG_ADD_SCENE"};
    QVEnum mSetAdditionalScene{"QV_MSG_SET_ADDITIONAL_SCENE"};
    QVEnum mAddAnchor{"QV_MSG_ADD_ANCHOR"};
    QVEnum mAddEntity{"QV_MSG_ADD_ENTITY"};
    QVEnum mAttachEntity{"MESSAGE_ATTACH_ENTITY"};
    QVEnum mSetCurrentPlayer{"MESSAGE_SET_CURRENT_PLAYER"};
    QVEnum mAttachCamera{"MESSAGE_ATTACH_CAMERA"};
    QVEnum mSetCameraTransform{"MESSAGE_SET_CAMERA_TRANSFORM"};
    QVEnum mAttachEntityObject{"MESSAGE_ATTACH_ENTITY_OBJECT"};
    QVEnum mSetSceneDirLight{"QVMSG_SET_SCENE_DIR_LIGHT"};
};

// The names are built on the first call, not at program start, so they do not depend on the order
// in which the static objects of different source files are initialised.
const IconTypes& GetIconTypes()
{
    static const IconTypes sTypes;
    return sTypes;
}

// The render context of the calling thread's contexts; null without one (tools, some tests).
QVContext* FindRenderContext()
{
    QVContext* current = QVContext::GetCurrentContext();
    return current ? current->GetRenderContext() : nullptr;
}

// Adds the arguments to the message from left to right, so the order at the call is the order in
// which the receiver finds them.
template <typename... TArgs>
void Post(QVContext* inRender, QVEnum inType, const TArgs&... inArgs)
{
    QVMessage* message = QVMessage::Acquire(inType);
    (message->AddArgument(inArgs), ...);
    QVContext::PostMessageTo(inRender, message);
}

// The names of the grid textures made so far in this run: each shape is made once.
QVMutex sMadeGridTexturesLock;
std::unordered_set<QVEnum> sMadeGridTextures;

// One row of the tile table: the occupied neighbours (up, down, left, right), the image and
// its quarter turns.
struct TileRow
{
    bool mUp, mDown, mLeft, mRight;
    int32_t mImage;
    int32_t mTurn;
};

// TileRow::mImage is an index into this list, so reordering it means renumbering the rows below.
const char* const QV_TILE_IMAGES[] = {
    "InventoryGrid_0.png", "InventoryGrid_1.png", "InventoryGrid_2.png",
    "InventoryGrid_2a.png", "InventoryGrid_3.png", "InventoryGrid_4.png",
};

// The rows hold each of the 16 combinations of four neighbours once, so a search by neighbours
// always finds a row; MakeGridTexture uses the result without a check and relies on that. Turn 0
// is the image as stored, and the other turns reuse it: image 1 has its free side up at turn 0,
// right at turn 1, down at turn 2 and left at turn 3.
constexpr TileRow QV_TILE_ROWS[] = {
    {1, 1, 1, 1, 0, 0}, {1, 1, 0, 1, 1, 3}, {1, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 2}, {0, 1, 1, 1, 1, 0},
    {1, 0, 1, 0, 2, 2}, {1, 0, 0, 1, 2, 3}, {0, 1, 0, 1, 2, 0}, {0, 1, 1, 0, 2, 1}, {1, 1, 0, 0, 3, 1},
    {0, 0, 1, 1, 3, 0}, {1, 0, 0, 0, 4, 2}, {0, 1, 0, 0, 4, 0}, {0, 0, 1, 0, 4, 1}, {0, 0, 0, 1, 4, 3},
    {0, 0, 0, 0, 5, 0},
};
} // namespace

// Gives 3 without a gameplay context, and also when the option is not a number or is zero or
// negative. The result is therefore at least 1, which RenderIcon needs for its division.
int32_t QVDataInventoryItem::GetPixelSize()
{
    QVContext* current = QVContext::GetCurrentContext();
    QVContext* gameplay = current ? current->GetGameplayContext() : nullptr;
    if (!gameplay)
        return 3;
    const QVScriptVar option = gameplay->GetOption("InventoryPixelSize");
    const int32_t size = option.IsNumber() ? option.AsInt(3) : 3;
    // The icon's size divides by it.
    return size > 0 ? size : 3;
}

QVID QVDataInventoryItem::RenderIcon() const
{
    return RenderIcon(QVContentManager::Get());
}

// Describes the icon's scene to the render context in a series of messages and returns the id of
// the texture the scene is drawn into. The ids are made here and repeated in the messages, so
// nothing has to wait for an answer. Without a model name it returns the none id and posts
// nothing.
QVID QVDataInventoryItem::RenderIcon(QVContentManager& ioContent) const
{
    if (mIconModel.IsEmpty())
        return QVID::None();
    const IconTypes& types = GetIconTypes();
    QVContext* render = FindRenderContext();
    const QVID scene;
    const QVID camera;
    const QVID anchor;
    const QVID object;
    const QVID texture;

    QVTransform cameraTransform;
    // The camera stands at the negated icon position: (1, 2, 3) in the record puts it at (-1, -2,
    // -3).
    cameraTransform.SetTranslate(QVPreciseVector(-static_cast<double>(mIconPosition.x),
                                                 -static_cast<double>(mIconPosition.y),
                                                 -static_cast<double>(mIconPosition.z)));
    QVTransform objectTransform;
    // The record keeps its angles in degrees, while the matrix is made from radians.
    objectTransform.SetRotation(QVMakeRotationMatrix(mIconRotation.x * QV_DEGREES_TO_RADIANS, mIconRotation.y * QV_DEGREES_TO_RADIANS,
                                                     mIconRotation.z * QV_DEGREES_TO_RADIANS));
    const int32_t pixelSize = GetPixelSize();

    // The scene comes first because the later messages name it; likewise the anchor and both
    // entities are added before they are attached.
    Post(render, types.mAddScene, scene, false);
    // Multiplying before dividing truncates once for the whole side. If a square had 100 pixels,
    // three squares at pixel size 3 would give 100, where dividing first would give 99.
    Post(render, types.mSetAdditionalScene, scene, QVEnum("Preview Window"), texture,
         mWidth * QV_TILE_PIXELS / pixelSize, mHeight * QV_TILE_PIXELS / pixelSize, GetIconName(), true);
    Post(render, types.mAddAnchor, scene, anchor, QVEnum("Item Icon Anchor"));
    Post(render, types.mAddEntity, scene, object, QVEnum("Item Icon Object"));
    Post(render, types.mAddEntity, scene, camera, QVEnum("Item Icon Camera"));
    Post(render, types.mAttachEntity, scene, anchor, object, objectTransform, false);
    Post(render, types.mSetCurrentPlayer, scene, object);
    Post(render, types.mAttachEntity, scene, anchor, camera, QVTransform(), false);
    Post(render, types.mAttachCamera, scene, camera);
    Post(render, types.mSetCameraTransform, scene, camera, cameraTransform, mIconCameraFOV, QVID::None());

    QVContentManager& content = ioContent;
    const QVSmartReference<QVRefObject> model = content.GetModel(mIconModel.GetString());
    // By now the scene, its camera and its texture have been posted, so the caller still gets the
    // texture's id although no model or lights follow.
    if (!model)
        return texture;
    if (!mIconPalette.IsEmpty())
    {
        // The palette is applied before the model is posted, so the render context is handed a
        // model that already has it. A palette that is not found leaves the model as loaded.
        if (const QVSmartReference<QVPalette> palette = content.GetPalette(mIconPalette))
            palette->Apply(model.Get(), content);
    }
    const QVID modelObject;
    Post(render, types.mAttachEntityObject, scene, object, modelObject, model);
    const QVVector grey(0.4f, 0.4f, 0.4f);
    Post(render, types.mSetSceneDirLight, scene, QVEnum("Icon Light 1"), grey, QVVector(-0.5f, 0.5f, -0.35f));
    Post(render, types.mSetSceneDirLight, scene, QVEnum("Icon Light 2"), grey, QVVector(0.5f, 0.5f, -0.35f));
    Post(render, types.mSetSceneDirLight, scene, QVEnum("Icon Light 3"), grey, QVVector(0.0f, 1.0f, 0.0f));
    Post(render, types.mSetSceneDirLight, scene, QVEnum("Icon Light 45"), grey, QVVector(0.35f, -0.35f, 0.5f));
    Post(render, types.mSetSceneDirLight, scene, QVEnum("Icon Light 5"), grey, QVVector(-0.35f, -0.35f, 0.5f));
    return texture;
}

// Builds the texture square by square: the occupied neighbours choose a row of the tile table, and
// the row's image is copied in with its turn. The finished grid is posted to the render context
// under the grid texture's name.
void QVDataInventoryItem::MakeGridTexture() const
{
    constexpr int32_t tile = QV_TILE_PIXELS;
    QVColorGrid images[std::size(QV_TILE_IMAGES)];
    for (size_t i = 0; i < std::size(QV_TILE_IMAGES); ++i)
        images[i].LoadImage(QVEnum(QV_TILE_IMAGES[i]));

    // Squares without a tile (empty squares, unreadable tiles) stay transparent black.
    QVSmartReference<QVTextureData> data(new QVTextureData());
    data->mGrid = QVColorGrid(mWidth * tile, mHeight * tile, QVColorGrid::Cell());
    const auto occupied = [this](int32_t inX, int32_t inY) {
        // The range tests come before IsEmptySquare, so it is asked about squares inside the item
        // alone. Squares outside count as free, which gives the item's rim its border tiles.
        return inX >= 0 && inX < mWidth && inY >= 0 && inY < mHeight && !IsEmptySquare(inX, inY);
    };
    bool reported[std::size(QV_TILE_IMAGES)] = {};
    for (int32_t x = 0; x < mWidth; ++x)
    {
        for (int32_t y = 0; y < mHeight; ++y)
        {
            if (!occupied(x, y))
                continue;
            // Up is y + 1. In an item of 2 x 1 full squares, square (0, 0) has just a right
            // neighbour and gets image 4 with turn 3, and square (1, 0) has just a left one and
            // gets image 4 with turn 1.
            const bool up = occupied(x, y + 1), down = occupied(x, y - 1);
            const bool left = occupied(x - 1, y), right = occupied(x + 1, y);
            const TileRow* row = std::find_if(std::begin(QV_TILE_ROWS), std::end(QV_TILE_ROWS), [&](const TileRow& r) {
                return r.mUp == up && r.mDown == down && r.mLeft == left && r.mRight == right;
            });
            const QVColorGrid& image = images[row->mImage];
            // The turns are those of a square tile: an image of another size gives only its
            // largest square corner of at most one square's pixels.
            const int32_t size = std::min({image.GetWidth(), image.GetHeight(), tile});
            // An image of width 0 is not reported here; its size is 0, so the loops below copy
            // nothing. The flags limit the report to one per image and call, however many squares
            // use it.
            if ((image.GetWidth() != tile || image.GetHeight() != tile) && image.GetWidth() > 0 &&
                !reported[row->mImage])
            {
                reported[row->mImage] = true;
                QV_REPORT_ERROR(QVString("Inventory grid tile ") + QV_TILE_IMAGES[row->mImage] + " is " +
                                image.GetWidth() + " x " + image.GetHeight() + " pixels, not " + tile + " x " +
                                tile + "; " + size + " x " + size + " of it are used");
            }
            for (int32_t i = 0; i < size; ++i)
            {
                for (int32_t j = 0; j < size; ++j)
                {
                    // (sx, sy) is the source cell for target cell (i, j). With size 4, target (0,
                    // 0) takes source (0, 0) at turn 0, (3, 0) at turn 1, (3, 3) at turn 2 and (0,
                    // 3) at turn 3.
                    int32_t sx = i, sy = j;
                    switch (row->mTurn)
                    {
                    case 1: sx = size - 1 - j; sy = i; break;
                    case 2: sx = size - 1 - i; sy = size - 1 - j; break;
                    case 3: sx = j; sy = size - 1 - i; break;
                    default: break;
                    }
                    data->mGrid.SetCell(tile * x + i, tile * y + j, image.GetCell(sx, sy));
                }
            }
        }
    }
    Post(FindRenderContext(), QV_MSG_CREATE_TEXTURE, GetGridTextureName(), data);
}

void QVDataInventoryItem::PrepareTextures() const
{
    PrepareTextures(QVContentManager::Get());
}

// The icon is requested on every call, the grid texture once per name. The name is entered under
// the lock before the texture is made, so of two threads with the same name one makes it and the
// other returns at once. The lock is released before MakeGridTexture, which loads images and may
// report.
void QVDataInventoryItem::PrepareTextures(QVContentManager& ioContent) const
{
    RenderIcon(ioContent);
    const QVEnum name = GetGridTextureName();
    {
        QVScopedLock lock(sMadeGridTexturesLock);
        if (!sMadeGridTextures.insert(name).second)
            return;
    }
    MakeGridTexture();
}
