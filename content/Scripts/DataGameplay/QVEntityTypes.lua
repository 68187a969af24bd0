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
        { ClassName = "QVAirlockDoor", Path = "XenoDoor.qvm", IsDoor = true, DoorSize = 2, IsAirlockDoor = true },
        -- The door types the interior rule files name for their buildings and mines.
        { ClassName = "Door", Path = "Door.qvm", IsDoor = true, DoorSize = 1 },
        { ClassName = "XenoDoor", Path = "XenoDoor.qvm", IsDoor = true, DoorSize = 2 },
        { ClassName = "Hatch", Path = "Door.qvm", IsDoor = true, DoorSize = 1 },
        -- The lights, decorations and characters the interior rule files name. Generation names
        -- the decoration class (QVDecorationClasses.lua) that places them; characters are
        -- placed by the character class whatever their Generation.
        { ClassName = "XenoGlow", Path = "Lamp.qvm", Scale = 0.5, Generation = "Generation.WallLight" },
        { ClassName = "Pillar", Path = "Pipe.qvm", Generation = "Generation.Furniture" },
        { ClassName = "Glyph", Path = "Panel.qvm", Scale = 0.5, Generation = "Generation.WallItem" },
        { ClassName = "Altar", Path = "Crate.qvm", Generation = "Generation.Furniture" },
        { ClassName = "Boulder", Path = "Asteroid.qvm", Scale = 0.5, Generation = "Generation.Furniture" },
        { ClassName = "OreVein", Path = "Panel.qvm", Scale = 0.5, Generation = "Generation.WallItem" },
        { ClassName = "MiningDrill", Path = "Crate.qvm", Generation = "Generation.Furniture" },
        { ClassName = "Lantern", Path = "Lamp.qvm", Scale = 0.5, Generation = "Generation.WallLight" },
        { ClassName = "CaveGlow", Path = "Ball.qvm", Scale = 0.5, Generation = "Generation.FloorClutter" },
        { ClassName = "Wreckage", Path = "Pipe.qvm", Scale = 0.5, Generation = "Generation.FloorClutter" },
        { ClassName = "Crate", Path = "Crate.qvm", Generation = "Generation.Furniture" },
        { ClassName = "Locker", Path = "Crate.qvm", Generation = "Generation.Furniture" },
        { ClassName = "CeilingLight", Path = "Lamp.qvm", Scale = 0.5, Generation = "Generation.WallLight" },
        { ClassName = "XenoSentinel", Path = "WalkerTorso.qvm" },
        { ClassName = "XenoDrone", Path = "WalkerTorso.qvm", Scale = 0.5 },
        { ClassName = "XenoCrawler", Path = "WalkerTorso.qvm", Scale = 0.5 },
        { ClassName = "XenoBrood", Path = "WalkerTorso.qvm" },
        { ClassName = "VanguardTrooper", Path = "WalkerTorso.qvm" },
        { ClassName = "VanguardOfficer", Path = "WalkerTorso.qvm" },
    }
end

-- Interior.RegisterEntityType records each class; a state without it only keeps the function.
if Interior and Interior.RegisterEntityType then
    for _, class in ipairs(QVMakeEntityTypes()) do
        Interior.RegisterEntityType(class)
    end
end
