// QVRenderCollector: the pass sequence of one scene view.

#include "render/collector/QVRenderCollector.h"

#include "render/collector/QVRenderSequenceHost.h"
#include "render/targets/QVRenderTargetSet.h"
#include "render/views/QVCamera.h"

#include <string>

namespace
{
// Pass kinds of the renderer's pass table.
constexpr int32_t kDrawPortalOutside = 0;
constexpr int32_t kDrawPortalClearDepth = 1;
constexpr int32_t kDepthOnly = 2;
constexpr int32_t kPortalRoom = 3;
constexpr int32_t kDrawPortalUndoStencil = 4;
constexpr int32_t kDrawAtmosphereFilter = 5;
constexpr int32_t kSkyboxRGB = 7;
// Kinds 8 to 19 draw before a group's children and kinds 20 to 33 after them, so the two ranges
// must stay adjacent and not overlap.
constexpr int32_t kFirstOpaque = 8;
constexpr int32_t kLastOpaque = 19;
constexpr int32_t kFirstBlended = 20;
constexpr int32_t kLastBlended = 33;
constexpr int32_t kWorldMenu = 34;
constexpr int32_t kMenuHUD = 35;
constexpr int32_t kMenu = 36;
// From here on the kinds name full-screen copy passes, which go through Copy and Combine and have
// no bucket to draw.
constexpr int32_t kImageCopy = 37;
constexpr int32_t kBlurBegin = 38;
constexpr int32_t kBlurEnd = 39;
constexpr int32_t kBlurHorizontal = 40;
constexpr int32_t kBlurVertical = 41;
constexpr int32_t kBloomBegin = 42;
constexpr int32_t kBloomEnd = 43;
constexpr int32_t kBloomHorizontal = 44;
constexpr int32_t kBloomVertical = 45;
constexpr int32_t kFXAA = 46;

// GPU time marks of the sequence (the render context's section numbers).
constexpr int32_t kMarkSkybox = 38;
constexpr int32_t kMarkWorld = 39;
constexpr int32_t kMarkFirstPerson = 41;
constexpr int32_t kMarkScreenSpace = 42;

constexpr int32_t kBackBuffer = QVRenderSequenceHost::QV_BACK_BUFFER;

// The fog the passes read outside any group: no name, black, slope 1, density 0.
QVDataFog MakeClearFog()
{
    return QVDataFog();
}
} // namespace

// The flag is read once at the start of Render, so a begin and its end always agree even if the
// host's setting changes during the frame.
void QVRenderCollector::BeginEvent(const char* inName)
{
    if (mAnnotating)
        mpHost->BeginEvent(inName);
}

void QVRenderCollector::EndEvent()
{
    if (mAnnotating)
        mpHost->EndEvent();
}

// An empty bucket never reaches the host, so its pass is not run at all.
void QVRenderCollector::DrawBucket(QVRenderGroup& inGroup, int32_t inKind)
{
    QVRenderGeometries& bucket = inGroup.GetBucket(inKind);
    if (bucket.HasContent())
        mpHost->DrawBucket(inKind, bucket, mpCamera);
}

void QVRenderCollector::DrawBuckets(QVRenderGroup& inGroup, int32_t inFirst, int32_t inLast)
{
    for (int32_t kind = inFirst; kind <= inLast; ++kind)
        DrawBucket(inGroup, kind);
}

