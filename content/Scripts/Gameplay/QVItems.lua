-- QVItems.lua: the script classes of the items a player carries. An item's class names its
-- inventory item record (InventoryType: its size and icon), the grid types it may be equipped
-- on and what it gives while it is worn and in use (the Equipment... keys); a held item's class
-- also gives its model and where the hand holds it (PlayerHoldLocation, PlayerHoldRotation,
-- in the holding slot's frame). Loading this file again updates the classes in place.

-- The classes, made once the class helper of QVProps.lua exists (the files of this folder load
-- in name order): by the start scene, and here again when this file is loaded anew.
function QVMakeItemClasses()
    -- The projectile weapon. Held in the "WEAPON" slot; each shot costs energy (the firing comes
    -- with the weapon's own component: until then it is a prop in the hand).
    QVBlaster = QVDefineClass("QVBlaster", {
        Name = "Blaster",
        InventoryType = "Blaster",
        Path = "Blaster.qvm",
        EquipmentGridTypeWeapon = true,
        EquipmentDamageMult = 1,
        EquipmentEnergyUseAmount = 2,
        PlayerHoldLocation = QVVector(0.25, 0.4, -0.2),
        PlayerHoldRotation = QVVector(0, 0, 0),
        ProjectileSpeed = 60,
    })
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
    function QVBlasterShot:OnProjectileCollision(hit, contact, flag, hitContact)
        if hit and hit.Engine then
            QVApplyWorldImpulse(hit.Engine, self.Engine:GetWorldDirForLocalVector(QVVector(0, self.PushImpulse, 0)))
        end
        return "Hit"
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
    QVPowerCell = QVDefineClass("QVPowerCell", {
        Name = "PowerCell",
        InventoryType = "PowerCell",
        Path = "PowerCell.qvm",
        EquipmentGridTypeTool = true,
        EquipmentEnergyCapacity = 10,
        EquipmentEnergyRechargeRate = 1,
    })
end

if QVDefineClass then
    QVMakeItemClasses()
end
