#pragma once

// The real-game tests edit the options and scripts of the default content copied into their
// temporary run folders in place.

#include "common/QVTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// Replaces the first occurrence of the text in the file; a text that is not there fails the test.
inline void QVReplaceInTestFile(const std::filesystem::path& inPath, const std::string& inOld, const std::string& inNew)
{
    std::string text = QVReadFileBytes(inPath);
    const size_t at = text.find(inOld);
    ASSERT_NE(at, std::string::npos) << inOld << " in " << inPath;
    text.replace(at, inOld.size(), inNew);
    std::ofstream(inPath, std::ios::binary | std::ios::trunc) << text;
}
