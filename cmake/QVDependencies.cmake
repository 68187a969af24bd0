# Third-party libraries, all from Debian 12 packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS thread chrono program_options random system locale stacktrace_backtrace)

# Lua 5.1 compiled as C++, so a Lua error unwinds C++ frames with their destructors.
pkg_check_modules(LUA51CXX REQUIRED IMPORTED_TARGET lua5.1-c++)
add_library(qv_lua INTERFACE)
target_link_libraries(qv_lua INTERFACE PkgConfig::LUA51CXX)
target_compile_definitions(qv_lua INTERFACE LUABIND_CPLUSPLUS_LUA)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# OpenGL 4.5 core through GLVND's libOpenGL, which serves GLX and EGL contexts alike.
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
# Bullet's float build (bullet.pc; never bullet-float64): the physics layer's private backend.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# Fonts: FreeType rasterises, fontconfig finds the face's file; private to the tool kit layer.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

include(QVLuabind)

# The run-time shader compiler: glslang reads HLSL and writes SPIR-V (static libraries, with
# SPIRV-Tools for legalisation); SPIRV-Cross turns SPIR-V into GLSL through its C interface.
find_package(glslang CONFIG REQUIRED)
# SPIRV-Tools' validator checks every program before the translator reflects it.
find_package(SPIRV-Tools CONFIG REQUIRED)
pkg_check_modules(SPIRV_CROSS REQUIRED IMPORTED_TARGET spirv-cross-c-shared)
