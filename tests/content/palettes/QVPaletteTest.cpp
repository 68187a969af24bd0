/*
 * Checks how palettes are built, applied, stored and shared, on fake nodes and materials in place
 * of the render side. A palette holds entries by slot name; applying it walks a node tree through
 * the material operations and gives geometries with a base material a recoloured variant, which
 * the content manager caches by palette name and source material. The operations are a static
 * pointer, so the fixture installs its own before a test and clears it afterwards, and its clone
 * count shows whether the cache was used. Other tests take the entries through script, text and
 * encoded tables, and the last one drives pool and registry from four threads.
 */
#include "content/QVContentTestSupport.h"

#include "content/palettes/QVPalette.h"
#include "content/palettes/QVPaletteMaterialOps.h"
#include "rules/values/QVSLTable.h"
#include "runtime/io/QVTextFileStream.h"

#include "content/registries/QVPaletteRegistry.h"

#include <string>
#include <thread>
#include <vector>

namespace
{
// A material as the render side has it: 15 slots and a base flag.
class QVFakeMaterial : public QVRefObject
{
public:
    // Only the first three slots get names and values. Emit colour 0.25 and bloom 2 differ from
    // what the palettes in these tests set, so a check can tell a value that was kept from one
    // that was overwritten.
    explicit QVFakeMaterial(bool inBase = true) : mBase(inBase)
    {
        const char* names[] = {"Hull", "Trim", "Glass"};
        for (int i = 0; i < 3; ++i)
        {
            mSlots[i].mName = names[i];
            mSlots[i].mDiffuse = QVVector(0.5f, 0.5f, 0.5f);
            mSlots[i].mEmitColor = QVVector(0.25f, 0.25f, 0.25f);
            mSlots[i].mEmitBloom = 2.0f;
        }
    }
    bool mBase;
    QVMaterialSlot mSlots[15];
};

// A scene-graph node: a geometry node carries a material.
class QVFakeNode : public QVRefObject
{
public:
    // The node shares ownership of the material, so a material made in the call lives as long as a
    // node uses it. A geometry may have no material, and a node with inGeometry false only groups
    // its children.
    explicit QVFakeNode(QVFakeMaterial* inMaterial = nullptr, bool inGeometry = true)
        : mIsGeometry(inGeometry), mpMaterial(inMaterial)
    {
    }
    // Takes ownership of the child. The returned pointer is for convenience and is valid while the
    // parent lives.
    QVFakeNode* Add(QVFakeNode* inChild)
    {
        mChildren.emplace_back(inChild);
        return inChild;
    }
    QVFakeMaterial* GetMaterial() const { return mpMaterial.Get(); }

    bool mIsGeometry;
    QVSmartReference<QVFakeMaterial> mpMaterial;
    std::vector<QVSmartReference<QVFakeNode>> mChildren;
};

class QVFakeMaterialOps : public QVPaletteMaterialOps
{
public:
    // Adds a node before its children. A group is not added itself, but the walk goes on below it,
    // so geometries under a group are found as well.
    void CollectGeometries(QVRefObject* inRoot, QVArray<QVRefObject*>& ioGeometries) override
    {
        auto* node = static_cast<QVFakeNode*>(inRoot);
        if (node->mIsGeometry)
            ioGeometries.Add(node);
        for (const QVSmartReference<QVFakeNode>& child : node->mChildren)
            CollectGeometries(child.Get(), ioGeometries);
    }
    // Gives null for a geometry without a material; the caller has to expect that.
    QVRefObject* GetMaterial(QVRefObject* inGeometry) override
    {
        return static_cast<QVFakeNode*>(inGeometry)->mpMaterial.Get();
    }
    // Assigning the reference releases the node's former material, which is destroyed here if
    // nothing else holds it.
    void SetMaterial(QVRefObject* inGeometry, QVRefObject* inMaterial) override
    {
        static_cast<QVFakeNode*>(inGeometry)->mpMaterial = static_cast<QVFakeMaterial*>(inMaterial);
    }
    bool IsBaseMaterial(QVRefObject* inMaterial) override { return static_cast<QVFakeMaterial*>(inMaterial)->mBase; }
    // Copies the slots and clears the base flag. That flag decides what a later palette does: a
    // base material is cloned, a variant is changed in place. The count lets tests see cache hits.
    QVSmartReference<QVRefObject> CloneAsVariant(QVRefObject* inMaterial) override
    {
        ++mCloneCount;
        auto* clone = new QVFakeMaterial(*static_cast<QVFakeMaterial*>(inMaterial));
        clone->mBase = false;
        return clone;
    }
    // Points straight into the material, so writing to the slots changes it for every node that
    // shares it. All 15 slots are offered, including those without a name.
    QVMaterialSlot* GetSlots(QVRefObject* inMaterial, int32_t& outCount) override
    {
        outCount = 15;
        return static_cast<QVFakeMaterial*>(inMaterial)->mSlots;
    }
    int mCloneCount = 0;
};

class QVPaletteTest : public QVContentScriptTest
{
protected:
    void SetUp() override
    {
        QVContentScriptTest::SetUp();
        QVPalette::SetMaterialOps(&mOps);
    }
    // mOps goes away with the fixture, so the static pointer must not keep its address.
    void TearDown() override { QVPalette::SetMaterialOps(nullptr); }

