-- QVDepot.lua: the depot east of the player's start, a small one-storey building whose inside is
-- drawn by hand: its interior is read from the grid file Data\Interiors\Depot.qvi (made by
-- scripts/make-interior-grids.py), one L-shaped store room, with the xeno buildings' entrance
-- room merged in before it at the hull's doorway ("InteriorRoot" of DepotHull.qvm). The interior
-- is read when the depot first comes near the player and hangs at the hull's "InteriorRoot"; the
-- hull's own walls stand in the planet's physics world, its doorway open, as the xeno
-- building's do. The ground round it is flattened once and it stands on it.

function QVMakeDepotClasses()
    -- The interior's own class: the depot reads it through its CreateInterior.
    QVDepotInteriorClass = QVDefineClass("DepotInterior", {
        Name = "DepotInterior",
    })
    QVDepotClass = QVDefineClass("Depot", {
        Name = "Depot",
        Path = "DepotHull.qvm",
        Physics = { ShapeType = "Mesh" },
        Components = { "FlattenTerrain", "Building" },
        FlattenTerrainInnerRadius = 14,
        FlattenTerrainOuterRadius = 20,
        InteriorPath = "Depot.qvi",
        EntrancePath = QV_XENO_ENTRANCE_MAP,
    })
    function QVDepotClass:CreateInterior()
        return QVDepotInteriorClass:New()
    end
    -- One room entity per room of the map (QVInteriorClasses.lua).
    function QVDepotInteriorClass:CreateRoom()
        return QVRoomClass:New()
    end
end

-- Where the depot stands: metres east and north of the player's character on the planet's +z
-- pole (to its right, off the view ahead, clear of the outpost's flattened ground), its doorway
-- in its south wall.
QVDepotSite = { Offset = QVVector(50, 16, 0), Height = 2 }

-- Places the depot on the planet (its instance) and answers its instance.
function QVPlaceDepot(planet)
    QVMakeDepotClasses()
    return QVPlaceAtPlanetSite(planet, QVDepotSite, function() return QVDepotClass:New() end)
end
