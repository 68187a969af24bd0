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