void QVRenderCollector::Render(QVCamera* inCamera, bool inCurrentScene)
{
    if (!mpHost || !mpMainGroup)
        return;
    mpCamera = inCamera;
    mAnnotating = mpHost->IsAnnotating();
    const bool insideInterior = inCamera && inCamera->FindParentInteriorView();
    TakeCameraSphere();
    QVPlanetView* cameraPlanet = inCamera ? inCamera->FindParentPlanetView() : nullptr;
    mpHost->SetCameraPlanetView(cameraPlanet);
    mpHost->SetPassState(MakeClearFog());

    if (inCamera)
    {
        // Only the two root groups are sorted here. The stage groups are not their children and
        // are sorted in DrawStages, just before each is drawn.
        mpMainGroup->SortTree(*inCamera);
        mpFirstPersonGroup->SortTree(*inCamera);
    }

    QVRenderGroup& main = *mpMainGroup;
    // Both conditions are needed: without a window surface there is no mark to draw into, so the
    // sky is drawn unmasked and the outside stages are dropped undrawn at the end of the frame.
    if (insideInterior && main.GetBucket(kDrawPortalOutside).HasContent())
    {
        // The outside seen through the interior's windows: the window surfaces mark the
        // stencil, the sky and the outside volumes draw inside the mark, then the mark is undone.
        BeginEvent("Outside Portal");
        BeginEvent("Start Portal");
        DrawBucket(main, kDrawPortalOutside);
        // The sky and the outside stages draw at portal depth 1. A portal inside those stages
        // raises it to 2 and brings it back to 1, so nesting works by relative steps.
        mpHost->ChangePortalDepth(1);
        EndEvent();
        BeginEvent("Skybox");
        mpHost->MarkGPUTime(kMarkSkybox);
        DrawBuckets(main, kDrawAtmosphereFilter, kSkyboxRGB);
        EndEvent();
        mpHost->MarkGPUTime(kMarkWorld);
        DrawStages(mOutsideStages);
        EndEvent();
        BeginEvent("End Portal");
        // The depth returns to 0 before the window surfaces are drawn again, so these passes run
        // at the same level as the one that made the mark.
        mpHost->ChangePortalDepth(-1);
        DrawBucket(main, kDrawPortalClearDepth);
        DrawBucket(main, kDepthOnly);
        DrawBucket(main, kDrawPortalUndoStencil);
        mpHost->ClearTarget12();
        EndEvent();
    }
    else
    {
        BeginEvent("Skybox");
        mpHost->MarkGPUTime(kMarkSkybox);
        DrawBuckets(main, kDrawAtmosphereFilter, kSkyboxRGB);
        EndEvent();
    }

    BeginEvent("Player Volume");
    mpHost->MarkGPUTime(kMarkWorld);
    DrawStages(mPlayerStages);
    mpHost->MarkGPUTime(kMarkFirstPerson);
    EndEvent();

    // Drawing the stages leaves the planet view of the last group in the pass state, so the
    // camera's own is put back for the first-person layer.
    mpHost->SetCameraPlanetView(cameraPlanet);
    BeginEvent("First Person");
    // With the world's depth gone, nearby walls cannot hide the first-person geometry. This has to
    // follow the player stages, which still need that depth.
    mpHost->ClearDepth();
    DrawBuckets(*mpFirstPersonGroup, kFirstOpaque, kLastBlended);
    EndEvent();
    mpHost->MarkGPUTime(kMarkScreenSpace);

    // The copy to the back buffer is part of this step, so a view that is not the current scene
    // leaves its picture in the set's targets.
    if (inCurrentScene)
        RenderImageEffects();

    // Menus come after the image effects, so blur, bloom and FXAA leave them untouched.
    BeginEvent("Menus");
    DrawBucket(*mpFirstPersonGroup, kMenuHUD);
    DrawBucket(main, kMenu);
    EndEvent();

    // The stages and their groups go back to the pool; the root groups stay, emptied.
    mPlayerStages.Reset();
    mOutsideStages.Reset();
    mpMainGroup->ClearContents();
    mpFirstPersonGroup->ClearContents();
    // The current group may still be a stage's group here; pointing back to the main group
    // releases it and gives the next collection a valid root.
    mpCurrentGroup = mpMainGroup;
}

