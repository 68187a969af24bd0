# Unity builds: a target's sources are compiled in batches, each batch one translation unit that
# includes its files one after the other, so the headers they share (the standard library,
# Boost, luabind, GoogleTest) are parsed once per batch instead of once per file. Header parsing
# is most of the compile work of every build CI makes (the plain one and the two sanitizer ones).
# The engine's libraries, luabind and the test executables use them; the fuzz targets and the
# benchmarks do not. Turn them off (-DQV_UNITY_BUILD=OFF) for day-to-day editing: a change to one
# file then compiles that file alone, not its whole batch.
#
# Files of one batch share a translation unit, so names that each file keeps to itself (in an
# anonymous namespace, or static) must differ between the files of a library or test folder: a
# clash is mended by giving the names distinct ones, never by changing what the code does.
option(QV_UNITY_BUILD "Compile the engine's libraries, luabind and the test executables in batches of files" ON)
# 8 files a batch: the rule tests compiled in 48 processor-seconds against 120 one file at a time;
# batches of 16 saved only 4 more, with half as many batches to spread over the processors and
# twice the memory per compile.
set(QV_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per batch of a unity build")

# qv_unity_build(<target>...): the targets compile in batches when QV_UNITY_BUILD is on.
function(qv_unity_build)
  if(QV_UNITY_BUILD)
    set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                             UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH_SIZE})
    # GCC warns of a class whose base comes from an anonymous namespace when the class is not in
    # the main file (-Wsubobject-linkage, meant for headers): in a batch, every file is included by
    # the batch's own file, and each test fixture of an anonymous namespace would be reported.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      foreach(target ${ARGN})
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
      endforeach()
    endif()
  endif()
endfunction()