    // A palette made from a script definition.
    QVSmartReference<QVPalette> Make(const std::string& inDefinition) { return QVPalette::Create(Eval(inDefinition)); }

    QVFakeMaterialOps mOps;
};

// The reference leads into the material the node has at this moment, so take it again after a
// palette was applied. The node must have a material.
const QVMaterialSlot& Slot(const QVFakeNode* inNode, int inIndex)
{
    return inNode->GetMaterial()->mSlots[inIndex];
}

void ExpectColor(const QVVector& inColor, float inX, float inY, float inZ)
{
    EXPECT_FLOAT_EQ(inColor.x, inX);
    EXPECT_FLOAT_EQ(inColor.y, inY);
    EXPECT_FLOAT_EQ(inColor.z, inZ);
}

// Palettes made from this text in separate calls have the same name and therefore share the same
// cached variants.
constexpr const char* QV_RED_HULL = "{ Name = 'RedHull', { Name = 'Hull', Diffuse = QVVector(1, 0, 0) } }";
} // namespace

TEST_F(QVPaletteTest, ScriptDefinitionsLeaveWhatTheyDoNotSetUnset)
{
    // Index 1 and 3 both fill Hull, 2 fills Trim, 4 fills the empty name and 5 is nil, so index 6
    // is not reached: three entries remain.
    QVSmartReference<QVPalette> palette = Make(R"({ Name = 'Rust',
        { Name = 'Hull', Diffuse = QVVector(0.5, 0.25, 0), EmitValue = 3 },
        { Name = 'Trim', Diffuse = { 1, 1, 1 }, Specular = QVVector(1, 1, 1), SpecularHardness = 10 },
        { Name = 'Hull', Diffuse = QVVector(1, 0, 0) },
        { Diffuse = QVVector(0, 1, 0) },
        nil,
        { Name = 'AfterTheGap' },
    })");
    EXPECT_EQ(palette->GetName(), QVEnum("Rust"));
    EXPECT_EQ(palette->GetEntries().size(), 3u) << "reading stops at the first index without a value";

    const QVMaterialSlot& hull = palette->GetEntries().at("Hull");
    EXPECT_EQ(hull.mName, QVEnum("Hull"));
    ExpectColor(hull.mDiffuse, 1, 0, 0);
    // The first Hull entry set EmitValue to 3. The later one sets only Diffuse, and nothing of the
    // first is merged into it.
    EXPECT_FALSE(QVMaterialSlot::IsSet(hull.mEmitValue)) << "a repeated slot name replaces every value";
    EXPECT_EQ(hull.mDiffuseAlpha, 1.0f);

    const QVMaterialSlot& trim = palette->GetEntries().at("Trim");
    EXPECT_FALSE(QVMaterialSlot::IsSet(trim.mDiffuse.x)) << "a plain table is not a colour";
    ExpectColor(trim.mSpecular, 1, 1, 1);
    EXPECT_EQ(trim.mSpecularHardness, 10.0f);
    // For the two colours the x component alone is tested for the marker of an unset value.
    for (const float value : {trim.mEmitValue, trim.mEmitBloom, trim.mEmitColor.x, trim.mBacksideColor.x})
        EXPECT_FALSE(QVMaterialSlot::IsSet(value));

    EXPECT_EQ(palette->GetEntries().count(QVEnum()), 1u) << "an entry without a name fills the empty name";
    EXPECT_EQ(Make("{ { Name = 'Hull' } }")->GetName(), QV_BLANK_PALETTE);
}

