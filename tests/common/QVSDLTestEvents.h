#pragma once

#include <SDL.h>

// Window events injected into SDL's queue as the devices would deliver them, for the tests of
// the window layer and of the engine's window above it.

// A key going down or up, with the modifier keys held.
inline void QVPushKeyEvent(SDL_Scancode inCode, bool inDown, Uint16 inMods = KMOD_NONE)
{
    SDL_Event event{};
    event.type = inDown ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = inDown ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = inCode;
    event.key.keysym.mod = inMods;
    SDL_PushEvent(&event);
}

// Text typed (UTF-8), as SDL sends it after the key-down that typed it.
inline void QVPushTextEvent(const char* inText)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, inText, sizeof(event.text.text));
    SDL_PushEvent(&event);
}
