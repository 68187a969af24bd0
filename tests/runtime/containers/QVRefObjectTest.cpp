/*
 * Checks intrusive reference counting and the pools of boxed vectors built on it. A new or freshly
 * taken object has a count of zero, the first smart reference raises it to one, and dropping the
 * last one deletes the object or, for a boxed vector, returns it to its type's pool. The pools are
 * shared by the whole process, so each pool test clears its pool before counting boxes.
 */
#include "runtime/containers/QVRefPreciseVector.h"
#include "runtime/containers/QVRefVector.h"
#include "runtime/containers/QVSmartReference.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Counts deletions in the test's own variable, which must outlive the object.
struct Tracked : QVRefObject
{
    explicit Tracked(int& ioDeleted) : mrDeleted(ioDeleted) {}
    ~Tracked() override { ++mrDeleted; }
    int& mrDeleted;
};
} // namespace

TEST(QVSmartReference, CountsCopiesAssignmentsAndSelfAssignment)
{
    int deleted = 0;
    auto* object = new Tracked(deleted);
    {
        QVSmartReference<Tracked> a(object);
        EXPECT_EQ(object->GetRefCount(), 1);
        QVSmartReference<Tracked> b = a;
        EXPECT_EQ(object->GetRefCount(), 2);
        b = object;
        EXPECT_EQ(object->GetRefCount(), 2) << "assigning the held pointer changes nothing";
        b = nullptr;
        EXPECT_EQ(object->GetRefCount(), 1);
        QVSmartReference<Tracked> empty;
        empty = QVSmartReference<Tracked>();
        EXPECT_TRUE(empty.IsNull());
    }
    EXPECT_EQ(deleted, 1);
}

TEST(QVSmartReference, ReassignmentKeepsAnObjectOnlyTheOldOneHeld)
{
    // A parent holding its only reference to a child: re-pointing at the child must not free it.
    struct Node : QVRefObject
    {
        QVSmartReference<Node> child;
    };
    QVSmartReference<Node> ref(new Node());
    ref->child = new Node();
    Node* child = ref->child.Get();
    // Releasing the parent destroys its child member too. The new reference must therefore be
    // taken first: the child's count goes from 1 to 2 and back to 1.
    ref = child;
    EXPECT_EQ(ref.Get(), child);
    EXPECT_EQ(child->GetRefCount(), 1);
}

TEST(QVRefVectorPool, ReturnsOnceAndIsTakenBackReset)
{
    QVRefVector::ClearPool();
    QVRefVector* box = QVRefVector::TakeFromPool();
    box->x = 1.0f;
    box->y = 2.0f;
    {
        // Two references share the box, but only the last one to go may return it. A return for
        // each would make the pool count 2.
        QVSmartReference<QVRefVector> a(box);
        QVSmartReference<QVRefVector> b(a);
    }
    EXPECT_EQ(QVRefVector::GetPool().GetCount(), 1);
    QVRefVector* again = QVRefVector::TakeFromPool();
    EXPECT_EQ(again, box);
    EXPECT_EQ(again->GetRefCount(), 0);
    EXPECT_EQ(again->x, 0.0f);
    EXPECT_EQ(again->y, 0.0f);
    // No smart reference ever held the box after this take, so nothing else would release it.
    delete again;
}

TEST(QVRefVectorPool, GrowsPastItsCapacityAndClearKeepsIt)
{
    QVRefPreciseVector::ClearPool();
    std::vector<QVRefPreciseVector*> boxes;
    // All boxes are taken before any goes back, so 101 distinct ones exist. The last return
    // exceeds a capacity of 100 and doubles it to 200.
    for (int i = 0; i < 101; ++i)
        boxes.push_back(QVRefPreciseVector::TakeFromPool());
    // The named reference lives for one iteration: it raises the count to 1, then drops it to 0,
    // which sends the box back.
    for (QVRefPreciseVector* box : boxes)
        QVSmartReference<QVRefPreciseVector> drop(box);
    EXPECT_EQ(QVRefPreciseVector::GetPool().GetCount(), 101);
    EXPECT_EQ(QVRefPreciseVector::GetPool().GetCapacity(), 200);
    QVRefPreciseVector::ClearPool();
    EXPECT_EQ(QVRefPreciseVector::GetPool().GetCount(), 0);
    EXPECT_EQ(QVRefPreciseVector::GetPool().GetCapacity(), 200);
    QVRefPreciseVector::ClearPool();
    EXPECT_EQ(QVRefPreciseVector::GetPool().GetCapacity(), 200);
}

TEST(QVRefVectorPool, TakeAndReturnFromManyThreads)
{
    QVRefVector::ClearPool();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([] {
            for (int i = 0; i < 2000; ++i)
            {
                // Each thread holds one box at a time. shared is destroyed before box, so the
                // return happens when box goes, before the next take.
                QVSmartReference<QVRefVector> box(QVRefVector::TakeFromPool());
                box->x = static_cast<float>(i);
                QVSmartReference<QVRefVector> shared(box);
            }
        });
    }
    // The pool is read only after every thread has finished, so the count can no longer change.
    for (std::thread& thread : threads)
        thread.join();
    // Every box went back exactly once: no more boxes than threads ever lived at once.
    EXPECT_LE(QVRefVector::GetPool().GetCount(), 4);
    QVRefVector::ClearPool();
}