// Objects sharing a base material share one cached variant; only the slots the palette names
// change, and only in the values it sets.
TEST_F(QVPaletteTest, ANamedPaletteMakesEachVariantOnce)
{
    // The tree has two geometries sharing one material, a group without geometry, and below the
    // group a geometry without material. A second tree uses the same material again.
    QVSmartReference<QVFakeMaterial> shared(new QVFakeMaterial());
    QVSmartReference<QVFakeNode> first(new QVFakeNode(shared.Get()));
    QVFakeNode* child = first->Add(new QVFakeNode(shared.Get()));
    QVFakeNode* group = first->Add(new QVFakeNode(nullptr, false));
    QVFakeNode* bare = group->Add(new QVFakeNode(nullptr));
    QVSmartReference<QVFakeNode> second(new QVFakeNode(shared.Get()));

    QVSmartReference<QVPalette> palette = Make(QV_RED_HULL);
    palette->Apply(first.Get(), *mpManager);
    palette->Apply(second.Get(), *mpManager);

    // Three geometries in two trees use the material, yet one clone is enough: the first creates
    // and caches it, the other two find it.
    EXPECT_EQ(mOps.mCloneCount, 1);
    QVFakeMaterial* variant = first->GetMaterial();
    ASSERT_NE(variant, shared.Get());
    EXPECT_FALSE(variant->mBase);
    EXPECT_EQ(child->GetMaterial(), variant);
    EXPECT_EQ(second->GetMaterial(), variant);
    // A geometry without material is passed over and gets none from the palette.
    EXPECT_EQ(bare->GetMaterial(), nullptr);
    // The cache is asked with the source material, not with the variant the nodes now carry.
    EXPECT_EQ(mpManager->GetPaletteVariant("RedHull", shared.Get()).Get(), variant);

    // Hull takes the red the palette sets and keeps its own emit values; Trim, slot 1, is not
    // named by the palette and keeps its grey.
    ExpectColor(Slot(first.Get(), 0).mDiffuse, 1, 0, 0);
    ExpectColor(Slot(first.Get(), 0).mEmitColor, 0.25f, 0.25f, 0.25f);
    EXPECT_EQ(Slot(first.Get(), 0).mEmitBloom, 2.0f);
    ExpectColor(Slot(first.Get(), 1).mDiffuse, 0.5f, 0.5f, 0.5f);
    // The source material is untouched.
    ExpectColor(shared->mSlots[0].mDiffuse, 0.5f, 0.5f, 0.5f);
}

TEST_F(QVPaletteTest, ThePaletteWithoutMatchingSlotsGivesAPlainClone)
{
    QVSmartReference<QVFakeMaterial> base(new QVFakeMaterial());
    QVSmartReference<QVFakeNode> node(new QVFakeNode(base.Get()));
    // No slot is called Sail. The base material is still replaced by a variant, so the clone does
    // not depend on a slot matching.
    Make("{ Name = 'Nothing', { Name = 'Sail', Diffuse = QVVector(1, 1, 1) } }")->Apply(node.Get(), *mpManager);
    ASSERT_NE(node->GetMaterial(), base.Get());
    for (int i = 0; i < 15; ++i)
    {
        EXPECT_EQ(Slot(node.Get(), i).mName, base->mSlots[i].mName);
        ExpectColor(Slot(node.Get(), i).mDiffuse, base->mSlots[i].mDiffuse.x, base->mSlots[i].mDiffuse.y,
                    base->mSlots[i].mDiffuse.z);
    }
}

