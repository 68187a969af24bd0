#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVEnum.h"
#include "runtime/script/QVScriptVar.h"

#include <SFML/Audio/SoundBuffer.hpp>

#include <cstdint>
#include <memory>

// A sound effect the scripts loaded: its samples and the class table its playing parameters
// are read from each time it plays. A file that failed to load leaves the buffer empty: the
// sound then plays silence. Without an audio device there is no buffer at all.
class QVLoadedSound : public QVRefObject
{
public:
    QVLoadedSound(QVEnum inName, const QVScriptVar& inClass)
        : mName(inName)
        , mClass(inClass)
    {
    }

    uint64_t GetSampleCount() const { return mpBuffer ? mpBuffer->getSampleCount() : 0; }

    QVEnum mName;
    std::unique_ptr<sf::SoundBuffer> mpBuffer;
    QVScriptVar mClass;
};
