#pragma once

#include <cstdint>

// The render context's watch over the Shaders folder: notices effect and include files written
// since the last check (non-empty files directly in the folder). When it fires, the render
// context rebuilds the shaders of its passes, and the shader cache compiles again every effect
// file that is newer than its cache file. Render thread.
class QVShaderFolderWatch
{
public:
    // True when a file was written after the newest time seen so far. The newest time moves
    // forward either way, so a check made only to take the time (at start-up) fires nothing
    // later for the same files.
    bool Check();
    int64_t GetNewestTime() const { return mNewestTime; }

private:
    int64_t mNewestTime = 0;
};
