/*
 * Checks that a node tree survives two stored forms: tables, written by EncodeTree and read by
 * Decode, and line-based text, read by Load. The table tests build a small tree, encode it into a
 * pooled table, look at its keys and decode it into a fresh node, with RecordingCodec standing in
 * as the maker of saved children where the test counts them. The text tests compose nested blocks
 * with NodeText, put them into a temporary file through TextFile and load them. Damaged input is
 * expected to be reported in both forms, with everything readable kept and the work bounded
 * however large a claimed count is.
 */
#include "entities/QVObject.h"

#include "common/QVTestSupport.h"
#include "entities/QVEncodeContext.h"
#include "entities/QVObjectCodec.h"
#include "QVObjectTestNodes.h"
#include "rules/values/QVSLTable.h"
#include "runtime/io/QVTextFileStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Its text is also what RecordingCodec stores in mCreated, which is why the expected list further
// down spells it out.
const QVEnum QV_TEST_SAVED_TAG{"TEST_SAVED_NODE"};

// A node that is saved, as entities are.
class SavedNode : public QVObject
{
public:
    bool IsSaved() const override { return true; }
    QVEnum GetSaveTag() const override { return QV_TEST_SAVED_TAG; }
};

// Stands in for the game's object codec while it lives: knows the saved test node and records
// what it was asked to make.
class RecordingCodec : public QVObjectCodec
{
public:
    // Construction installs the codec and destruction installs null, so two of these must not
    // overlap: the end of the inner one would leave the outer one uninstalled.
    RecordingCodec() { Install(this); }
    ~RecordingCodec() override { Install(nullptr); }

    QVSmartReference<QVObject> CreateObject(QVEnum inSaveTag) override
    {
        // The tag is recorded before it is examined, so tags that fall through to the base class
        // show up in mCreated as well.
        mCreated.push_back(inSaveTag.GetString().GetStd());
        if (inSaveTag == QV_TEST_SAVED_TAG)
            return QVSmartReference<QVObject>(new SavedNode());
        return QVObjectCodec::CreateObject(inSaveTag);
    }

    std::vector<std::string> mCreated;
};

// Takes the raw node into a reference before linking it, so it has an owner throughout. Callers
// may drop the result when they pass a parent, because the parent then keeps the node alive; with
// a null parent the result is the only owner.
QVSmartReference<QVObject> Attach(QVObject* inNode, const char* inName, QVObject* inParent)
{
    QVSmartReference<QVObject> node(inNode);
    node->SetName(inName);
    if (inParent)
        node->SetParent(inParent);
    return node;
}

QVSmartReference<QVSLTable> NewTableObjectPersistence()
{
    return QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
}

// The local reference ends on return, so the raw pointer is good only while inTable still holds
// its children table. Gives null when there is no such table, as for a node encoded without
// children.
QVSLTable* ChildrenOf(const QVSLTable& inTable)
{
    const QVSmartReference<QVTable> children = inTable.GetTable("Children");
    return children ? children->AsSLTable() : nullptr;
}

// Children sit under the numbers from 0 in child order, in the same table as the named Length and
// Capacity.
QVSLTable* Entry(const QVSLTable& inChildren, int32_t inIndex)
{
    return inChildren.GetTable(inIndex);
}
} // namespace

