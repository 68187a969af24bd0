-- QVUtility.lua: small helpers shared by the scripts of every context. Run by the engine right
-- after QVCore.lua.

-- A copy of a table; with deep, nested tables are copied too (a table met twice is copied once).
function QVCopyTable(source, deep, copies)
    if type(source) ~= "table" then
        return source
    end
    copies = copies or {}
    if copies[source] then
        return copies[source]
    end
    local copy = {}
    copies[source] = copy
    for key, value in pairs(source) do
        if deep and type(value) == "table" then
            copy[key] = QVCopyTable(value, true, copies)
        else
            copy[key] = value
        end
    end
    return setmetatable(copy, getmetatable(source))
end

-- Copies every field of source into target (shallow) and returns target.
function QVMergeTables(target, source)
    for key, value in pairs(source) do
        target[key] = value
    end
    return target
end

-- The number of fields of a table, whatever its keys.
function QVTableCount(t)
    local count = 0
    for _ in pairs(t) do
        count = count + 1
    end
    return count
end

-- The keys of a table, sorted: numbers first (ascending), then strings (byte order); other
-- keys are left out.
function QVSortedKeys(t)
    local numbers, strings = {}, {}
    for key in pairs(t) do
        if type(key) == "number" then
            numbers[#numbers + 1] = key
        elseif type(key) == "string" then
            strings[#strings + 1] = key
        end
    end
    table.sort(numbers)
    table.sort(strings)
    for _, key in ipairs(strings) do
        numbers[#numbers + 1] = key
    end
    return numbers
end

-- value limited to [low, high].
function QVClamp(value, low, high)
    if value < low then
        return low
    elseif value > high then
        return high
    end
    return value
end

-- a + (b - a) * t.
function QVLerp(a, b, t)
    return a + (b - a) * t
end

-- The option of the context's "Options" table, or the default when it is absent.
function QVGetOption(name, default)
    if type(Options) == "table" and Options[name] ~= nil then
        return Options[name]
    end
    return default
end

-- Reads a data file: a Lua chunk that returns one table (the editor data, player profiles, the
-- persistent info, the mod load order). The chunk runs in an empty environment, so a data file
-- builds its table out of constants and reaches no function of the game. flag tells the kind
-- of file (1 for the editor data, 0 for the others) and changes nothing here.
-- Returns the table; nil when the file does not exist or returns something else. A file that
-- does not compile or fails while it runs raises an error, which the engine reports.
function QVLoadLuaDataFile(path, flag)
    local chunk, message = loadfile(path)
    if not chunk then
        if string.find(message, "cannot open", 1, true) == 1 then
            return nil
        end
        error(message, 0)
    end
    setfenv(chunk, {})
    local result = chunk()
    if type(result) ~= "table" then
        return nil
    end
    return result
end
