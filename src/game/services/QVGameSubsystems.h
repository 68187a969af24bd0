#pragma once

#include <memory>

class QVAudioInterface;
class QVConsoleInterface;
class QVContentManager;
class QVDebugToolsInterface;
class QVInteriorsInterface;
class QVMenusInterface;
class QVParticleMaterialsInterface;
class QVProfileInterface;
class QVSaveLoadInterface;
class QVWorldBodiesInterface;

// The subsystems the game object and its gameplay context call that are not built yet, one
// interface each. The game object owns one set and hands it to the gameplay context by
// reference. The constructor is the one place that chooses each subsystem's class: a subsystem
// not built yet is its no-op class, which logs once that the subsystem is not available yet; a
// subsystem that lands replaces its no-op there (the planets' terrain work, the profiles with the
// mods and the console, the savegames with the stored entities, and the audio have). Tests may put
// recording fakes in with the setters.
class QVGameSubsystems
{
public:
    // The game's subsystems on the process's content manager.
    QVGameSubsystems();
    explicit QVGameSubsystems(QVContentManager& ioContent);
    ~QVGameSubsystems();
    QVGameSubsystems(const QVGameSubsystems&) = delete;
    QVGameSubsystems& operator=(const QVGameSubsystems&) = delete;

    QVAudioInterface& GetAudio() const { return *mpAudio; }
    QVSaveLoadInterface& GetSaveLoad() const { return *mpSaveLoad; }
    QVConsoleInterface& GetConsole() const { return *mpConsole; }
    QVDebugToolsInterface& GetDebugTools() const { return *mpDebugTools; }
    QVProfileInterface& GetProfile() const { return *mpProfile; }
    QVWorldBodiesInterface& GetWorldBodies() const { return *mpWorldBodies; }
    QVMenusInterface& GetMenus() const { return *mpMenus; }
    QVInteriorsInterface& GetInteriors() const { return *mpInteriors; }
    QVParticleMaterialsInterface& GetParticleMaterials() const { return *mpParticleMaterials; }

    // Replace one subsystem (never with null: the replacement is ignored then).
    void SetAudio(std::unique_ptr<QVAudioInterface> inAudio);
    void SetSaveLoad(std::unique_ptr<QVSaveLoadInterface> inSaveLoad);
    void SetConsole(std::unique_ptr<QVConsoleInterface> inConsole);
    void SetDebugTools(std::unique_ptr<QVDebugToolsInterface> inDebugTools);
    void SetProfile(std::unique_ptr<QVProfileInterface> inProfile);
    void SetWorldBodies(std::unique_ptr<QVWorldBodiesInterface> inWorldBodies);
    void SetMenus(std::unique_ptr<QVMenusInterface> inMenus);
    void SetInteriors(std::unique_ptr<QVInteriorsInterface> inInteriors);
    void SetParticleMaterials(std::unique_ptr<QVParticleMaterialsInterface> inParticleMaterials);

private:
    std::unique_ptr<QVAudioInterface> mpAudio;
    std::unique_ptr<QVSaveLoadInterface> mpSaveLoad;
    std::unique_ptr<QVConsoleInterface> mpConsole;
    std::unique_ptr<QVDebugToolsInterface> mpDebugTools;
    std::unique_ptr<QVProfileInterface> mpProfile;
    std::unique_ptr<QVWorldBodiesInterface> mpWorldBodies;
    std::unique_ptr<QVMenusInterface> mpMenus;
    std::unique_ptr<QVInteriorsInterface> mpInteriors;
    std::unique_ptr<QVParticleMaterialsInterface> mpParticleMaterials;
};
