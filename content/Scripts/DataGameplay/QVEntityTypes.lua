-- The classes of placeable objects the interior generation may place. Each class table is
-- registered as it is: ClassName names it, Path and Scale give the model whose box becomes the
-- class's bounds, IsDoor, DoorSize and IsAirlockDoor describe doors, and Generation tags the
-- classes the generation picks by tag.
function QVMakeEntityTypes()
    return {
        { ClassName = "QVCrate", Path = "Crate.qvm", Scale = 1.0, Generation = "Cargo" },
        { ClassName = "QVBarrel", Path = "Pipe.qvm", Scale = 0.5, Generation = "Cargo" },
        { ClassName = "QVFloorLamp", Path = "Lamp.qvm", Generation = "Furniture" },
        { ClassName = "QVBall", Path = "Ball.qvm", Generation = "Clutter" },
        { ClassName = "QVDoor", Path = "Door.qvm", IsDoor = true, DoorSize = 1 },
        { ClassName = "QVAirlockDoor", Path = "Door.qvm", Scale = 1.25, IsDoor = true, DoorSize = 2, IsAirlockDoor = true },
        -- The door types the interior rule files name for their buildings and mines.
        { ClassName = "Door", Path = "Door.qvm", IsDoor = true, DoorSize = 1 },
        { ClassName = "XenoDoor", Path = "Door.qvm", Scale = 1.25, IsDoor = true, DoorSize = 2 },
        { ClassName = "Hatch", Path = "Door.qvm", IsDoor = true, DoorSize = 1 },
    }
end

-- Interior.RegisterEntityType records each class; a state without it only keeps the function.
if Interior and Interior.RegisterEntityType then
    for _, class in ipairs(QVMakeEntityTypes()) do
        Interior.RegisterEntityType(class)
    end
end
