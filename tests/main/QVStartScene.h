#pragma once

// The start scene's props that the real-game tests look at.

class QVEntity;
class QVScene;

// The start scene's crate, ball and viewer; null members when the scene or one of them is
// missing.
struct StartEntities
{
    QVScene* scene = nullptr;
    QVEntity* crate = nullptr;
    QVEntity* ball = nullptr;
    QVEntity* viewer = nullptr;

    bool IsComplete() const { return scene && crate && ball && viewer; }
};

// The running game's start scene and its props.
StartEntities FindStartEntities();