TEST_F(QVPaletteTest, TheBlankPaletteIsNeverCached)
{
    QVSmartReference<QVFakeMaterial> base(new QVFakeMaterial());
    QVSmartReference<QVFakeNode> a(new QVFakeNode(base.Get()));
    QVSmartReference<QVFakeNode> b(new QVFakeNode(base.Get()));
    QVSmartReference<QVPalette> blank = Make("{ { Name = 'Hull', Diffuse = QVVector(0, 0, 1) } }");
    blank->Apply(a.Get(), *mpManager);
    blank->Apply(b.Get(), *mpManager);
    // A definition without a name gets the common blank name, so a variant cached under it could
    // be given to a different unnamed palette. Every use on a base material therefore makes its
    // own clone, even with the same palette object.
    EXPECT_EQ(mOps.mCloneCount, 2);
    EXPECT_NE(a->GetMaterial(), b->GetMaterial());
    EXPECT_FALSE(mpManager->GetPaletteVariant(QV_BLANK_PALETTE, base.Get()));
}

// A material that already is a variant is recoloured in place, for every object sharing it.
TEST_F(QVPaletteTest, ASecondPaletteChangesVariantsInPlace)
{
    QVSmartReference<QVFakeMaterial> base(new QVFakeMaterial());
    QVSmartReference<QVFakeNode> a(new QVFakeNode(base.Get()));
    QVSmartReference<QVFakeNode> b(new QVFakeNode(base.Get()));
    Make(QV_RED_HULL)->Apply(a.Get(), *mpManager);
    // This is a second palette object, but its name and the base material match the cached
    // variant, so both nodes end up with one material.
    Make(QV_RED_HULL)->Apply(b.Get(), *mpManager);
    QVFakeMaterial* red = a->GetMaterial();

    Make("{ Name = 'GreenHull', { Name = 'Hull', Diffuse = QVVector(0, 1, 0) } }")->Apply(a.Get(), *mpManager);
    EXPECT_EQ(mOps.mCloneCount, 1);
    EXPECT_EQ(a->GetMaterial(), red);
    // The palette was applied to a only. The green shows on b because both hold the same variant
    // and no clone was made.
    ExpectColor(Slot(b.Get(), 0).mDiffuse, 0, 1, 0);
}

TEST_F(QVPaletteTest, RegisteringAPaletteAgainDropsItsVariants)
{
    QVSmartReference<QVFakeMaterial> base(new QVFakeMaterial());
    QVSmartReference<QVFakeNode> node(new QVFakeNode(base.Get()));
    mpManager->CreatePalette(Eval(QV_RED_HULL));
    mpManager->GetPalette("RedHull")->Apply(node.Get(), *mpManager);
    // The node keeps this material alive after the cache lets it go, so the later comparison of
    // addresses cannot meet a new material at a reused address.
    QVFakeMaterial* first = node->GetMaterial();
    ASSERT_TRUE(mpManager->GetPaletteVariant("RedHull", base.Get()));

    mpManager->CreatePalette(Eval("{ Name = 'RedHull', { Name = 'Hull', Diffuse = QVVector(0.75, 0, 0) } }"));
    // The cached variant carries the old colour. Had it stayed, the next object would get 1
    // instead of 0.75, since the name and the base material are the same.
    EXPECT_FALSE(mpManager->GetPaletteVariant("RedHull", base.Get()));
    QVSmartReference<QVFakeNode> later(new QVFakeNode(base.Get()));
    mpManager->GetPalette("RedHull")->Apply(later.Get(), *mpManager);
    EXPECT_NE(later->GetMaterial(), first);
    ExpectColor(Slot(later.Get(), 0).mDiffuse, 0.75f, 0, 0);
    // One clone for each of the two definitions.
    EXPECT_EQ(mOps.mCloneCount, 2);
}

