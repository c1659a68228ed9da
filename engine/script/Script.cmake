# --- Scripts --------------------------------------------------------------------------------------------------------
# Lua in its C++ build, so that an exception out of a bound function unwinds into a script error rather than through
# the interpreter. tolua++ comes as a static library built for shared ones; all of it goes into the engine, so that
# a game's own package binds with the engine's copy. The package "Koro" is generated into the build tree.
include_guard(GLOBAL)

pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET GLOBAL lua5.1-c++)
find_program(KORO_TOLUA_EXECUTABLE NAMES tolua++5.1 REQUIRED)
find_library(KORO_TOLUA_LIBRARY NAMES tolua++5.1 REQUIRED)

set(KORO_SCRIPT_PACKAGE ${CMAKE_CURRENT_LIST_DIR}/Koro.pkg)
set(KORO_SCRIPT_BINDING ${CMAKE_CURRENT_BINARY_DIR}/script/KoroPackage.cpp)
add_custom_command(
    OUTPUT ${KORO_SCRIPT_BINDING}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/script
    COMMAND ${KORO_TOLUA_EXECUTABLE} -n Koro -o ${KORO_SCRIPT_BINDING} ${KORO_SCRIPT_PACKAGE}
    DEPENDS ${KORO_SCRIPT_PACKAGE}
    COMMENT "Generating the script package Koro"
    VERBATIM)
target_sources(Koro3Core PRIVATE ${KORO_SCRIPT_BINDING})
target_link_libraries(Koro3Core
    PUBLIC PkgConfig::LUA51
    PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${KORO_TOLUA_LIBRARY}>")
