-- QVShips.lua: the script classes of the vehicles. A vehicle class has EntityType "Vehicle":
-- the engine makes a vehicle actor of it, which flies on a rigid body made from the convex hull
-- of its VehiclePhysics Basis model while its physics type is driven, and rests on a plain body
-- of that model while passive. The player's camera follows it from behind and above.
-- Loading this file again updates the class in place (QVDefineClass, QVProps.lua, loads first).

-- The shuttle: a small craft of two metres. Its hull stands in with the crate's model, scaled.
QVShuttle = QVDefineClass("Shuttle", {
    Name = "Shuttle",
    EntityType = "Vehicle",
    Path = "Crate.qvm",
    Scale = 2,
    VehiclePhysics = {
        Basis = "Crate.qvm",
        ShapeType = "CONVEX",
        Mass = 2000,
        Friction = 0.8,
        Restitution = 0,
        LinearDamping = 0.2,
        AngularDamping = 0.8,
        MaxLinearSpeed = 150,
    },
    CameraFollowDistance = 12,
    CameraFollowAngle = 15,
    CameraFollowStiffness = 4,
})
