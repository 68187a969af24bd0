#pragma once

class QVContext;

// The mods' load order: the folders under "Mods\" whose scripts and data apply after the game's
// own, in the order of "Mods\LoadOrder.lua" (a table whose "ModList" is a sequence of folder
// names), followed by the folders the file listing finds that the file does not name. The
// completed order is written back. Gameplay (main) thread, once at start.
//
// A name from the load-order file becomes a folder path only when it is a plain file name
// (QVIsPlainFileName): a name with a separator, a ".." or the like is reported and skipped, so a
// load order can name no folder outside "Mods\".
class QVModLoadOrder
{
public:
    // Fills ioContext's list of mod folders (paths relative to the working folder, lower case,
    // each ending in "\") and writes "Mods\LoadOrder.lua" through the context's scripts'
    // "QVLoadLuaDataFile" and "QVSaveLuaDataFile". Without a "Mods\" folder the folder is made,
    // the list stays empty and nothing is written.
    static void InitMods(QVContext& ioContext);
};
