#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Checks that the words are a well-formed SPIR-V module for the environment the compiler
// writes (Vulkan 1.0 rules, block layouts left to the program): every id defined before use
// and of the right kind, every instruction whole, the control flow structured. The translator
// reflects and rewrites only modules that pass, since it trusts the ids and lengths it reads;
// cache files come from mods' folders too. False with the validator's first message otherwise.
// Any thread.
bool QVShaderValidate(const uint32_t* inWords, size_t inWordCount, std::string& outError);
