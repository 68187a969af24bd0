#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A temporary working folder with the default content's scripts, shaders and textures, made
// the current folder: what a benchmark that runs the render or generation context reads.
// inPattern is a mkdtemp pattern ("/tmp/qv_..._XXXXXX").
inline std::filesystem::path QVMakeBenchContentFolder(std::string inPattern)
{
    const std::filesystem::path folder = mkdtemp(inPattern.data());
    const std::filesystem::path content = std::filesystem::path(QV_BENCH_SOURCE_DIR) / "content";
    for (const char* sub : {"Scripts", "Shaders"})
        std::filesystem::copy(content / sub, folder / sub, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder / "Data");
    std::filesystem::copy(content / "Data" / "Textures", folder / "Data" / "Textures",
                          std::filesystem::copy_options::recursive);
    std::filesystem::current_path(folder);
    return folder;
}

// A temporary folder holding the whole default content, for a benchmark that runs the real game
// in it, headless (the offscreen window driver, no sound device, unless the caller's environment
// says otherwise). inPattern is a mkdtemp pattern. The current folder is left as it is.
inline std::filesystem::path QVCopyBenchGameContent(std::string inPattern)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::filesystem::path folder = mkdtemp(inPattern.data());
    std::filesystem::copy(std::filesystem::path(QV_BENCH_SOURCE_DIR) / "content", folder,
                          std::filesystem::copy_options::recursive);
    return folder;
}