TEST(QVObjectEncoding, EncodeWritesTheLocalTransformAndName)
{
    const QVSmartReference<QVObject> node(new QVObject());
    node->SetName("Hull");
    QVTransform local;
    local.mTranslation = QVPreciseVector(1.5, -2.0, 1e7);
    local.SetYawPitchRoll(0.5f, 0.25f, 0.125f);
    local.mScale = 2.0f;
    local.mVectorScale = QVVector(1.0f, 2.0f, 3.0f);
    node->SetLocalTransform(local);

    const QVSmartReference<QVSLTable> table = NewTableObjectPersistence();
    node->EncodeTree(*table, QVEncodeContext());
    // The five keys are the four transform parts and the name, each read back below, so a stray
    // EncodeType would show up as a sixth.
    EXPECT_EQ(table->GetCount(), 5); // no "Children" without children
    const QVPreciseVector translate = table->GetPreciseVector("TransformTranslate", QVPreciseVector());
    EXPECT_DOUBLE_EQ(translate.z, 1e7);
    EXPECT_DOUBLE_EQ(translate.x, 1.5);
    const QVVector rotate = table->GetVector("TransformRotate", QVVector(), false);
    // Yaw, pitch and roll come back in x, y and z; they are recovered from a rotation matrix,
    // hence the wider tolerance.
    EXPECT_NEAR(rotate.x, 0.5f, 1e-5f);
    EXPECT_NEAR(rotate.y, 0.25f, 1e-5f);
    EXPECT_NEAR(rotate.z, 0.125f, 1e-5f);
    EXPECT_FLOAT_EQ(table->GetFloat("TransformScale", 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(table->GetVector("TransformVectorScale", QVVector(), false).z, 3.0f);
    EXPECT_EQ(table->GetEnum("Name", QVEnum()), QVEnum("Hull"));

    const QVSmartReference<QVObject> decoded(new QVObject());
    decoded->Decode(*table);
    EXPECT_EQ(decoded->GetName(), "Hull");
    EXPECT_DOUBLE_EQ(decoded->GetLocalTranslate().z, 1e7);
    EXPECT_FLOAT_EQ(decoded->GetLocalTransform().mScale, 2.0f);
    EXPECT_NEAR(decoded->GetLocalTransform().GetYawPitchRoll().y, 0.25f, 1e-5f);
}

TEST(QVObjectEncoding, MissingKeysDecodeToTheIdentityAndTheEmptyName)
{
    const QVSmartReference<QVObject> node(new QVObject());
    // Name and position are set beforehand so that a decode which merely skips absent keys would
    // be caught: a missing key has to reset its value.
    node->SetName("Old");
    node->SetTranslate(1.0, 2.0, 3.0);
    node->Decode(*NewTableObjectPersistence());
    EXPECT_TRUE(node->GetNameEnum().IsEmpty());
    EXPECT_TRUE(node->GetLocalTransform() == QVTransform());
    // An absent vector scale means 1 on each axis; 0 would flatten the node.
    EXPECT_EQ(node->GetLocalTransform().mVectorScale.y, 1.0f);
}

TEST(QVObjectEncoding, PlainChildrenLeaveEmptyTablesAndDecodeToNothing)
{
    RecordingCodec codec;
    const QVSmartReference<QVObject> root(new QVObject());
    for (const char* name : {"a", "b", "c"})
        Attach(new QVObject(), name, root.Get());

    const QVSmartReference<QVSLTable> table = NewTableObjectPersistence();
    root->EncodeTree(*table, QVEncodeContext());
    const QVSLTable* children = ChildrenOf(*table);
    ASSERT_NE(children, nullptr);
    EXPECT_EQ(children->GetInt("Length", -1), 3);
    EXPECT_EQ(children->GetInt("Capacity", -1), 4); // 1, 2, 4: the child array's doubling
    // Three numbered entries plus Length and Capacity.
    EXPECT_EQ(children->GetCount(), 5);
    for (int32_t i = 0; i < 3; ++i)
    {
        // A node that is not saved still takes up its index, with a table that carries no tag, so
        // decoding has nothing to ask the codec for.
        ASSERT_NE(Entry(*children, i), nullptr);
        EXPECT_EQ(Entry(*children, i)->GetCount(), 0);
    }

    const QVSmartReference<QVObject> decoded(new QVObject());
    decoded->Decode(*table);
    EXPECT_EQ(decoded->GetChildCount(), 0);
    EXPECT_TRUE(codec.mCreated.empty());
}

TEST(QVObjectEncoding, SavedChildrenRoundTripThroughTheObjectCodec)
{
    RecordingCodec codec;
    const QVSmartReference<QVObject> root(new QVObject());
    // The tree is root(s1(s2, p2), p, s3): s1, p and s3 get the entries 0, 1 and 2, while s2 and
    // p2 get 0 and 1 inside s1.
    const QVSmartReference<QVObject> s1 = Attach(new SavedNode(), "s1", root.Get());
    Attach(new SavedNode(), "s2", s1.Get());
    Attach(new QVObject(), "p2", s1.Get());
    Attach(new QVObject(), "p", root.Get());
    const QVSmartReference<QVObject> s3 = Attach(new SavedNode(), "s3", root.Get());
    s3->SetTranslate(4.0, 5.0, 6.0);

    const QVSmartReference<QVSLTable> table = NewTableObjectPersistence();
    root->EncodeTree(*table, QVEncodeContext{true});
    const QVSLTable& children = *ChildrenOf(*table);
    EXPECT_EQ(Entry(children, 0)->GetEnum("EncodeType", QVEnum()), QV_TEST_SAVED_TAG);
    EXPECT_EQ(Entry(children, 1)->GetCount(), 0);
    const QVSLTable& nested = *ChildrenOf(*Entry(children, 0));
    EXPECT_EQ(nested.GetInt("Length", -1), 2);
    EXPECT_EQ(Entry(nested, 1)->GetCount(), 0);

    const QVSmartReference<QVObject> decoded(new QVObject());
    decoded->Decode(*table);
    // One request for each saved node. Root is not among them, because the caller supplies the
    // object that Decode fills.
    EXPECT_EQ(codec.mCreated, (std::vector<std::string>{"TEST_SAVED_NODE", "TEST_SAVED_NODE", "TEST_SAVED_NODE"}));
    // The gaps close up: s3 was encoded under 2 but comes back as child 1, since p yields nothing.
    EXPECT_EQ(ChildNames(*decoded), "s1 s3");
    EXPECT_EQ(ChildNames(*decoded->GetChild(0)), "s2");
    EXPECT_EQ(decoded->GetChild(0)->GetParent(), decoded.Get());
    EXPECT_DOUBLE_EQ(decoded->GetChild(1)->GetLocalTranslate().y, 5.0);
}

TEST(QVObjectEncoding, EntriesThatAreNotTablesAreReportedAndPassedOver)
{
    QVReportRecorder reports;
    const QVSmartReference<QVSLTable> table = NewTableObjectPersistence();
    QVSLTable& children = *table->SetTable("Children", nullptr)->AsSLTable();
    // A damaged length far beyond the entries present must not run for ever.
    children.SetInt("Length", 2000000000);
    // Entry 0 is a number where a table is expected; the valid entry at 1 must still be reached
    // after it.
    children.SetAtom(QVSLAtom::MakeNumber(0), QVSLAtom::MakeNumber(5.0));
    const QVSmartReference<QVSLTable> good = NewTableObjectPersistence();
    good->SetEnum("EncodeType", QVEnum("3DOBJECT"));
    good->SetEnum("Name", QVEnum("good"));
    children.SetAtom(QVSLAtom::MakeNumber(1), QVSLAtom(good.Get()));

    const QVSmartReference<QVObject> node(new QVObject());
    node->Decode(*table);
    EXPECT_EQ(ChildNames(*node), "good");
    EXPECT_TRUE(reports.Contains("Not a table"));
    // The bound shows that the absent entries up to the claimed two billion do not each cause a
    // report.
    EXPECT_LE(reports.GetCount(), 3u);
}

namespace
{
// One node in the text form, with its children's blocks inside.
std::string NodeText(const std::string& inName, double inX, const std::vector<std::string>& inChildren,
                     bool inEnd = true)
{
    // Load depends on this order of sections, with one number to a line.
    std::string text = "NAME\n" + inName + "\nTRANSLATE\n" + std::to_string(inX) + "\n0\n0\n";
    text += "ROTATE\nMATRIX\n1\n0\n0\n0\n1\n0\n0\n0\n1\nSCALE\n2\n2\n2\n";
    text += "CHILDREN\n" + std::to_string(inChildren.size()) + "\n";
    // The parent writes the START OBJECT and type lines of its children, so the outermost block
    // begins straight at NAME, which is where Load starts on a root.
    for (const std::string& child : inChildren)
        text += "START OBJECT\n3DOBJECT\n" + child;
    // Leaving this out affects only the block being built; the children's texts were already
    // finished by their own calls.
    if (inEnd)
        text += "END OBJECT\n";
    return text;
}

// A text stream open for reading on a temporary file.
class TextFile
{
public:
    explicit TextFile(const std::string& inText)
    {
        mStream.Open(mFolder.WriteFile("object.txt", inText).string(), false, false);
    }
    QVTextFileStream& Get() { return mStream; }

private:
    // Declared before the stream and so destroyed after it: the stream is gone before the folder
    // that holds its file.
    QVTempFolder mFolder;
    QVTextFileStream mStream;
};
} // namespace

TEST(QVObjectText, LoadsANestedTreeAndConsumesExactlyItsLines)
{
    QVReportRecorder reports;
    TextFile file(NodeText("Ship.001", 1.0, {NodeText("Hull.12", 2.0, {NodeText("Bolt", 3.0, {})}), NodeText("Wing", 4.0, {})}) +
                  "AFTER\n");
    const QVSmartReference<QVObject> root(new QVObject());
    root->Load(file.Get());

    EXPECT_EQ(reports.GetCount(), 0u);
    EXPECT_EQ(root->GetName(), "Ship");
    EXPECT_DOUBLE_EQ(root->GetLocalTranslate().x, 1.0);
    EXPECT_FLOAT_EQ(root->GetLocalTransform().mScale, 2.0f);
    EXPECT_EQ(ChildNames(*root), "Hull Wing");
    EXPECT_EQ(ChildNames(*root->GetChild(0)), "Bolt");
    EXPECT_DOUBLE_EQ(root->GetChild(0)->GetChild(0)->GetLocalTranslate().x, 3.0);
    EXPECT_EQ(root->GetChild(1)->GetParent(), root.Get());
    // The marker is the next string only if Load stopped right after the root's own END OBJECT.
    EXPECT_EQ(file.Get().ReadString(), "AFTER");
}

TEST(QVObjectText, NumericNameSuffixesAreDroppedUnlessTheStreamKeepsThem)
{
    const struct
    {
        // A suffix goes only when the last dot is followed by digits alone, and by at least one.
        // So "a.b.12" loses just ".12", while "Mesh." has no digit and "Mesh.-1" has a sign, and
        // both stay whole.
        const char* written;
        const char* dropped;
    } cases[] = {
        {"Mesh.001", "Mesh"}, {"a.b.12", "a.b"},     {"Mesh.", "Mesh."}, {"Mesh.1a", "Mesh.1a"},
        {"Mesh", "Mesh"},     {"v1.5x", "v1.5x"}, {"Door.7", "Door"},  {"Mesh.-1", "Mesh.-1"},
    };
    for (const auto& c : cases)
    {
        for (bool keep : {false, true})
        {
            // Each combination gets its own file, as loading moves the stream on; the flag must be
            // set before Load reads the name.
            TextFile file(NodeText(c.written, 0.0, {}));
            file.Get().SetKeepNameSuffix(keep);
            const QVSmartReference<QVObject> node(new QVObject());
            node->Load(file.Get());
            EXPECT_EQ(node->GetName(), keep ? c.written : c.dropped) << c.written << " keep " << keep;
        }
    }
}

TEST(QVObjectText, AMissingEndObjectIsReportedAndWhatWasReadIsKept)
{
    QVReportRecorder reports;
    // Only Crate lacks its end line. Lid's block is complete, so the file runs out just where
    // Crate's END OBJECT is due.
    TextFile file(NodeText("Crate", 5.0, {NodeText("Lid", 1.0, {})}, false));
    const QVSmartReference<QVObject> node(new QVObject());
    node->Load(file.Get());

    EXPECT_TRUE(reports.Contains("QVObject::Load error - END OBJECT"));
    EXPECT_EQ(node->GetName(), "Crate");
    EXPECT_DOUBLE_EQ(node->GetLocalTranslate().x, 5.0);
    EXPECT_EQ(ChildNames(*node), "Lid");
}

TEST(QVObjectText, AChildCountBeyondTheFileStopsAtItsEnd)
{
    QVReportRecorder reports;
    std::string text = NodeText("Root", 0.0, {NodeText("Only", 0.0, {})});
    // The 11 characters are CHILDREN, 1 and their two line ends. Only the root's count matches, as
    // the inner node has 0.
    text.replace(text.find("CHILDREN\n1\n"), 11, "CHILDREN\n2000000000\n");
    TextFile file(text);
    const QVSmartReference<QVObject> node(new QVObject());
    node->Load(file.Get());
    EXPECT_EQ(ChildNames(*node), "Only");
    EXPECT_TRUE(reports.Contains("QVObject::Load error - END OBJECT"));
    EXPECT_LE(reports.GetCount(), 4u);
}

TEST(QVObjectText, ObjectsNestedBeyondTheLimitAreRefusedWithoutExhaustingTheStack)
{
    QVReportRecorder reports;
    // 300 levels, each holding the next.
    std::string text = NodeText("Leaf", 0.0, {});
    // Each pass wraps the text so far in one more block, which makes a chain of 301 nodes with
    // Leaf at the bottom.
    for (int i = 0; i < 300; ++i)
        text = NodeText("Level", 0.0, {text});
    TextFile file(text);
    const QVSmartReference<QVObject> node(new QVObject());
    node->Load(file.Get());

    EXPECT_TRUE(reports.Contains("nested more than 256 levels deep"));
    int32_t depth = 0;
    for (const QVObject* level = node.Get(); level->GetChildCount() > 0; level = level->GetChild(0))
        ++depth;
    // 256 steps down from the root make 257 nodes kept; the 44 innermost of the 301 are refused.
    EXPECT_EQ(depth, 256);
}
