#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/text/QVString.h"

#include <SFML/System/InputStream.hpp>

#include <cstdint>
#include <cstdio>

// The music player's input: a file read through an optional position-keyed XOR layer (the
// game's own ".qvu" music files carry it). The audio manager opens and closes the file on the
// gameplay thread, always with the track stopped; the audio library's streaming thread reads,
// seeks and asks the size while the track plays.
class QVAudioFileStream : public sf::InputStream
{
public:
    static constexpr int32_t QV_KEY_SIZE = 512;
    // The seed of the layer's key: part of the music file format.
    static constexpr int32_t QV_KEY_SEED = 7177;

    QVAudioFileStream();
    ~QVAudioFileStream() override;
    QVAudioFileStream(const QVAudioFileStream&) = delete;
    QVAudioFileStream& operator=(const QVAudioFileStream&) = delete;

    // Opens the logical path for reading (closing any file open before); false when it cannot.
    bool Open(const QVString& inPath);
    void Close();
    bool IsOpen() const { return mpFile != nullptr; }
    // The layer on or off for the bytes read from now on.
    void SetDecode(bool inDecode) { mDecode = inDecode; }
    bool GetDecode() const { return mDecode; }
    uint8_t GetKeyByte(int64_t inPosition) const { return mKey[static_cast<int32_t>(inPosition % QV_KEY_SIZE)]; }

    // The bytes at the position (the layer undone when it is on); -1 without a file.
    sf::Int64 read(void* outData, sf::Int64 inSize) override;
    sf::Int64 seek(sf::Int64 inPosition) override;
    sf::Int64 tell() override;
    sf::Int64 getSize() override;

private:
    bool mDecode = false;
    QVArray<uint8_t> mKey;
    std::FILE* mpFile = nullptr;
};
