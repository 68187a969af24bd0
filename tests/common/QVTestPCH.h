#pragma once

// The tests' precompiled header: GoogleTest and the standard headers most test files include.
// No engine header (a change to one would rebuild the header and every test with it) and no
// binding library. tests/CMakeLists.txt says which executables share it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>