TEST_F(QVPaletteTest, AnUnknownPaletteIsReportedUntilItIsRegistered)
{
    QVReportRecorder reports;
    EXPECT_FALSE(mpManager->GetPalette("Later"));
    EXPECT_TRUE(reports.Contains("Cannot find palette: Later"));
    // Filled by hand instead of from a script: the registry files it under the name given to
    // SetPalette.
    QVSmartReference<QVPalette> palette = QVPalette::Acquire();
    palette->SetName("Later");
    mpManager->SetPalette("Later", palette.Get());
    EXPECT_EQ(mpManager->GetPalette("Later").Get(), palette.Get());
    mpManager->Cleanup();
    // The count of 1 is the local reference, so the manager holds none any more.
    EXPECT_EQ(palette->GetRefCount(), 1) << "Cleanup drops the registered palettes";
}

// The text form carries no EmitColor or EmitBloom: a loaded palette sets them to (0, 0, 0) and 1.
TEST_F(QVPaletteTest, TheTextFormRoundTrips)
{
    QVSmartReference<QVPalette> saved = Make(R"({ Name = 'Stored',
        { Name = 'Hull', Diffuse = QVVector(0.25, 0.5, 0.75), EmitValue = 2, Specular = QVVector(1, 0, 1),
          SpecularHardness = 12, BacksideColor = QVVector(0, 0.5, 0) },
        { Name = 'Trim', Diffuse = QVVector(1, 1, 0) } })");
    QVTempFolder folder;
    const QVString path((folder.GetPath() / "Palette.txt").string());
    {
        QVTextFileStream stream;
        ASSERT_TRUE(stream.Open(path, false, true));
        saved->Save(stream);
        // A line behind the palette's block. Reading it back directly after Load shows that Load
        // took neither too few nor too many lines.
        stream.WriteCString("AFTER");
    }
    QVTextFileStream stream;
    ASSERT_TRUE(stream.Open(path, false, false));
    QVSmartReference<QVPalette> loaded = QVPalette::Acquire();
    loaded->Load(stream);
    EXPECT_EQ(stream.ReadString(), "AFTER") << "the block is read to its end";

    EXPECT_EQ(loaded->GetName(), QVEnum("Stored"));
    ASSERT_EQ(loaded->GetEntries().size(), 2u);
    const QVMaterialSlot& hull = loaded->GetEntries().at("Hull");
    ExpectColor(hull.mDiffuse, 0.25f, 0.5f, 0.75f);
    EXPECT_EQ(hull.mEmitValue, 2.0f);
    ExpectColor(hull.mSpecular, 1, 0, 1);
    EXPECT_EQ(hull.mSpecularHardness, 12.0f);
    ExpectColor(hull.mBacksideColor, 0, 0.5f, 0);

    // The material starts with emit colour 0.25 and bloom 2, so the 0 and 1 found below can only
    // come from the loaded entry.
    QVSmartReference<QVFakeMaterial> base(new QVFakeMaterial());
    QVSmartReference<QVFakeNode> node(new QVFakeNode(base.Get()));
    loaded->Apply(node.Get(), *mpManager);
    ExpectColor(Slot(node.Get(), 0).mEmitColor, 0, 0, 0);
    EXPECT_EQ(Slot(node.Get(), 0).mEmitBloom, 1.0f);
    ExpectColor(Slot(node.Get(), 1).mDiffuse, 1, 1, 0);
}

TEST_F(QVPaletteTest, ADamagedTextBlockIsReportedAndReadOn)
{
    QVTempFolder folder;
    // The first line should be PALETTE, and the count announces a million entries where one
    // follows, cut off after its diffuse colour. Load has to stop at the end of the file, keep the
    // name and the entry it could read, and not trust the count.
    const QVString path(folder.WriteFile("Palette.txt", "PALETTES\r\nShort\r\n1000000\r\nHull\r\n1\r\n0\r\n0\r\n").string());
    QVReportRecorder reports;
    QVTextFileStream stream;
    ASSERT_TRUE(stream.Open(path, false, false));
    QVSmartReference<QVPalette> palette = QVPalette::Acquire();
    palette->Load(stream);
    EXPECT_EQ(palette->GetName(), QVEnum("Short"));
    EXPECT_EQ(palette->GetEntries().size(), 1u);
    ExpectColor(palette->GetEntries().at("Hull").mDiffuse, 1, 0, 0);
    EXPECT_TRUE(reports.Contains("PALETTE")) << "the wrong first line is reported";
    EXPECT_TRUE(reports.Contains("ends after 1 of 1000000 palette entries"));
}