void QVRenderCollector::RenderImageEffects()
{
    using Set = QVRenderTargetSet;
    // The target that holds the picture so far. A step that combines into the other full-size
    // target of the same format (the colour and the work target, both RGBA16F at the scene's
    // size) leaves the picture there instead of copying it back texel for texel: the next step
    // reads it where it is, and the picture is the same with one full-screen pass fewer.
    int32_t image = Set::QV_TARGET_COLOUR;
    // The capture is by reference, so the answer follows each change of image. With blur and bloom
    // both on, the picture goes from colour to work and back to colour; with only one of them it
    // ends in work.
    const auto other = [&image] { return image == Set::QV_TARGET_COLOUR ? Set::QV_TARGET_WORK : Set::QV_TARGET_COLOUR; };
    if (mpHost->IsBlurAllowed() && mpHost->IsBlur1Active())
    {
        BeginEvent("Blur");
        mpHost->Copy(kBlurBegin, image, Set::QV_TARGET_HALF_B);
        mpHost->SetBlurStep(1);
        mpHost->Copy(kBlurHorizontal, Set::QV_TARGET_HALF_B, Set::QV_TARGET_HALF_A);
        mpHost->Copy(kBlurVertical, Set::QV_TARGET_HALF_A, Set::QV_TARGET_HALF_B);
        if (mpHost->IsBlur2Active())
        {
            // The second round starts from the first round's result in half B, so the two blurs
            // add up. The step must be set before the copies that read it.
            mpHost->SetBlurStep(2);
            mpHost->Copy(kBlurHorizontal, Set::QV_TARGET_HALF_B, Set::QV_TARGET_HALF_A);
            mpHost->Copy(kBlurVertical, Set::QV_TARGET_HALF_A, Set::QV_TARGET_HALF_B);
        }
        const int32_t next = other();
        mpHost->Combine(kBlurEnd, Set::QV_TARGET_HALF_B, image, next);
        image = next;
        EndEvent();
    }
    if (mpHost->IsBloomAllowed())
    {
        BeginEvent("Bloom");
        // Bloom takes its light from the second output, not from the picture, so the blur does not
        // change it. Half A is free for reuse because the blur has already been combined.
        mpHost->Copy(kBloomBegin, Set::QV_TARGET_OUTPUT_2, Set::QV_TARGET_HALF_A);
        mpHost->Copy(kBloomBegin, Set::QV_TARGET_HALF_A, Set::QV_TARGET_QUARTER_B);
        for (int32_t i = 0; i < 2; ++i)
        {
            mpHost->Copy(kBloomHorizontal, Set::QV_TARGET_QUARTER_B, Set::QV_TARGET_QUARTER_A);
            mpHost->Copy(kBloomVertical, Set::QV_TARGET_QUARTER_A, Set::QV_TARGET_QUARTER_B);
        }
        const int32_t next = other();
        mpHost->Combine(kBloomEnd, Set::QV_TARGET_QUARTER_B, image, next);
        image = next;
        EndEvent();
    }
    // The copy back is made only when something later reads the colour target; otherwise the final
    // step takes the picture from the work target directly.
    if (image != Set::QV_TARGET_COLOUR && mpHost->IsColourTargetRead())
    {
        mpHost->Copy(kImageCopy, image, Set::QV_TARGET_COLOUR);
        image = Set::QV_TARGET_COLOUR;
    }
    if (mpHost->IsFXAA())
    {
        BeginEvent("FXAA");
        mpHost->Copy(kImageCopy, image, Set::QV_TARGET_FULL);
        mpHost->Copy(kFXAA, Set::QV_TARGET_FULL, kBackBuffer);
        EndEvent();
    }
    else
    {
        mpHost->Copy(kImageCopy, image, kBackBuffer);
    }
}

// BuildStage appends a volume before the ones behind it, so walking backwards draws the farthest
// first. For a room A that looks into B, and B into C, the list is A, B, C and the order drawn is
// C, B, A.
void QVRenderCollector::DrawStages(StageList& ioStages)
{
    for (int32_t i = ioStages.GetCount() - 1; i >= 0; --i)
    {
        QVRenderVolumeStage& stage = *ioStages[i];
        QVRenderGroup& group = *stage.GetGroup();
        if (stage.GetPortal())
        {
            // The portal's surface is drawn at the outer depth and the contents one level deeper.
            // Stages without a portal, such as planets, skip this and the matching undo below, so
            // the depth is balanced after each stage.
            DrawBucket(group, kPortalRoom);
            mpHost->ChangePortalDepth(1);
        }
        if (mAnnotating)
            BeginEvent(group.GetName().GetString().c_str());
        if (mpCamera)
            group.SortTree(*mpCamera);
        DrawGroup(group);
        if (mAnnotating)
            EndEvent();
        if (stage.GetPortal())
        {
            mpHost->ChangePortalDepth(-1);
            DrawBucket(group, kDrawPortalUndoStencil);
            mpHost->ClearTarget12();
        }
    }
}

// Opaque kinds come first, then the children with all their own kinds, then this group's blended
// kinds, so that transparent surfaces blend over everything solid in the subtree.
void QVRenderCollector::DrawGroup(QVRenderGroup& inGroup)
{
    mpHost->SetCameraPlanetView(inGroup.GetPlanetView());
    mpHost->SetPassState(inGroup.GetFog());
    DrawBuckets(inGroup, kFirstOpaque, kLastOpaque);
    for (const QVSmartReference<QVRenderGroup>& child : inGroup.GetChildren())
    {
        if (mAnnotating)
        {
            const std::string name = std::string("Child Volume: ") + child->GetName().GetString().c_str();
            BeginEvent(name.c_str());
        }
        DrawGroup(*child);
        EndEvent();
    }
    // The children have set their own planet view and fog, so this group's are set again before
    // its blended kinds.
    mpHost->SetCameraPlanetView(inGroup.GetPlanetView());
    mpHost->SetPassState(inGroup.GetFog());
    DrawBuckets(inGroup, kFirstBlended, kLastBlended);
    DrawBucket(inGroup, kWorldMenu);
}
