#pragma once

#include "content/manager/QVModFileMap.h"
#include "content/records/QVDataRegistrar.h"
#include "content/registries/QVAssetRecordRegistry.h"
#include "content/registries/QVDataRecordRegistry.h"
#include "content/registries/QVDataScriptStore.h"
#include "content/registries/QVEntityTypeRegistry.h"
#include "content/registries/QVFontRegistry.h"
#include "content/registries/QVInteriorBoundsRegistry.h"
#include "content/registries/QVInteriorRegistry.h"
#include "content/registries/QVModelRegistry.h"
#include "content/registries/QVPaletteRegistry.h"
#include "content/registries/QVPaletteVariantCache.h"
#include "content/registries/QVTerrainGeometryPool.h"
#include "content/text/QVLocalizationTable.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/math/QVAABB.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"
#include "runtime/text/QVWString.h"

#include <cstdint>
#include <utility>

class QVAssetReloadHandler;
class QVContentModelOps;
class QVContentObjectOps;
class QVInteriorBoundsFactory;
class QVScript;
class QVTable;
class QVTerrainGeometryFactory;

// The process-wide registry of content. One instance (Get) is built before the main routine,
// emptied by Cleanup at shut-down and destroyed at exit; every context thread reaches it
// directly. (Tests build instances of their own.)
//
// It keeps, by name:
// - the data scripts: the record tables of the content data, filed by numbered category
//   (QVDataCategory) or registered category (QVDataRegistrar) and record name, exactly as the
//   editor data table holds them; they come from the editor data file and from the editor;
// - the typed records made from those tables: wall patterns, fog, persistence profiles, the
//   names of material types and forms, and the records of the registered categories;
// - interior tilesets with their geometry pieces, modified interior lights, interior bounds,
//   and a pool of terrain geometries;
// - palettes by name and the cache of their variants of materials, and how often each name
//   occurs in the data;
// - the fonts the scripts declare, the localization table, and the files of the installed mods
//   that replace the game's own data files.
//
// Objects whose classes live above this library (geometry trees, terrain geometries, interior
// bounds, materials) are held as counted QVRefObjects; the operations the manager needs of
// them come through interfaces installed by their owners before the contexts start.
//
// The record registries (the data records and the asset records, tables of QVRecordTable) are
// the manager's bases: their getters and setters are the manager's. Every other registry is a
// collaborator the manager owns (the data-script store, palettes and their variants, fonts,
// models, entity types, interiors, interior bounds, the terrain geometry pool, localization and
// mod files); the manager's operations forward to them, and those that span several registries
// (the asset scans, Cleanup) live here.
//
// Threads and locks: every registry has a lock of its own, held for the whole of one operation
// and never together with another, except where an operation says otherwise. The data-script
// stores have no lock: they are used from the gameplay thread only. Getters of records held by
// value return copies; getters of counted objects return new references.
class QVContentManager : public QVDataRegistrar,
                         public QVDataRecordRegistry,
                         public QVAssetRecordRegistry,
                         public QVInteriorRegistry,
                         public QVInteriorBoundsRegistry,
                         public QVTerrainGeometryPool
{
public:
    // Every registry empty; registers the categories "Equipment" and "ValueAnims".
    QVContentManager();
    virtual ~QVContentManager();
    QVContentManager(const QVContentManager&) = delete;
    QVContentManager& operator=(const QVContentManager&) = delete;

    // The process's instance.
    static QVContentManager& Get();

    // --- services of the libraries above (install before the contexts start; not owned) ---
    // The object operations serve the models and the tileset pieces.
    void SetObjectOps(QVContentObjectOps* inOps)
    {
        mModels.SetObjectOps(inOps);
        QVInteriorRegistry::SetObjectOps(inOps);
    }
    void SetTerrainGeometryFactory(QVTerrainGeometryFactory* inFactory) { QVTerrainGeometryPool::SetFactory(inFactory); }
    void SetInteriorBoundsFactory(QVInteriorBoundsFactory* inFactory) { QVInteriorBoundsRegistry::SetFactory(inFactory); }
    QVInteriorBoundsFactory* GetInteriorBoundsFactory() const { return QVInteriorBoundsRegistry::GetFactory(); }
    void SetAssetReloadHandler(QVAssetReloadHandler* inHandler) { mpAssetReloadHandler = inHandler; }
    QVAssetReloadHandler* GetAssetReloadHandler() const { return mpAssetReloadHandler; }
    void SetModelOps(QVContentModelOps* inOps) { mModels.SetModelOps(inOps); }

    // --- data-script store (gameplay thread) ---
    // Loads a whole editor data table: every record table of the numbered categories 0 (the
    // particle systems) and 2 to 11 (SetDataScript) and of the registered categories (SetRegisteredDataScript), each category's
    // records in a fixed order; then counts the names occurring in the data (the counts add up
    // over loads). Working tables are made in inScript's state; the form without it takes the
    // calling thread's current context's.
    void LoadDataScripts(const QVScriptVar& inTable, QVScript& ioScript);
    void LoadDataScripts(const QVScriptVar& inTable);
    // A new editor data table built from the stores, in inScript's state (or the current
    // context's): a table per numbered category 0 and 2 to 11, and one per registered category that
    // has been used, each holding its stored tables under their names. Empty without a state.
    QVScriptVar GetAllDataScripts(QVScript& ioScript) const;
    QVScriptVar GetAllDataScripts();
    // Stores the table under its "Name" (the empty name without one) in a numbered category and
    // feeds the category's typed registry. A number outside 0 to 11 is reported; its table
    // stays stored.
    void SetDataScript(int32_t inCategory, const QVScriptVar& inTable);
    // Stores the table under the name in a registered category and hands it to the category's
    // load handler; a category without one keeps the table and is reported.
    void SetRegisteredDataScript(QVEnum inCategory, QVEnum inName, const QVScriptVar& inTable);
    // Empties a numbered category's stored tables. Only the categories whose records are
    // rebuilt from the files (8 textures, 10 shader cache) have a handler; for every other
    // number the tables are emptied all the same and the missing handler is reported.
    void ClearDataScripts(int32_t inCategory);
    // A new reference to the stored table, or an empty value when there is none.
    QVScriptVar GetDataScript(int32_t inCategory, QVEnum inName) const;
    // The same for a registered category; the category gets an (empty) entry when it has none,
    // so GetAllDataScripts writes it from then on.
    QVScriptVar GetRegisteredDataScript(QVEnum inCategory, QVEnum inName);
    // Appends the names of the category's stored tables, then sorts the whole array by the
    // lower-cased texts of the names.
    void GetDataScriptNames(int32_t inCategory, QVArray<QVEnum>& ioNames) const;
    void GetRegisteredDataScriptNames(QVEnum inCategory, QVArray<QVEnum>& ioNames);

    // --- the bases' operations, each under its registry's lock: the typed records
    // (QVDataRecordRegistry: wall patterns, fog, persistence profiles, physics effects, planet
    // terrain sets, material names, the registered categories' records, inventory items), the
    // texture and shader-cache records (QVAssetRecordRegistry), the interior tilesets, pieces
    // and lights (QVInteriorRegistry), the interior bounds (QVInteriorBoundsRegistry, its lock
    // held while new bounds are built) and the terrain geometry pool (QVTerrainGeometryPool) ---

    // --- asset scans and hot reload (gameplay thread) ---
    // Records every image (.png, .jpg, .jpeg, .bmp) of the texture folder and of every mod's
    // texture folder, decoding those whose record is not initialised for that image, and
    // stores each record's table in category 8.
    void ScanTextures();
    // Records every ".qvs" file of the shader cache folder, stored in category 10.
    void ScanShaderCache();
    // Once per gameplay frame: with the option "SearchForNewAssets" true, models and textures
    // written since the last call are reloaded (the first call only notes the times).
    void SearchForNewAssets();
    int64_t GetModelScanTime() const { return mModelScanTime; }
    int64_t GetTextureScanTime() const { return mTextureScanTime; }

    // --- palettes (palette lock) ---
    // The palette registered under the name; null, with the error "Cannot find palette: " +
    // name, when there is none.
    QVSmartReference<QVPalette> GetPalette(QVEnum inName);
    // Registers the palette under the name (replacing and releasing an older one), then drops
    // the cached variants of that name.
    void SetPalette(QVEnum inName, QVPalette* inPalette);
    // The script function System.CreatePalette: a new palette filled from the definition table
    // and registered under its name.
    void CreatePalette(const QVScriptVar& inTable);

    // --- palette variants of materials ---
    // The cached variant of a source material for a palette, or null.
    QVSmartReference<QVRefObject> GetPaletteVariant(QVEnum inPaletteName, QVRefObject* inSourceMaterial) const;
    // Caches a variant (replacing an older one). The cache holds a reference to the source
    // material as well, so the source's address cannot be reused by another material while
    // its entry exists.
    void SetPaletteVariant(QVEnum inPaletteName, QVRefObject* inSourceMaterial, QVRefObject* inVariant);
    // Empties the variant cache of one palette, or of every palette.
    void ClearPaletteVariants(QVEnum inPaletteName);
    void ClearPaletteVariants();

    // --- fonts (font lock) ---
    // Registers a font definition in its four styles (plain, bold, italic, bold italic); the
    // script function System.CreateFont.
    void CreateFont(const QVScriptVar& inTable) { mFonts.CreateFont(inTable); }
    // Where fonts declared from now on come from (QVFontRegistry::SetFactory).
    void SetFontFactory(QVFontRegistry::Factory inFactory) { mFonts.SetFactory(std::move(inFactory)); }
    // Registers one style of a definition, in place of an earlier font of that name and style.
    void CreateFontStyle(const QVScriptVar& inTable, bool inBold, bool inItalic)
    {
        mFonts.CreateFontStyle(inTable, inBold, inItalic);
    }
    // The font of the name in its definition's own style, or of the name and style; null, with
    // the error "Cannot find font: " + name, when there is none. The fonts stay alive until
    // Cleanup.
    QVFontInterface* GetFont(QVEnum inName) const { return mFonts.GetFont(inName); }
    // The registry itself, handed to the render side at start-up: its scripts declare the
    // fonts (System.CreateFont) and its menu passes draw with them.
    QVFontRegistry& GetFontRegistry() { return mFonts; }
    QVFontInterface* GetFontStyle(QVEnum inName, bool inBold, bool inItalic) const
    {
        return mFonts.GetFontStyle(inName, inBold, inItalic);
    }

    // --- localization (filled at start-up, read without a lock) ---
    // Reads the localization file at the path, or the mod file that replaces it. A file that
    // cannot be opened is reported; "Localized strings loaded" is logged either way.
    void LoadLocalization(const QVString& inPath);
    // The text of the key, or the key itself when the table has none.
    QVWString GetLocalizedString(const QVString& inKey) const { return mLocalization.Get(inKey); }

    // --- mod paths (mod lock for the files) ---
    // Keeps the mod folders (in load order, each ending in a separator) and registers the files
    // each supplies in the data folders mods can override; a later mod's file wins.
    void SetModPaths(const QVArray<QVString>& inModPaths) { mModFiles.SetModPaths(inModPaths); }
    // Registers the files directly inside inModPath + inFolder.
    void RegisterModFolder(const QVString& inModPath, const QVString& inFolder)
    {
        mModFiles.RegisterModFolder(inModPath, inFolder);
    }
    // The mod file that replaces the data file at the path (letter case ignored), under its
    // real name on disk; the path unchanged when no mod supplies it.
    QVString ResolveModPath(const QVString& inPath) const { return mModFiles.Resolve(inPath); }
    const QVArray<QVString>& GetModPaths() const { return mModFiles.GetModPaths(); }

    // --- name reference counts ---
    // How often the name occurred as a text value in every editor data table loaded so far.
    int32_t GetNameReferenceCount(QVEnum inName) const;

    // --- models (model lock) ---
    // The name a model is registered under: ".qvm" appended unless the text after the last '.'
    // is exactly "qvm".
    static QVString CompleteModelName(const QVString& inName);
    // A clone of the model's master copy, loaded first from the models folder (or the mod
    // file that replaces it) when needed; null when the file cannot be loaded. A failed load
    // leaves the entry empty, so the next call tries the file again.
    QVSmartReference<QVRefObject> GetModel(const QVString& inName);
    // Registers the object as the master copy under the name exactly as passed.
    void StoreModel(const QVString& inName, QVRefObject* inObject);
    // Drops the master copy of a completed name (a changed file is loaded again).
    void DropModel(const QVString& inName);
    bool HasModel(const QVString& inName) const;
    // The script function System.PreloadModel: loads the model and applies the material
    // options of the table (Unlit, Glow, GlowAdd, AnimatedCircle, BacksideColor, SubObject) to
    // its master copy, so shared materials carry them into every clone.
    void PreloadModel(const QVString& inName, const QVScriptVar& inOptions);
    // The script function System.MakeModelMirror: registers a copy mirrored on "X" or "Y" as
    // "MirrorX:" / "MirrorY:" + name and returns that name (the name itself after a report for
    // any other axis). The copy is registered under the completed name, so GetModel finds it.
    QVString MakeModelMirror(const QVString& inName, const QVString& inAxis);

    // --- physics variants (physics-model lock, then the model lock inside GetModel) ---
    // A clone of the cached variant whose scale is within 0.01 of the asked one (the last such
    // in ascending order), made and cached first when there is none.
    QVSmartReference<QVRefObject> GetPhysicsMeshModel(const QVString& inName, float inScale);
    QVSmartReference<QVRefObject> GetPhysicsConvexModel(const QVString& inName, float inScale);
    QVSmartReference<QVRefObject> GetPhysicsRagdollModel(const QVString& inName);

    // --- entity types (entity-type lock, then the model lock inside GetModel) ---
    // The script function Interior.RegisterEntityType.
    void RegisterEntityType(const QVScriptVar& inTable);
    void RemoveEntityType(QVEnum inName);
    bool HasEntityType(QVEnum inName) const;
    // Lookups never register: a name without a type answers a new record's values.
    QVScriptVar GetEntityTypeTable(QVEnum inName);
    QVAABB GetEntityTypeBounds(QVEnum inName);
    bool IsDoorEntityType(QVEnum inName);
    int32_t GetEntityTypeDoorSize(QVEnum inName);
    QVEnum GetEntityTypeGeneration(QVEnum inName);
    // The script function Interior.GetObjectTypes: a new table in inScript's state (or the
    // current context's) holding the set class tables under 1, 2, 3 ... in registry order.
    QVScriptVar GetObjectTypes(QVScript& ioScript) const;
    QVScriptVar GetObjectTypes() const;

    // --- life ---
    // Shut-down, after the contexts stopped and before they are destroyed: logs "Cleanup
    // Content Manager" and empties the registries that hold content objects and script values,
    // the palettes, fonts, localization and mod files among them. Persistence profiles, name
    // counts, the records of the registered categories and the mod folders stay.
    void Cleanup();

private:
    // The script state of the calling thread's current context, or null after a report.
    static QVScript* GetCurrentScript(const char* inOperation);
    // Scans one texture folder (ScanTextures).
    void ScanTextureFolder(const QVString& inFolder, QVScript& ioScript);

    // The record registries (the bases, built first) are what the data-script store feeds.
    QVDataScriptStore mDataScripts{*this, *this, *this};
    QVPaletteRegistry mPalettes;
    QVPaletteVariantCache mPaletteVariants;
    // No lock: filled at start-up before the context threads start.
    QVLocalizationTable mLocalization;
    QVFontRegistry mFonts;
    // Mod lock for the files (inside the map); the mod folders have no lock.
    QVModFileMap mModFiles;
    // Model files are opened through the mod files; entity types take their bounds from models.
    QVModelRegistry mModels{mModFiles};
    QVEntityTypeRegistry mEntityTypes{mModels};

    // Used by SearchForNewAssets (gameplay thread, no lock); the reload handler is installed
    // before the contexts start.
    QVAssetReloadHandler* mpAssetReloadHandler = nullptr;
    int64_t mModelScanTime = 0;
    int64_t mTextureScanTime = 0;
};
