-- QVCore.lua: the core of every context's script state.
--
-- The engine runs this file first, then QVUtility.lua and QVConstants.lua, into the Lua state
-- of each context (gameplay, render, generation). It then loads the context's script folders
-- (Scripts\<Context>\, Scripts\Data<Context>\ and the same folders of every enabled mod)
-- file by file through QVCompileFile, between QVBeginCompile and QVEndCompile. Files that
-- change while the game runs are loaded again through QVCompileFile, followed by
-- HandleScriptsReloaded.
--
-- This file may itself be run again by a reload, so it keeps the tables it finds.

-- Script classes by name; the engine reads QVClasses[name] for the classes of its objects.
QVClasses = QVClasses or {}

-- Every script file this state has loaded: path -> { Path, IsData, IsMod, LoadCount }.
QVLoadedScripts = QVLoadedScripts or {}
-- The paths of QVLoadedScripts in the order of their first load.
QVLoadedScriptOrder = QVLoadedScriptOrder or {}

-- Functions called by HandleScriptsReloaded, by name (see QVAddReloadHandler).
QVReloadHandlers = QVReloadHandlers or {}

-- Files compiled since the last QVBeginCompile.
QVCompileCount = QVCompileCount or 0

-- Called by the engine before it loads all the context's script folders.
function QVBeginCompile()
    QVCompileCount = 0
end

-- Called by the engine for every script file it loads: path is the engine's path of the file
-- ("Scripts\\DataRender\\QVOptions.lua"), isData is true for the data folders, isMod for the
-- folders of a mod. Runs the file in the global environment and returns what it returns. A file
-- that cannot be read or does not compile raises an error, which the engine reports; the next
-- file still loads.
function QVCompileFile(path, isData, isMod)
    local chunk, message = loadfile(path)
    if not chunk then
        error(message, 0)
    end
    local record = QVLoadedScripts[path]
    if not record then
        record = { Path = path, LoadCount = 0 }
        QVLoadedScripts[path] = record
        QVLoadedScriptOrder[#QVLoadedScriptOrder + 1] = path
    end
    record.IsData = isData == true
    record.IsMod = isMod == true
    record.LoadCount = record.LoadCount + 1
    QVCompileCount = QVCompileCount + 1
    return chunk()
end

-- Called by the engine after it loaded all the context's script folders.
function QVEndCompile()
end

-- Registers (or, with a nil function, removes) a function that runs after changed scripts
-- were loaded again. Handlers run in the order of their names.
function QVAddReloadHandler(name, handler)
    QVReloadHandlers[name] = handler
end

-- Called by the engine after it loaded changed script files again.
function HandleScriptsReloaded()
    local names = {}
    for name in pairs(QVReloadHandlers) do
        names[#names + 1] = name
    end
    table.sort(names)
    for _, name in ipairs(names) do
        QVReloadHandlers[name]()
    end
end

-- Gives the context's "Options" table the values of defaults that it does not hold yet. The
-- option scripts use it, so loading them again never undoes options that the player's profile
-- or a running script has changed.
-- The defaults are also kept in QVOptionDefaults, which QVBuildCurrentOptions falls back on.
QVOptionDefaults = QVOptionDefaults or {}

function QVDefaultOptions(defaults)
    if type(Options) ~= "table" then
        Options = {}
    end
    for name, value in pairs(defaults) do
        QVOptionDefaults[name] = value
        if Options[name] == nil then
            Options[name] = value
        end
    end
    return Options
end
