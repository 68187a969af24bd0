#include "common/QVTestSupport.h"
#include "entities/QVObject.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVCollectMaterialSlots.h"
#include "render/materials/QVMaterial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A geometry whose material names the given slots (in slot order; "" leaves a slot unnamed),
// each slot's specular hardness marking which geometry it came from.
QVSmartReference<QVGeometry> MakeGeometry(const std::vector<const char*>& inNames, float inMark)
{
    QVSmartReference<QVGeometry> geometry(new QVGeometry());
    QVSmartReference<QVMaterial> material(new QVMaterial());
    for (size_t i = 0; i < inNames.size(); ++i)
    {
        material->GetEntry(static_cast<int32_t>(i)).mName = QVEnum(inNames[i]);
        material->GetEntry(static_cast<int32_t>(i)).mSpecularHardness = inMark;
    }
    geometry->SetMaterial(material.Get());
    return geometry;
}
} // namespace

// The root first, then the children depth first; unnamed slots and names already collected are
// passed over (the first slot of a name wins); nodes without a material add nothing.
TEST(QVCollectMaterialSlots, CollectsDistinctNamedSlotsDepthFirst)
{
    QVSmartReference<QVGeometry> root = MakeGeometry({"Hull", "", "Glass"}, 1.0f);
    QVSmartReference<QVObject> group(new QVObject());
    QVSmartReference<QVGeometry> deep = MakeGeometry({"Glass", "Trim"}, 2.0f);
    QVSmartReference<QVGeometry> later = MakeGeometry({"Lamp", "Hull"}, 3.0f);
    QVSmartReference<QVGeometry> bare(new QVGeometry());
    group->SetParent(root.Get());
    deep->SetParent(group.Get());
    bare->SetParent(group.Get());
    later->SetParent(root.Get());

    QVArray<QVMaterialSlot> slots(1);
    QVCollectMaterialSlots(*root, slots);
    std::vector<std::string> names;
    std::vector<float> marks;
    for (const QVMaterialSlot& slot : slots)
    {
        names.push_back(slot.mName.GetString().GetStd());
        marks.push_back(slot.mSpecularHardness);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Hull", "Glass", "Trim", "Lamp"}));
    EXPECT_EQ(marks, (std::vector<float>{1.0f, 1.0f, 2.0f, 3.0f}));

    // Collecting again into the same array adds nothing.
    QVCollectMaterialSlots(*root, slots);
    EXPECT_EQ(slots.GetCount(), 4);
}
