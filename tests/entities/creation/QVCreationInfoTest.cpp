/*
 * Checks that creation infos survive being written to a table and read back, and that infos and
 * buffers return to their pools reset. Most tests fill one info, encode it into a fresh table,
 * then look at the key count or at what a second info decodes from it. The pool tests keep a raw
 * address beyond the life of the owning reference and expect the next take to return that same
 * address with its contents reset.
 */
#include "entities/creation/QVCreationBuffer.h"
#include "entities/creation/QVCreationInfo.h"
#include "rules/values/QVSLTable.h"

#include <gtest/gtest.h>

namespace
{
QVSmartReference<QVSLTable> NewTable()
{
    return QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
}

// Gives the fields values that a reset info would not hold, so a field lost on the way shows up.
// mCreationData stays empty; a test that needs it adds its own table.
QVSmartReference<QVCreationInfo> FilledInfo()
{
    QVSmartReference<QVCreationInfo> info(QVCreationInfo::TakeFromPool());
    info->mParentID = QVID(77);
    // Above 2147483647, so a trip through a signed 32-bit value or a float-sized guess at it would
    // not go unnoticed.
    info->mSeed = 4000000000u;
    info->mType = QVEnum("Crate");
    // Near 1.0e7 neighbouring floats are a whole unit apart, so the 0.25 is lost if x passes
    // through a float anywhere.
    info->mPosition = QVPreciseVector(1.0e7 + 0.25, -2.5, 3.125);
    info->mRotation = QVVector(0.5f, -0.25f, 1.5f);
    info->mCreateAsSibling = true;
    info->mIsInteriorCreated = true;
    return info;
}

int32_t CountKeys(const QVSLTable& inTable)
{
    return inTable.GetCount();
}
} // namespace

TEST(QVCreationInfo, EncodesSevenKeysWithoutDataAndEightWithIt)
{
    QVSmartReference<QVCreationInfo> info = FilledInfo();
    QVSmartReference<QVSLTable> table = NewTable();
    info->Encode(*table);
    // Without creation data its key is left out altogether, not written as an empty value, which
    // the null Find confirms.
    EXPECT_EQ(CountKeys(*table), 7);
    EXPECT_EQ(table->Find(QVSLAtom::MakeString("CreationData")), nullptr);

    QVSmartReference<QVSLTable> data = NewTable();
    data->SetUInt("Loot", 3);
    info->mCreationData = data;
    QVSmartReference<QVSLTable> withData = NewTable();
    info->Encode(*withData);
    EXPECT_EQ(CountKeys(*withData), 8);
    // The encoding holds a copy, not the info's own table.
    QVSmartReference<QVTable> written = withData->GetTable("CreationData");
    ASSERT_TRUE(written);
    EXPECT_NE(written.Get(), static_cast<QVTable*>(data.Get()));
    EXPECT_EQ(written->GetUInt("Loot", 0), 3u);
}

TEST(QVCreationInfo, DecodeOfEncodingGivesTheSameFieldsAndKeys)
{
    QVSmartReference<QVCreationInfo> info = FilledInfo();
    QVSmartReference<QVSLTable> data = NewTable();
    data->SetBool("Hostile", true);
    info->mCreationData = data;
    QVSmartReference<QVSLTable> table = NewTable();
    info->Encode(*table);

    QVSmartReference<QVCreationInfo> read(QVCreationInfo::TakeFromPool());
    read->Decode(*table);
    EXPECT_EQ(read->mParentID, QVID(77));
    EXPECT_EQ(read->mSeed, 4000000000u);
    EXPECT_EQ(read->mType, QVEnum("Crate"));
    EXPECT_EQ(read->mPosition.x, 1.0e7 + 0.25);  // doubles survive
    EXPECT_EQ(read->mPosition.y, -2.5);
    EXPECT_EQ(read->mRotation.x, 0.5f);
    EXPECT_EQ(read->mRotation.z, 1.5f);
    EXPECT_TRUE(read->mCreateAsSibling);
    EXPECT_TRUE(read->mIsInteriorCreated);
    ASSERT_TRUE(read->mCreationData);
    EXPECT_TRUE(read->mCreationData->GetBool("Hostile", false));

    // Encoding the decoded info once more shows that nothing was dropped in the first round. The
    // two static readers then take a single value straight from the table, without an info.
    QVSmartReference<QVSLTable> again = NewTable();
    read->Encode(*again);
    EXPECT_EQ(CountKeys(*again), 8);
    EXPECT_EQ(again->GetPreciseVector("CreationPosition", QVPreciseVector()).x, 1.0e7 + 0.25);
    EXPECT_EQ(QVCreationInfo::DecodeParentID(*again), QVID(77));
    EXPECT_EQ(QVCreationInfo::GetCreationType(*again), QVEnum("Crate"));
}