TEST_F(QVPaletteTest, TheEncodedFormRoundTrips)
{
    QVSmartReference<QVPalette> saved = Make(R"({ Name = 'Encoded',
        { Name = 'Hull', Diffuse = QVVector(0.25, 0.5, 0.75), EmitBloom = 4, EmitColor = QVVector(1, 0, 0),
          BacksideColor = QVVector(0, 0, 1) },
        { Name = 'Trim', SpecularHardness = 7 } })");
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    saved->EncodeEntries(*table);
    const QVSmartReference<QVTable> data = table->GetTable("PaletteData");
    ASSERT_TRUE(data);
    // The entries sit in one sub-table together with their number, which decoding uses to know how
    // many to ask for.
    EXPECT_EQ(data->GetInt("Count", 0), 2);
    EXPECT_EQ(table->GetCount(), 1) << "only PaletteData: the palette's name is not part of it";

    // The decoded palette stays without a name, since the table holds none; whoever decodes has to
    // set it separately.
    QVSmartReference<QVPalette> loaded = QVPalette::Acquire();
    loaded->DecodeEntries(*table);
    ASSERT_EQ(loaded->GetEntries().size(), 2u);
    const QVMaterialSlot& hull = loaded->GetEntries().at("Hull");
    ExpectColor(hull.mDiffuse, 0.25f, 0.5f, 0.75f);
    EXPECT_EQ(hull.mEmitBloom, 4.0f);
    ExpectColor(hull.mEmitColor, 1, 0, 0);
    ExpectColor(hull.mBacksideColor, 0, 0, 1);
    // The saved entry did not set the hardness. The marker is written out and read back, so
    // applying the decoded palette still leaves that value of a material alone.
    EXPECT_FALSE(QVMaterialSlot::IsSet(hull.mSpecularHardness)) << "unset values travel as the marker";
    EXPECT_EQ(loaded->GetEntries().at("Trim").mSpecularHardness, 7.0f);
}

// Keys an entry leaves out take the decode defaults: EmitBloom and EmitColor unset, the
// rest the slot defaults.
TEST_F(QVPaletteTest, DecodingFillsMissingKeysWithItsDefaults)
{
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    QVSmartReference<QVPalette> palette = QVPalette::Acquire();
    palette->DecodeEntries(*table);
    EXPECT_TRUE(palette->GetEntries().empty()) << "no PaletteData, no entries";

    QVSLTable* data = table->SetTable("PaletteData", nullptr)->AsSLTable();
    QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
    entry->SetEnum("Name", "Hull");
    // Encoded entries are numbered from 0, unlike script definitions, which start at 1.
    data->SetAtom(QVSLAtom::MakeNumber(0), QVSLAtom(entry.Get()));
    // The count promises three entries while only number 0 exists. Entry 1 is reported as absent
    // and the entry already read is kept.
    data->SetInt("Count", 3);
    QVReportRecorder reports;
    palette->DecodeEntries(*table);
    ASSERT_EQ(palette->GetEntries().size(), 1u);
    EXPECT_TRUE(reports.Contains("PaletteData has no entry 1"));
    const QVMaterialSlot& hull = palette->GetEntries().at("Hull");
    // These values count as set even though the entry held nothing but a name, whereas bloom and
    // emit colour stay unset and would leave a material's own values in place.
    ExpectColor(hull.mDiffuse, 0, 0, 0);
    EXPECT_EQ(hull.mEmitValue, 0.0f);
    EXPECT_FALSE(QVMaterialSlot::IsSet(hull.mEmitBloom));
    EXPECT_FALSE(QVMaterialSlot::IsSet(hull.mEmitColor.x));
    EXPECT_EQ(hull.mSpecularHardness, 50.0f);
}

