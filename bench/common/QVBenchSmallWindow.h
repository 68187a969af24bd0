#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

// The default options' window of 1280 x 720 made inWidth x inHeight in the run folder's copy of
// the content, so that the software GPU keeps up with the frame limit on a machine without a
// GPU and the frames run at the limit.
inline void QVUseBenchSmallWindow(const std::filesystem::path& inFolder, int inWidth = 320, int inHeight = 180)
{
    const std::filesystem::path options = inFolder / "Scripts" / "DataGameplay" / "QVOptions.lua";
    std::ifstream in(options, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"ResolutionWidth = 1280,", "ResolutionWidth = " + std::to_string(inWidth) + ","},
          std::pair<std::string, std::string>{"ResolutionHeight = 720,", "ResolutionHeight = " + std::to_string(inHeight) + ","}})
    {
        const size_t at = text.find(from);
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    std::ofstream(options, std::ios::binary) << text;
}

// The game of the run folder's copy of the content starts play at once instead of at its main
// menu: the benchmarks measure play.
inline void QVStartBenchInPlay(const std::filesystem::path& inFolder)
{
    const std::filesystem::path options = inFolder / "Scripts" / "DataGameplay" / "QVOptions.lua";
    std::ifstream in(options, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string from = "MainMenuAtStart = true,";
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), "MainMenuAtStart = false,");
    std::ofstream(options, std::ios::binary) << text;
}
