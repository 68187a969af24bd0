-- The fonts of the menus, the HUD and the console, loaded with the render context's data
-- scripts. Each definition is registered in four styles (plain, bold, italic, bold italic);
-- text drawing finds a font by its FontName, in the style its Bold and Italic declare, or by
-- name and style. Declaring a font again (a reload) replaces its four styles.
--
-- FontFace names an installed font family; Size is in points. Colour and alpha default to
-- opaque white.
QVFontDefinitions = {
    {
        FontName = "Default",
        FontFace = "DejaVu Sans",
        Size = 12,
        Alpha = 1.0,
        WordWrap = true,
        VerticleAlign = "Center",
        HorizontalAlign = "Left",
        FixedWidth = false,
        Bold = false,
        Italic = false,
    },
    {
        FontName = "Title",
        FontFace = "DejaVu Sans",
        Size = 24,
        WordWrap = false,
        VerticleAlign = "Top",
        HorizontalAlign = "Center",
        Bold = true,
    },
    -- The HUD's crosshair and markers (QVHUD.lua): centred on their tiles.
    {
        FontName = "HUD",
        FontFace = "DejaVu Sans",
        Size = 12,
        Bold = true,
        WordWrap = false,
        VerticleAlign = "Center",
        HorizontalAlign = "Center",
    },
    -- The menus' buttons and messages (centred), and the values on the buttons' right.
    {
        FontName = "MenuButton",
        FontFace = "DejaVu Sans",
        Size = 14,
        WordWrap = true,
        VerticleAlign = "Center",
        HorizontalAlign = "Center",
    },
    {
        FontName = "MenuValue",
        FontFace = "DejaVu Sans",
        Size = 14,
        WordWrap = false,
        VerticleAlign = "Center",
        HorizontalAlign = "Right",
    },
    {
        FontName = "CONSOLE_FONT",
        FontFace = "DejaVu Sans Mono",
        Size = 11,
        WordWrap = false,
        VerticleAlign = "Top",
        FixedWidth = true,
    },
}

-- The engine's System.CreateFont registers a definition; a state without it (a tool or a test
-- that binds no script interface) only keeps the table.
if System and System.CreateFont then
    for _, definition in ipairs(QVFontDefinitions) do
        System.CreateFont(definition)
    end
end
