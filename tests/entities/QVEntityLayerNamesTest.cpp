// The names the entity kinds, components, movers and sensors register carry the texts scripts,
// messages and data files use, and a name registered again is the same QVEnum.
#include "entities/QVEntityLayerNames.h"
#include "entities/entity/QVEntity.h"
#include "runtime/io/QVStream.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

TEST(QVEntityLayerNames, TextsAreFixedAndASecondRegistrationIsTheSameName)
{
    const std::pair<const QVEnum*, const char*> names[] = {
        {&QV_BLEND_STYLE_ALPHA, "QV_BLEND_STYLE_ALPHA"},
        {&QV_BLEND_STYLE_ADD, "QV_BLEND_STYLE_ADD"},
        {&QV_BLEND_STYLE_SUBTRACT, "QV_BLEND_STYLE_SUBTRACT"},
        {&QV_BLEND_STYLE_MULTIPLY, "QV_BLEND_STYLE_MULTIPLY"},
        {&QV_HIT_RESPONSE_HIT, "Hit"},
        {&QV_HIT_RESPONSE_HIT_CONTINUE, "Hit Continue"},
        {&QV_HIT_RESPONSE_IGNORE, "Ignore"},
        {&QV_HIT_RESPONSE_REFLECT, "Reflect"},
        {&QV_HIT_RESPONSE_BOUNCE, "Bounce"},
        {&QV_CHAIR_ID, "ChairID"},
        {&QV_ROOM_ENTITY, "QV_ROOM_ENTITY"},
        {&QV_DOOR_ENTITY, "QV_DOOR_ENTITY"},
        {&QV_ROOM_FOG_DEFAULT, "RoomFogDefault"},
        {&AVOIDANCE_SENSOR, "AVOIDANCE_SENSOR"},
        {&PROXIMITY_SENSOR, "PROXIMITY_SENSOR"},
        {&INVENTORY, "INVENTORY"},
        {&EQUIPMENT, "EQUIPMENT"},
        {&HEAD, "HEAD"},
        {&WEAPON, "WEAPON"},
        {&TOOL, "TOOL"},
        {&BODY, "BODY"},
        {&QV_LASER_WEAPON_STATE_INACTIVE, "QV_LASER_WEAPON_STATE_INACTIVE"},
        {&QV_LASER_WEAPON_STATE_FIRING, "QV_LASER_WEAPON_STATE_FIRING"},
        {&QV_GRAPPLE_STATE_INACTIVE, "QV_GRAPPLE_STATE_INACTIVE"},
        {&QV_GRAPPLE_STATE_FIRING, "QV_GRAPPLE_STATE_FIRING"},
        {&QV_GRAPPLE_STATE_ATTACHING, "QV_GRAPPLE_STATE_ATTACHING"},
        {&QV_GRAPPLE_STATE_PULLING, "QV_GRAPPLE_STATE_PULLING"},
        {&CLOSED, "CLOSED"},
        {&OPEN, "OPEN"},
        {&BLOCKING, "BLOCKING"},
        {&OCCUPIED, "OCCUPIED"},
        {&PLACING, "PLACING"},
        {&INVALID, "INVALID"},
        // Registered by the entity and stream files; the entity kinds use the same names.
        {&QV_DO_NOT_SAVE, "QV_DO_NOT_SAVE"},
        {&MESSAGE_SET_ENTITY_TRANSFORM, "MESSAGE_SET_ENTITY_TRANSFORM"},
        {&MESSAGE_REMOVE_ENTITY, "MESSAGE_REMOVE_ENTITY"},
        {&MESSAGE_DETACH_ENTITY_OBJECT_ID, "MESSAGE_DETACH_ENTITY_OBJECT_ID"},
        {&MESSAGE_ATTACH_ENTITY, "MESSAGE_ATTACH_ENTITY"},
        {&QV_PHYSICS_DISABLED, "QV_PHYSICS_DISABLED"},
    };
    for (const auto& [name, text] : names)
    {
        EXPECT_EQ(std::string(name->c_str()), text);
        EXPECT_EQ(*name, QVEnum(text)) << text;
        EXPECT_FALSE(name->IsEmpty()) << text;
    }
    // Distinct texts are distinct names: "Hit" is not "Hit Continue".
    EXPECT_NE(QV_HIT_RESPONSE_HIT, QV_HIT_RESPONSE_HIT_CONTINUE);
}
