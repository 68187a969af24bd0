#pragma once

#include "menus/system/QVMenuSystemHost.h"

class QVGameplayContext;

// The menu system's window in the game: the game's input object, the game window's client size
// and focus, and the OS cursor. Gameplay thread only.
class QVGameMenuHost : public QVMenuSystemHost
{
public:
    explicit QVGameMenuHost(QVGameplayContext& ioGameplay) : mpGameplay(&ioGameplay) {}

    QVInput* GetInput() const override;
    QVVector GetClientSize() const override;
    bool IsForeground() const override;
    void PlaceCursor(const QVVector& inFromTopLeft) override;

private:
    QVGameplayContext* mpGameplay;
};
