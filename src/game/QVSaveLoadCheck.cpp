// QVSaveLoad: what a savegame table must hold before the running game is reset for it. A file
// that decodes can still be damaged (a flipped bit in a key or a class name): such a file is
// refused while the running game goes on, instead of resetting it into an empty or broken world.

#include "game/QVSaveLoad.h"

#include "game/QVGameplayContext.h"
#include "rules/values/QVSLTable.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <vector>

namespace
{
const char* const QV_NO_SCRIPT = "NO SCRIPT";
const QVEnum QV_SCENE_TAG("SCENE");

const QVSLTable* FindTable(const QVSLTable& inTable, const QVSLAtom& inKey)
{
    const QVSLAtom* atom = inTable.Find(inKey);
    return atom && atom->GetType() == QVSL_ATOM_TABLE ? atom->GetTable() : nullptr;
}

// True when an object record of the identifier (a table with a script class and that "ID") is
// somewhere in the scene's table.
bool HoldsObject(const QVSLTable& inScene, QVID inID)
{
    const QVSLAtom scriptClass = QVSLAtom::MakeString("ScriptClass");
    std::vector<const QVSLTable*> open{&inScene};
    while (!open.empty())
    {
        const QVSLTable* table = open.back();
        open.pop_back();
        if (table != &inScene && table->Find(scriptClass) && table->GetID("ID", QVID::None()) == inID)
            return true;
        table->ForEachPair([&](const QVSLAtom&, const QVSLAtom& inValue) {
            if (inValue.GetType() == QVSL_ATOM_TABLE && inValue.GetTable())
                open.push_back(inValue.GetTable());
        });
    }
    return false;
}

// The keys the game writes at a save's root; no save of it holds another.
bool IsRootKey(const QVSLAtom& inKey)
{
    static const char* const kKeys[] = {"SaveTime",     "GameVersionMajor", "GameVersionMinor",     "GameVersionMicro",
                                        "NextID",       "SavegameVersion",  "QVGameScript",         "PlayTime",
                                        "CurrentSceneID", "Scenes",         "SeedIDMapsByParentID", "StoredEntities"};
    if (inKey.GetType() != QVSL_ATOM_STRING)
        return false;
    const QVString name = inKey.GetString().GetString();
    for (const char* key : kKeys)
        if (name == QVString(key))
            return true;
    return false;
}
} // namespace

// A game may have no scene, or a current scene its list no longer holds (a script removed it:
// the removal leaves the current scene as it is), and saves as it is: such a save loads as that
// game, with no current scene. What the game never writes is damage: a root key of another name
// (a flipped bit in one of its own), a scene list that counts more scenes than it holds, an
// entry that is not a scene, a scene class the scripts do not know.
bool QVSaveLoad::CheckLoadable(const QVSLTable& inRoot, QVString& outReason) const
{
    bool unknownKey = false;
    inRoot.ForEachPair([&](const QVSLAtom& inKey, const QVSLAtom&) {
        if (!unknownKey && !IsRootKey(inKey))
        {
            unknownKey = true;
            outReason = inKey.GetType() == QVSL_ATOM_STRING
                            ? QVString("it holds the key \"") + inKey.GetString().GetString() + "\", which no save has"
                            : QVString("it holds a key that is no name");
        }
    });
    if (unknownKey)
        return false;
    const QVSLTable* scenes = FindTable(inRoot, QVSLAtom::MakeString("Scenes"));
    if (!scenes)
        return true;
    const int32_t count = scenes->GetInt("Length", 0);
    if (count < 0 || count > scenes->GetCount())
    {
        outReason = QVString("\"Scenes\" counts ") + count + " scenes but holds " + scenes->GetCount();
        return false;
    }
    QVScript* script = mpContext ? mpContext->GetScript() : nullptr;
    const QVID currentID = inRoot.GetID("CurrentSceneID", QVID::None());
    const QVSLTable* current = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        const QVSLTable* entry = FindTable(*scenes, QVSLAtom::MakeNumber(i));
        if (!entry || !(entry->GetEnum("EncodeType", QVEnum()) == QV_SCENE_TAG))
        {
            outReason = QVString("scene #") + i + " is not a scene";
            return false;
        }
        // A scene's class comes from the game's scripts; a name they do not know makes a scene
        // without its script.
        const QVString className(entry->GetEnum("ScriptClass", QV_NO_SCRIPT).GetString());
        if (script && className != QVString(QV_NO_SCRIPT) && !script->GetGlobal(className.c_str()).IsTable())
        {
            outReason = QVString("scene #") + i + " names the script class \"" + className + "\", which the game has not";
            return false;
        }
        const QVID id = entry->GetID("ID", QVID::None());
        if (id.IsValid() && id == currentID)
            current = entry;
    }
    if (!current)
        return true;
    const QVID player = current->GetID("PlayerControlledActor", QVID::None());
    if (player.IsValid() && !HoldsObject(*current, player))
    {
        outReason = "its current scene does not hold the player";
        return false;
    }
    return true;
}
