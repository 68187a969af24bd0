#pragma once

// The one log line of a subsystem that is not built yet: "<subsystem> is not available yet",
// written the first time the game reaches it, so a hollow path shows in the log instead of
// passing in silence. Each no-op subsystem class holds one. Main thread.
class QVUnavailableNote
{
public:
    explicit QVUnavailableNote(const char* inSubsystem) : mpSubsystem(inSubsystem) {}

    // Logs the line on the first call only.
    void Note();
    bool WasNoted() const { return mNoted; }

private:
    const char* mpSubsystem;
    bool mNoted = false;
};
