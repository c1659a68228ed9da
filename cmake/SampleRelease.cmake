# Makes the release form of a staged game folder, run as a script by the target that `sample_release_target` adds:
#
#   cmake -DGAME_DIR=<staged game> -DRELEASE_DIR=<release game> -DDESCRIPTION_TOOL=<release_descriptions>
#         -DLUAC=<luac5.1> -DZIP=<zip> -DMAIN_SCRIPT=<name without ".lua"> -P SampleRelease.cmake
#
# The release folder is made anew: the tool writes every description in its binary form and copies the other files,
# the main script is compiled, and the files of each level's folder go into the archive "<level>.dat" beside it; the
# folder keeps only the level's binary description, which the game reads from there. The archive is flat, since the
# game adds it as one location without its sub-folders.

foreach(variable GAME_DIR RELEASE_DIR DESCRIPTION_TOOL LUAC ZIP MAIN_SCRIPT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "SampleRelease.cmake: ${variable} is not given")
    endif()
endforeach()

file(REMOVE_RECURSE ${RELEASE_DIR})
execute_process(COMMAND ${DESCRIPTION_TOOL} ${GAME_DIR} ${RELEASE_DIR} COMMAND_ERROR_IS_FATAL ANY)

set(media ${RELEASE_DIR}/media)
# Compiled in the media folder, so that a script error names the script as the XML form does, not the build tree.
execute_process(COMMAND ${LUAC} -o ${MAIN_SCRIPT}.bin ${MAIN_SCRIPT}.lua WORKING_DIRECTORY ${media}
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${media}/${MAIN_SCRIPT}.lua)

file(GLOB level_folders LIST_DIRECTORIES true ${media}/levels/*)
foreach(folder IN LISTS level_folders)
    if(NOT IS_DIRECTORY ${folder})
        continue()
    endif()
    get_filename_component(level ${folder} NAME)
    set(description ${folder}/${level}.level.bin)
    if(NOT EXISTS ${description})
        message(FATAL_ERROR "The level folder '${folder}' has no description '${level}.level.xml'")
    endif()
    file(GLOB_RECURSE level_files LIST_DIRECTORIES false ${folder}/*)
    list(SORT level_files)
    # The archive takes the description too, which keeps it from being empty: the game refuses an empty archive.
    # -j stores the names without their folders; zip refuses two files of one name.
    execute_process(COMMAND ${ZIP} -q -X -j ${folder}.dat ${level_files} COMMAND_ERROR_IS_FATAL ANY)
    list(REMOVE_ITEM level_files ${description})
    if(level_files)
        file(REMOVE ${level_files})
    endif()
    file(GLOB sub_folders LIST_DIRECTORIES true ${folder}/*)
    foreach(sub_folder IN LISTS sub_folders)
        if(IS_DIRECTORY ${sub_folder})
            file(REMOVE_RECURSE ${sub_folder})
        endif()
    endforeach()
endforeach()