TEST_F(QVPaletteTest, ReleasedPalettesAreReusedEmpty)
{
    // Empties the static pool of what earlier tests left, so that the next Acquire can only return
    // the palette released here.
    QVPalette::ClearPool();
    QVPalette* first = nullptr;
    {
        QVSmartReference<QVPalette> palette = Make(QV_RED_HULL);
        // Kept for comparing addresses only. The end of the scope releases the last reference,
        // which puts the palette into the pool instead of destroying it.
        first = palette.Get();
    }
    QVSmartReference<QVPalette> next = QVPalette::Acquire();
    EXPECT_EQ(next.Get(), first);
    EXPECT_TRUE(next->GetName().IsEmpty());
    EXPECT_TRUE(next->GetEntries().empty());

    // A palette made directly also goes back to the pool.
    { QVSmartReference<QVPalette> direct(new QVPalette()); }
    // Only the directly made palette is in the pool: the first one is out again and held by next.
    EXPECT_EQ(QVPalette::GetPool().GetCount(), 1);
    QVPalette::ClearPool();
    EXPECT_EQ(QVPalette::GetPool().GetCount(), 0);
}

TEST_F(QVPaletteTest, ApplyingWithoutMaterialOperationsIsReported)
{
    // Takes away what SetUp installed. Apply then has to report the problem and leave the node
    // with its base material.
    QVPalette::SetMaterialOps(nullptr);
    QVSmartReference<QVFakeMaterial> base(new QVFakeMaterial());
    QVSmartReference<QVFakeNode> node(new QVFakeNode(base.Get()));
    QVReportRecorder reports;
    Make(QV_RED_HULL)->Apply(node.Get(), *mpManager);
    EXPECT_EQ(node->GetMaterial(), base.Get());
    EXPECT_TRUE(reports.Contains("has no material operations"));
}

// Palettes are taken from and returned to the pool, registered and looked up on several threads
// at once.
TEST_F(QVPaletteTest, PoolAndRegistryAreSharedBetweenThreads)
{
    QVPaletteRegistry registry;
    const QVEnum names[] = {"Shared0", "Shared1", "Shared2"};
    // Each name is registered before the threads start, and later calls only replace the palette,
    // so lookups have something to find from the first round.
    for (const QVEnum name : names)
    {
        QVSmartReference<QVPalette> palette = QVPalette::Acquire();
        palette->SetName(name);
        registry.SetPalette(name, palette.Get());
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // The registry and the names are captured by reference and must outlive the threads, which
        // the joins below ensure. The thread number is copied, because the loop variable changes
        // while the threads run.
        threads.emplace_back([&registry, &names, t] {
            for (int i = 0; i < 300; ++i)
            {
                // The offset makes the threads meet on the same names. In round 0 thread 0 stores
                // Shared0 and looks up Shared1, which thread 1 stores in that round.
                const QVEnum name = names[(i + t) % 3];
                QVSmartReference<QVPalette> palette = QVPalette::Acquire();
                palette->SetName(name);
                // The palette is filled before it is registered. From then on other threads can
                // hold it, so it must not be changed any more.
                palette->GetEntry("Hull").mEmitValue = static_cast<float>(i);
                // This releases the palette stored before, which may go back to the pool and be
                // renamed by another thread.
                registry.SetPalette(name, palette.Get());
                QVSmartReference<QVPalette> found = registry.GetPalette(names[(i + t + 1) % 3]);
                // The reference from GetPalette has to keep the found palette out of the pool. If
                // it were reused while still held here, it could show another name.
                if (found && found->GetName() != names[(i + t + 1) % 3])
                    ADD_FAILURE() << "a registered palette was changed: " << found->GetName().c_str();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Four threads with 300 rounds store 1200 palettes, but under three names, and each replaces
    // the one before.
    EXPECT_EQ(registry.GetCount(), 3);
    registry.Clear();
}