TEST(QVCreationInfo, DataThatIsNotATableKeepsThePreviousData)
{
    QVSmartReference<QVCreationInfo> info(QVCreationInfo::TakeFromPool());
    QVSmartReference<QVSLTable> kept = NewTable();
    info->mCreationData = kept;
    QVSmartReference<QVSLTable> table = NewTable();
    // A float sits where a table is expected, so Decode has nothing to take and must leave the
    // pointer it already held.
    table->SetFloat("CreationData", 5.0f);
    info->Decode(*table);
    EXPECT_EQ(info->mCreationData.Get(), kept.Get());
    // Absent keys read as defaults; absent parent is the invalid identifier.
    EXPECT_FALSE(QVCreationInfo::DecodeParentID(*table).IsValid());
    EXPECT_EQ(info->mSeed, 0u);
}

TEST(QVCreationInfo, ReturnsToThePoolReset)
{
    QVCreationInfo* raw = nullptr;
    {
        QVSmartReference<QVCreationInfo> info = FilledInfo();
        info->mCreationData = NewTable();
        // Kept only to compare addresses. The info goes back to its pool when the scope closes,
        // which has to happen before the next take.
        raw = info.Get();
    }
    QVSmartReference<QVCreationInfo> again(QVCreationInfo::TakeFromPool());
    EXPECT_EQ(again.Get(), raw);  // the pool is a stack
    EXPECT_FALSE(again->mParentID.IsValid());
    EXPECT_EQ(again->mSeed, 0u);
    EXPECT_EQ(again->mType, QVEnum());
    EXPECT_FALSE(again->mCreationData);
    EXPECT_FALSE(again->mCreateAsSibling);
}

TEST(QVCreationInfo, CopySharesDataAndTransformUsesPositionAndAngles)
{
    QVSmartReference<QVCreationInfo> info = FilledInfo();
    info->mCreationData = NewTable();
    // The copy points to the same data table but starts its own reference count at 0, since the
    // references held on the source are not references to the copy.
    QVCreationInfo copy(*info);
    EXPECT_EQ(copy.mCreationData.Get(), info->mCreationData.Get());
    EXPECT_EQ(copy.GetRefCount(), 0);

    QVTransform transform = info->GetTransform();
    QVTransform expected;
    // The rotation's x, y and z are taken as yaw, pitch and roll, in that order.
    expected.SetYawPitchRoll(0.5f, -0.25f, 1.5f);
    EXPECT_EQ(transform.GetTranslate().x, 1.0e7 + 0.25);
    EXPECT_EQ(transform.GetScale(), 1.0f);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_FLOAT_EQ(transform.GetRotation().m[row][column], expected.GetRotation().m[row][column]);
}

TEST(QVCreationBuffer, PooledBufferComesBackEmpty)
{
    QVCreationBuffer* raw = nullptr;
    {
        QVSmartReference<QVCreationBuffer> buffer(QVCreationBuffer::TakeFromPool());
        // Five entries need room for at least five, so the capacity of 1 checked below shows that
        // the storage shrank too, not just the count.
        for (int i = 0; i < 5; ++i)
            buffer->mInfos.Add(*FilledInfo());
        raw = buffer.Get();
    }
    QVSmartReference<QVCreationBuffer> again(QVCreationBuffer::TakeFromPool());
    EXPECT_EQ(again.Get(), raw);
    EXPECT_EQ(again->mInfos.GetCount(), 0);
    EXPECT_EQ(again->mInfos.GetCapacity(), 1);
}
