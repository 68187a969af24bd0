-- QVItems.lua: the script classes of the items a player carries. An item's class names its
-- inventory item record (InventoryType: its size and icon), the grid types it may be equipped
-- on and what it gives while it is worn and in use (the Equipment... keys); a held item's class
-- also gives its model and where the hand holds it (PlayerHoldLocation, PlayerHoldRotation,
-- in the holding slot's frame). Loading this file again updates the classes in place.

-- The classes, made once the class helper of QVProps.lua exists (the files of this folder load
-- in name order): by the start scene, and here again when this file is loaded anew.
function QVMakeItemClasses()
    -- The projectile weapon. Held in the "WEAPON" slot; FIRE fires its shot class from the
    -- carrier's eyes along its look, at ProjectileSpeed, at most once per FireInterval seconds,
    -- each shot paid with EquipmentEnergyUseAmount of the carrier's energy (QVFireHeldWeapon).
    QVBlaster = QVDefineClass("QVBlaster", {
        Name = "Blaster",
        InventoryType = "Blaster",
        Path = "Blaster.qvm",
        EquipmentGridTypeWeapon = true,
        EquipmentDamageMult = 1,
        EquipmentEnergyUseAmount = 2,
        -- Held at the lower right of the view (the holding slot's frame is the carrier's camera).
        PlayerHoldLocation = QVVector(0.34, 0.65, -0.3),
        PlayerHoldRotation = QVVector(0, 0, 0),
        ProjectileSpeed = 60,
        ProjectileClass = "QVBlasterShot",
        FireInterval = 0.25,
    })
    -- The laser: held in the "WEAPON" slot in the blaster's place (SWITCH_WEAPON swaps them).
    -- While FIRE is held (the carrier's IsUsingHeldItem) its LaserWeapon component pays
    -- EnergyUseRate of the carrier's energy per second and holds a beam from the muzzle
    -- (ParticlePos) along the look, up to BeamRange metres, dealing GetDamage per second to what
    -- it touches; the beam's look is the value animation BeamAnimation (QVEditorData.lua).
    QVLaser = QVDefineClass("QVLaser", {
        Name = "Laser",
        InventoryType = "Laser",
        Path = "Blaster.qvm",
        Palette = "Hull_Rust",
        EquipmentGridTypeWeapon = true,
        EquipmentDamageMult = 1,
        Components = { "LaserWeapon" },
        PlayerHoldLocation = QVVector(0.34, 0.65, -0.3),
        PlayerHoldRotation = QVVector(0, 0, 0),
        BeamRange = 120,
        CooldownTime = 0.2,
        EnergyUseRate = 1,
        BeamAnimation = "LaserBeamAnim",
        -- The muzzle, in the laser's own frame: the front of the barrel.
        ParticlePos = QVVector(0, 0.42, 0.04),
        -- Three beams side by side from the muzzle: a core and two thin flanks.
        Beam2Offset = QVVector(0.012, 0, 0),
        Beam3Offset = QVVector(-0.012, 0, 0),
        Damage = 8,
    })
    function QVLaser:GetDamage()
        return self.Damage
    end
    -- Anything the beam meets stops it.
    function QVLaser:OnProjectileCollision(hit)
        return "Hit"
    end

    -- The blaster's shot: a small bolt that flies along its forward axis at the blaster's
    -- projectile speed, pushes what it hits along its flight and deals its damage there.
    QVBlasterShot = QVDefineClass("QVBlasterShot", {
        Name = "Blaster Shot",
        EntityType = "Projectile",
        Path = "BlasterShot.qvm",
        Physics = { Radius = 0.05 },
        Speed = 60,
        Lifetime = 2,
        Range = 120,
        Damage = 5,
        PushImpulse = 30,
    })
    function QVBlasterShot:GetInitialVelocity()
        return QVVector(0, self.Speed, 0)
    end
    function QVBlasterShot:GetDamage()
        return self.Damage
    end
    -- The sound the engine plays where the shot hits (QVSounds.lua).
    -- The burst of sparks where the shot hits (QVParticles.lua).
    function QVBlasterShot:GetImpactParticles()
        return "BlasterImpact"
    end
    function QVBlasterShot:GetImpactSound(hit)
        return "BlasterImpact"
    end
    function QVBlasterShot:OnProjectileCollision(hit, contact, flag, hitContact)
        if hit and hit.Engine then
            QVApplyWorldImpulse(hit.Engine, self.Engine:GetWorldDirForLocalVector(QVVector(0, self.PushImpulse, 0)))
        end
        -- The impact's blast, where the shot is.
        if self.Engine and not self.Blasted then
            self.Blasted = true
            self.Engine:AddEntitySibling(QVMergeTables(QVBlast:New(), { Responsible = self.OwnerEntity }))
        end
        return "Hit"
    end
    -- The blast of a shot's impact: a short-lived mark that plays the "BlasterBlast" physics
    -- effect (QVEditorData.lua) at its first update: on the physics world's next step the effect
    -- pushes the actors within its reach away from it and deals its damage (the shooter, its
    -- Responsible, is spared the push). It is gone after Lifetime seconds, its effect with it.
    QVBlast = QVDefineClass("QVBlast", { Name = "Blaster Blast", Lifetime = 0.5, PhysicsEffect = "BlasterBlast" })
    function QVBlast:GetCollisionResponse(other)
        return "Hit"
    end
    function QVBlast:Update(seconds)
        local engine = self.Engine
        if not engine then
            return
        end
        if not self.Played then
            self.Played = true
            engine:PlayPhysicsEffect("Blast", self.PhysicsEffect, 1, QVVector(0, 0, 0), QVVector(0, 0, 0), self.Responsible)
        end
        self.Age = (self.Age or 0) + seconds
        if self.Age >= self.Lifetime then
            engine:MarkForDestruction()
        end
    end
    -- Worn on the head: a little more energy capacity.
    QVHelmet = QVDefineClass("QVHelmet", {
        Name = "Helmet",
        InventoryType = "Helmet",
        Path = "Helmet.qvm",
        EquipmentGridTypeHead = true,
        EquipmentEnergyCapacity = 2,
    })
    -- Worn on the body: a higher jump, paid for with two units of the energy capacity.
    QVJumpBoots = QVDefineClass("QVJumpBoots", {
        Name = "JumpBoots",
        InventoryType = "JumpBoots",
        Path = "JumpBoots.qvm",
        EquipmentGridTypeBody = true,
        EquipmentJumpLevel = 1,
        EquipmentEnergyCapacity = -2,
    })
    -- A tool-slot battery: the energy capacity the other pieces draw on, and faster recharge.
    -- Switched on while worn, never held in the hand. While it is on, the wearer can ground-pound
    -- (CROUCH in the air) and slide-attack (CROUCH while walking forward), each paid with energy
    -- (QVCharacters.lua).
    QVPowerCell = QVDefineClass("QVPowerCell", {
        Name = "PowerCell",
        InventoryType = "PowerCell",
        Path = "PowerCell.qvm",
        EquipmentGridTypeTool = true,
        EquipmentTogglable = true,
        EquipmentEnergyCapacity = 10,
        EquipmentEnergyRechargeRate = 1,
        EquipmentGroundPound = 1,
        EquipmentSlideAttack = 1,
    })
    -- The grapple hook, held in the "TOOL" hand: while GRAPPLE is held it shoots its line along
    -- the carrier's look at whatever is within GrappleRange, and once the line has reached it
    -- pulls the carrier there (GrappleHook component). The line grows as GrappleSpeed x
    -- max(t ^ GrappleAcceleration, t): 40 m away is reached in about 1.2 s. It lets go when
    -- GRAPPLE is released, when its energy fails, or when something stays across the line for
    -- TurbulenceReleaseTime seconds.
    QVGrappleHook = QVDefineClass("QVGrappleHook", {
        Name = "GrappleHook",
        InventoryType = "GrappleHook",
        Path = "GrappleHook.qvm",
        EquipmentGridTypeTool = true,
        -- Held at the lower left of the view, the line leaving from the hook's mouth.
        PlayerHoldLocation = QVVector(-0.34, 0.6, -0.3),
        PlayerHoldRotation = QVVector(0, 0, 0),
        ParticlePos = QVVector(0, 0.33, 0.02),
        Components = { "GrappleHook" },
        GrappleRange = 400,
        GrappleSpeed = 30,
        GrappleAcceleration = 2,
        TurbulenceReleaseTime = 0.5,
        TurbulenceCollisionTolerance = 1,
        GrappleEnergyFire = 0.5,
        GrappleEnergyPull = 1,
    })
    -- The fire extinguisher, carried among the items: while EXTINGUISH is held it sprays every
    -- SprayInterval seconds where the look meets a wall or the floor within SprayReach metres,
    -- putting out the interior's cells up to SprayRadius cells around (QVInteriorFire.lua).
    QVExtinguisher = QVDefineClass("QVExtinguisher", {
        Name = "Extinguisher",
        InventoryType = "Extinguisher",
        Path = "PowerCell.qvm",
        Palette = "Hull_Rust",
        EquipmentGridTypeTool = true,
        SprayReach = 8,
        SprayInterval = 0.2,
        SprayRadius = 3,
    })
end

-- The starting kit of a carrier of items (an entity whose class has the inventory, equipment,
-- energy and holding components: the viewer, the player's character): a power cell in its tool
-- slot, switched on (the energy the other pieces draw on), the grapple hook in its tool hand, the
-- blaster in its weapon hand, the laser (SWITCH_WEAPON swaps it in) and the fire extinguisher
-- (EXTINGUISH sprays it). A carrier that already has equipment (a loaded game) gets nothing more.
function QVEquipStartingKit(carrier)
    QVMakeItemClasses()
    local inventory, equipment = QVGetInventory(carrier), QVGetPlayerEquipment(carrier)
    if not inventory or not equipment then
        return
    end
    local items = inventory:GetItems("EQUIPMENT") or {}
    if #items > 0 then
        return
    end
    inventory:AddEquipment("QVPowerCell")
    inventory:AddEquipment("QVGrappleHook")
    inventory:AddEquipment("QVBlaster")
    inventory:AddEquipment("QVLaser")
    inventory:AddEquipment("QVExtinguisher")
    for _, item in ipairs(inventory:GetItems("EQUIPMENT") or {}) do
        if item.TypeName == "QVGrappleHook" then
            equipment:UseEquipment(item.ID, "TOOL")
        elseif item.TypeName == "QVBlaster" then
            equipment:UseEquipment(item.ID, "WEAPON")
        end
    end
end

-- How far ahead of the eyes (metres) a shot starts: clear of the carrier's own body and of the
-- camera's near plane.
local QV_MUZZLE_DISTANCE = 0.6

-- The class of the weapon the carrier's engine holds in its "WEAPON" slot and the item's
-- identifier; nil without one.
local function QVHeldWeapon(engine)
    local equipment, inventory = QVGetPlayerEquipment(engine), QVGetInventory(engine)
    local id = equipment and equipment:GetUsedEquipmentID("WEAPON")
    if not (id and id ~= 0 and inventory) then
        return nil
    end
    for _, item in ipairs(inventory:GetItems("EQUIPMENT") or {}) do
        if item.ID == id then
            return QVClasses[item.TypeName], id
        end
    end
    return nil
end

-- The weapon the carrier holds in its "WEAPON" slot becomes the next weapon it carries (the
-- blaster, then the laser, then the blaster again); answers the class now held, or nil when the
-- carrier has no second weapon.
function QVSwitchHeldWeapon(carrier)
    local engine = carrier and carrier.Engine
    local equipment, inventory = engine and QVGetPlayerEquipment(engine), engine and QVGetInventory(engine)
    if not (equipment and inventory) then
        return nil
    end
    local held = equipment:GetUsedEquipmentID("WEAPON")
    local weapons = {}
    for _, item in ipairs(inventory:GetItems("EQUIPMENT") or {}) do
        local class = QVClasses[item.TypeName]
        if class and class.EquipmentGridTypeWeapon then
            weapons[#weapons + 1] = item
        end
    end
    if #weapons < 2 then
        return nil
    end
    local next = weapons[1]
    for i, item in ipairs(weapons) do
        if item.ID == held then
            next = weapons[i % #weapons + 1]
        end
    end
    equipment:UseEquipment(next.ID, "WEAPON")
    return QVClasses[next.TypeName]
end

-- Whether the carrier's held weapon is one that fires while FIRE is held (a LaserWeapon).
function QVHoldsBeamWeapon(carrier)
    local weapon = carrier and carrier.Engine and QVHeldWeapon(carrier.Engine)
    for _, name in ipairs(weapon and weapon.Components or {}) do
        if name == "LaserWeapon" then
            return true
        end
    end
    return false
end

-- Where the carrier's shots start, in the carrier's own frame: its camera's transform (which
-- carries the tilt of the look) while it has one, else its "CameraOffset" looking straight
-- ahead; either moved forward to the muzzle.
local function QVMuzzleTransform(carrier)
    local engine = carrier.Engine
    local camera = engine:GetChildEntity("Camera")
    local transform
    if camera and camera.Engine then
        transform = camera.Engine:GetLocalTransform()
    else
        transform = QVTransform()
        transform:SetTranslate(carrier.CameraOffset or QVVector(0, 0, 0))
    end
    transform:SetTranslate(transform:GetTranslate():Plus(transform:GetForward():Times(QV_MUZZLE_DISTANCE)))
    return transform
end

-- Fires the weapon the carrier (an instance of an actor class with the item components) holds in
-- its "WEAPON" slot: when its energy pays the weapon's EquipmentEnergyUseAmount, one shot of the
-- weapon's ProjectileClass flies from the muzzle along the look at the weapon's ProjectileSpeed
-- (its owner, the carrier, is never hit by it). Answers the shot's instance and the weapon's
-- class; nil when nothing was fired (no weapon, no shot class, not enough energy).
function QVFireHeldWeapon(carrier)
    local engine = carrier and carrier.Engine
    local energy = engine and QVGetPlayerEnergy(engine)
    if not energy then
        return nil
    end
    local weapon, id = QVHeldWeapon(engine)
    local shotClass = weapon and weapon.ProjectileClass and QVClasses[weapon.ProjectileClass]
    if not shotClass then
        return nil
    end
    if not energy:AttemptUse(id, weapon.EquipmentEnergyUseAmount or 0, 1) then
        return nil
    end
    local shot = QVMergeTables(shotClass:New(), {
        Orientation = QVMuzzleTransform(carrier),
        OwnerEntity = engine,
        Speed = weapon.ProjectileSpeed or shotClass.Speed,
    })
    -- A sibling is placed in the carrier's frame, under the carrier's worldspace.
    engine:AddEntitySibling(shot)
    Audio.PlaySound("BlasterShot", 1, engine)
    return shot, weapon
end

if QVDefineClass then
    QVMakeItemClasses()
end
