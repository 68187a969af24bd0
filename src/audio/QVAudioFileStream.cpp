/*
 * Feeds a music file's bytes to the audio library, undoing a position-keyed XOR on the way when
 * decoding is on. The constructor builds the key once, Open and Close manage the file handle, and
 * read picks key bytes by file offset, so decoding stays right after a seek.
 */
#include "audio/QVAudioFileStream.h"

#include "platform/os/QVOSPath.h"
#include "runtime/math/QVRandom.h"

QVAudioFileStream::QVAudioFileStream()
    : mKey(QV_KEY_SIZE)
{
    // The fixed seed gives every stream the same key; another seed or order of draws would garble
    // files already encoded.
    QVRandom random(QV_KEY_SEED);
    for (int32_t i = 0; i < QV_KEY_SIZE; ++i)
        mKey.Add(static_cast<uint8_t>(random.NextInt() - 128));
}

QVAudioFileStream::~QVAudioFileStream()
{
    Close();
}

bool QVAudioFileStream::Open(const QVString& inPath)
{
    Close();
    mpFile = std::fopen(QVOSResolvePath(inPath.c_str()).c_str(), "rb");
    return mpFile != nullptr;
}

void QVAudioFileStream::Close()
{
    if (mpFile)
        std::fclose(mpFile);
    mpFile = nullptr;
}

sf::Int64 QVAudioFileStream::read(void* outData, sf::Int64 inSize)
{
    if (!mpFile || !outData || inSize < 0)
        return -1;
    // Taken before fread moves the offset: four bytes read at 510 use key bytes 510, 511, 0 and 1.
    const sf::Int64 position = tell();
    if (position < 0)
        return -1;
    const size_t count = std::fread(outData, 1, static_cast<size_t>(inSize), mpFile);
    if (mDecode)
    {
        uint8_t* bytes = static_cast<uint8_t*>(outData);
        for (size_t j = 0; j < count; ++j)
            bytes[j] ^= GetKeyByte(position + static_cast<sf::Int64>(j));
    }
    return static_cast<sf::Int64>(count);
}

sf::Int64 QVAudioFileStream::seek(sf::Int64 inPosition)
{
    if (!mpFile || inPosition < 0 || std::fseek(mpFile, static_cast<long>(inPosition), SEEK_SET) != 0)
        return -1;
    return tell();
}

sf::Int64 QVAudioFileStream::tell()
{
    return mpFile ? static_cast<sf::Int64>(std::ftell(mpFile)) : -1;
}

sf::Int64 QVAudioFileStream::getSize()
{
    if (!mpFile)
        return -1;
    const sf::Int64 position = tell();
    if (position < 0 || std::fseek(mpFile, 0, SEEK_END) != 0)
        return -1;
    const sf::Int64 size = tell();
    // Restores the offset, so that asking the size does not disturb the next read.
    std::fseek(mpFile, static_cast<long>(position), SEEK_SET);
    return size;
}
