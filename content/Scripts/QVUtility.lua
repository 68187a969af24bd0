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

-- The end of the longest head of text (a byte index) that fits, one character at the least; a
-- cut never falls inside a UTF-8 character.
local function QVLongestHead(text, fits)
    local best = nil
    for i = 1, #text do
        local nextByte = text:byte(i + 1)
        if not nextByte or nextByte < 0x80 or nextByte > 0xBF then
            if best and not fits(text:sub(1, i)) then
                break
            end
            best = i
        end
    end
    return best or #text
end

-- text broken into lines no wider than width, as measure(text) -> width measures it: at spaces
-- (the spaces at a break go) and at the text's own line ends; a word wider than a line on its own
-- is cut where it fits. At most maxLines lines (all when nil): when text is left over, the last
-- line ends in "..." and is shortened until that fits. Answers the lines in a table, one empty
-- line for an empty text.
function QVWrapText(text, measure, width, maxLines)
    local function fits(candidate)
        return measure(candidate) <= width
    end
    local lines = {}
    for paragraph in (text .. "\n"):gmatch("(.-)\n") do
        local line = nil
        for gap, word in paragraph:gmatch("(%s*)(%S+)") do
            if line and fits(line .. gap .. word) then
                line = line .. gap .. word
            else
                if line then
                    lines[#lines + 1] = line
                end
                while not fits(word) do
                    local cut = QVLongestHead(word, fits)
                    if cut >= #word then
                        break
                    end
                    lines[#lines + 1] = word:sub(1, cut)
                    word = word:sub(cut + 1)
                end
                line = word
            end
        end
        lines[#lines + 1] = line or ""
    end
    if maxLines and #lines > maxLines then
        for index = #lines, maxLines + 1, -1 do
            lines[index] = nil
        end
        -- The longest head of the last line that fits with the dots (none when not even its
        -- first character does).
        local last = lines[maxLines]
        local cut = 0
        for i = 1, #last do
            local nextByte = last:byte(i + 1)
            if not nextByte or nextByte < 0x80 or nextByte > 0xBF then
                if not fits(last:sub(1, i) .. "...") then
                    break
                end
                cut = i
            end
        end
        lines[maxLines] = (last:sub(1, cut):gsub("%s+$", "")) .. "..."
    end
    return lines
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
-- persistent info, the mod load order). The engine's reader runs the chunk in an empty
-- environment, so a data file builds its table out of constants and reaches no function of the
-- game, and bounds its run (instructions and memory; it stops when the game is ending). flag
-- tells the kind of file (1 for the editor data, 0 for the others) and changes nothing here.
-- Returns the table; nil when the file does not exist. A file that does not compile, fails or
-- is stopped while it runs or returns something else is reported, kept aside as
-- "<file>.damaged" so the file written in its place does not lose it, and read as nil.
function QVLoadLuaDataFile(path, flag)
    return QVRunDataFile(path)
end

-- The three numbers of a bound vector (QVVector), or nil for any other value. Reading a field
-- of another kind of userdata may raise an error: it is caught and counts as no vector.
local function QVVectorNumbers(value)
    local ok, x, y, z = pcall(function() return value.x, value.y, value.z end)
    if ok and type(x) == "number" and type(y) == "number" and type(z) == "number" then
        return x, y, z
    end
    return nil
end

-- The text of a value as a Lua expression that needs no function of the game: numbers (with
-- 1/0, -1/0 and 0/0 for the infinities and not-a-number), strings, booleans and tables of these.
-- A bound vector becomes the table of its three numbers ({ x, y, z }), so the colours and
-- velocities of particle systems are kept (the game turns such tables of its particle records
-- back into vectors when it loads the editor data). Functions, other userdata and threads have
-- no such text: an entry holding one (as key or value) is left out. A table met again inside
-- itself raises an error.
local function QVDataText(value, indent, open)
    local kind = type(value)
    if kind == "userdata" then
        local x, y, z = QVVectorNumbers(value)
        if x == nil then
            return nil
        end
        return "{ " .. QVDataText(x, indent, open) .. ", " .. QVDataText(y, indent, open) .. ", " ..
            QVDataText(z, indent, open) .. " }"
    elseif kind == "number" then
        if value ~= value then
            return "0/0"
        elseif value == math.huge then
            return "1/0"
        elseif value == -math.huge then
            return "-1/0"
        end
        return string.format("%.17g", value)
    elseif kind == "string" then
        return string.format("%q", value)
    elseif kind == "boolean" then
        return tostring(value)
    elseif kind ~= "table" then
        return nil
    end
    if open[value] then
        error("QVSaveLuaDataFile: a table holds itself", 0)
    end
    open[value] = true
    local inner = indent .. "    "
    local lines = { "{" }
    for _, key in ipairs(QVSortedKeys(value)) do
        local keyText = QVDataText(key, inner, open)
        local valueText = QVDataText(value[key], inner, open)
        if keyText and valueText then
            lines[#lines + 1] = inner .. "[" .. keyText .. "] = " .. valueText .. ","
        end
    end
    for key, entry in pairs(value) do
        if type(key) == "boolean" then
            local valueText = QVDataText(entry, inner, open)
            if valueText then
                lines[#lines + 1] = inner .. "[" .. tostring(key) .. "] = " .. valueText .. ","
            end
        end
    end
    open[value] = nil
    lines[#lines + 1] = indent .. "}"
    return table.concat(lines, "\n")
end

-- Writes a data file that QVLoadLuaDataFile reads back as an equal table (see QVDataText for
-- what is kept). The engine writes only ".lua" files inside the game's folders. Returns true
-- when the file was written.
function QVSaveLuaDataFile(path, data)
    if type(data) ~= "table" then
        error("QVSaveLuaDataFile: not a table for " .. tostring(path), 0)
    end
    return QVWriteDataFile(path, "return " .. QVDataText(data, "", {}) .. "\n")
end

-- The current options: the defaults of the options files with the player's profile's options
-- over them. An option that the profile set and no longer sets gets its default back. Options
-- whose value changes are told to the other contexts. Only the gameplay context has a profile;
-- elsewhere this does nothing.
function QVBuildCurrentOptions()
    if type(Profile) ~= "table" or type(Options) ~= "table" then
        return
    end
    local profileOptions = Profile.GetOptions()
    QVProfileOptionNames = QVProfileOptionNames or {}
    local names = {}
    for name in pairs(QVProfileOptionNames) do
        names[name] = true
    end
    for name in pairs(profileOptions) do
        names[name] = true
    end
    for name in pairs(names) do
        local value = profileOptions[name]
        if value == nil then
            value = QVOptionDefaults[name]
        end
        if Options[name] ~= value then
            Options[name] = value
            if type(name) == "string" and value ~= nil and type(value) ~= "table" then
                System.UpdateOption(name, value)
            end
        end
    end
    QVProfileOptionNames = {}
    for name in pairs(profileOptions) do
        QVProfileOptionNames[name] = true
    end
end

-- The game's own entries of the persistent info, added before it is saved. The game keeps none
-- of its own yet: the engine adds the window position, and "CurrentProfile" (the profile loaded
-- at start) stays as the file had it.
function QVOnBuildPersistentInfo(info)
end

-- A class table (of menu tiles and menus, QVMenu.lua): New makes an instance that reads the class through its
-- metatable, with the arguments' fields copied in. base: the class whose fields it inherits
-- (looked up when read, so the files may load in any order), by global name.
function QVMenuClass(name, fields, baseName)
    local class = _G[name] or {}
    for key, value in pairs(fields) do
        class[key] = value
    end
    class.ClassName = name
    class.FullName = name
    class.__index = class
    class.New = function(self, args)
        local instance = setmetatable({}, self)
        if type(args) == "table" then
            for key, value in pairs(args) do
                instance[key] = value
            end
        end
        return instance
    end
    if baseName then
        setmetatable(class, { __index = function(_, key) return _G[baseName][key] end })
    end
    _G[name] = class
    return class
end
