# luabind 0.9.1 is built from Debian's source package: Debian's binary package links Lua 5.2.
# The sources are fetched into the build tree (never into git) by scripts/fetch-luabind.sh.
set(QV_LUABIND_DIR "${CMAKE_BINARY_DIR}/third_party/luabind" CACHE PATH "Unpacked luabind source package")
if(NOT EXISTS "${QV_LUABIND_DIR}/luabind/luabind.hpp")
  message(STATUS "Fetching the luabind source package into ${QV_LUABIND_DIR}")
  execute_process(
    COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/fetch-luabind.sh" "${QV_LUABIND_DIR}"
    RESULT_VARIABLE QV_LUABIND_FETCH_RESULT)
  if(NOT QV_LUABIND_FETCH_RESULT EQUAL 0 OR NOT EXISTS "${QV_LUABIND_DIR}/luabind/luabind.hpp")
    message(FATAL_ERROR "Could not fetch the luabind source package (run scripts/install-deps.sh first)")
  endif()
endif()

# Our patches to the fetched source, applied once (a patch that reverses cleanly is in place).
#  luabind-object-rep-alignment.patch: luabind keeps each script object's record (object_rep)
#    in Lua userdata and asked for 16-byte alignment for the holder buffer inside it, but Lua
#    5.1 aligns userdata to 8 bytes only, so every bound object was constructed misaligned
#    (undefined behaviour that UBSan reports on every construction). The patch aligns the
#    buffer to 8 bytes and sends holders that need more to the heap.
#  luabind-null-reference-no-match.patch: a holder whose pointer is null (a checked handle
#    whose object is gone: scripts hold entities so) cast to null with a match, and a reference
#    or value argument was then bound to no object, a member called on it. Reference and value
#    arguments now match no such holder (a call on a gone entity is refused with a script
#    error); pointer arguments take it as nil, as they take nil.
set(QV_LUABIND_PATCHES "${CMAKE_SOURCE_DIR}/cmake/luabind-object-rep-alignment.patch"
                       "${CMAKE_SOURCE_DIR}/cmake/luabind-null-reference-no-match.patch")
find_program(QV_PATCH_PROGRAM patch REQUIRED)
foreach(patch_file ${QV_LUABIND_PATCHES})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}")
  execute_process(
    COMMAND "${QV_PATCH_PROGRAM}" -p1 -R -s -f --dry-run -i "${patch_file}"
    WORKING_DIRECTORY "${QV_LUABIND_DIR}" RESULT_VARIABLE QV_PATCH_APPLIED OUTPUT_QUIET ERROR_QUIET)
  if(NOT QV_PATCH_APPLIED EQUAL 0)
    message(STATUS "Applying ${patch_file} to luabind")
    execute_process(
      COMMAND "${QV_PATCH_PROGRAM}" -p1 -N -s -f -i "${patch_file}"
      WORKING_DIRECTORY "${QV_LUABIND_DIR}" RESULT_VARIABLE QV_PATCH_RESULT)
    if(NOT QV_PATCH_RESULT EQUAL 0)
      message(FATAL_ERROR "Could not apply ${patch_file} to ${QV_LUABIND_DIR}")
    endif()
  endif()
endforeach()

# The package generates its build-options header; ours says Lua is compiled as C++ and
# luabind is linked statically.
set(LUABIND_CPLUSPLUS_LUA ON)
set(LUABIND_NO_ERROR_CHECKING OFF)
set(LUABIND_NO_EXCEPTIONS OFF)
set(LUABIND_USE_NOEXCEPT OFF)
set(LUABIND_NOT_THREADSAFE OFF)
set(LUABIND_DYNAMIC_LINK OFF)
set(LUABIND_NO_SCOPED_ENUM OFF)
configure_file("${QV_LUABIND_DIR}/build_information.hpp.cmake_in"
  "${CMAKE_BINARY_DIR}/third_party/luabind-config/luabind/build_information.hpp")

file(GLOB QV_LUABIND_SOURCES "${QV_LUABIND_DIR}/src/*.cpp")
add_library(luabind STATIC ${QV_LUABIND_SOURCES})
target_include_directories(luabind SYSTEM PUBLIC "${QV_LUABIND_DIR}" "${CMAKE_BINARY_DIR}/third_party/luabind-config")
target_compile_definitions(luabind PUBLIC LUABIND_USE_CXX11 BOOST_BIND_GLOBAL_PLACEHOLDERS LUABIND_CPLUSPLUS_LUA)
target_compile_options(luabind PRIVATE -w)
target_link_libraries(luabind PUBLIC qv_lua Boost::boost)
qv_unity_build(luabind)
