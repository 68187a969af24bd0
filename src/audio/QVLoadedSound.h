#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVEnum.h"
#include "runtime/script/QVScriptVar.h"

#include <SFML/Audio/SoundBuffer.hpp>

// A sound effect the scripts loaded: its samples and the class table its playing parameters
// are read from each time it plays. A file that failed to load leaves the buffer empty: the
// sound then plays silence.
class QVLoadedSound : public QVRefObject
{
public:
    QVLoadedSound(QVEnum inName, const QVScriptVar& inClass)
        : mName(inName)
        , mClass(inClass)
    {
    }

    QVEnum mName;
    sf::SoundBuffer mBuffer;
    QVScriptVar mClass;
};
