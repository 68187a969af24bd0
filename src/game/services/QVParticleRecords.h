#pragma once

class QVContentManager;
class QVGameplayContext;
class QVScriptVar;

// The particle systems as content records: a definition table is filed in the content manager's
// particle-system category under its "Name" (the record the editor lists, edits and exports),
// and the particle material and emitter the render context draws are built from that same
// table. The editor data file keeps a vector as a table of its three numbers; the records it
// brings back get their vectors again before they are drawn. Gameplay (main) thread.
class QVParticleRecords
{
public:
    // Files the definition and has its material and emitter built from it.
    static void File(QVGameplayContext& ioGameplay, QVContentManager& ioContent, const QVScriptVar& inTable);
    // After the editor data table was loaded: every particle record it held ("ParticleSystems")
    // gets its vectors back and is drawn from then on.
    static void RebuildLoaded(QVGameplayContext& ioGameplay, QVContentManager& ioContent, const QVScriptVar& inEditorData);
    // Under string keys of the table and of its sub-tables (a few levels deep), every table of
    // exactly three numbers at 1, 2 and 3 becomes a bound vector of them.
    static void RestoreVectors(const QVScriptVar& ioTable);
};
