# Rules that turn a sample game's sources into the files its game folder holds.
#
# Each staged file is the output of its own custom command, which depends on its source and on this file, so a
# build regenerates only what changed. Call the rules for every file, then `sample_media_target` once, from the same
# CMakeLists.txt. Paths given to the rules are relative: sources to the calling source folder, outputs to
# SAMPLE_GAME_DIR.
#
# - Pictures are SVG. rsvg-convert renders a picture at its own size to PNG; ImageMagick then applies the given
#   options and, for a ".dds" output, writes it uncompressed and without mip levels, which the engine loads as it is.
# - Sounds are sox recipes: POSIX shell scripts that write the file named by their one argument and find sox in
#   $SOX; sox runs in its repeatable mode.
# - Other files are copied as they stand.
#
# `sample_release_target` then makes the release form of the staged folder with the program release_descriptions, in
# which the game runs with binary_files=true: binary descriptions, the compiled main script and an archive of each
# level's media.

include_guard(GLOBAL)

find_program(SAMPLE_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(SAMPLE_IMAGEMAGICK_CONVERT convert REQUIRED)
find_program(SAMPLE_SOX sox REQUIRED)
find_program(SAMPLE_SHELL sh REQUIRED)

set(SAMPLE_GAME_DIR ${CMAKE_BINARY_DIR}/game)
set(SAMPLE_RELEASE_DIR ${CMAKE_BINARY_DIR}/game-release)
set(SAMPLE_MEDIA_RULES ${CMAKE_CURRENT_LIST_FILE})
set(SAMPLE_PICTURE_WORK_DIR ${CMAKE_CURRENT_BINARY_DIR}/rendered)

# Every output, for the target.
set_property(GLOBAL PROPERTY SAMPLE_MEDIA_OUTPUTS "")

function(_sample_media_add output)
    set_property(GLOBAL APPEND PROPERTY SAMPLE_MEDIA_OUTPUTS ${output})
endfunction()

# sample_picture(<svg> <output> [OPTIONS <ImageMagick option>...])
function(sample_picture source output)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "OPTIONS")
    set(svg ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    set(target ${SAMPLE_GAME_DIR}/${output})
    get_filename_component(target_dir ${target} DIRECTORY)
    get_filename_component(extension ${output} LAST_EXT)
    string(TOLOWER "${extension}" extension)

    if(extension STREQUAL ".dds")
        set(format -define dds:compression=none -define dds:mipmaps=0)
    elseif(extension STREQUAL ".png")
        # Without the prefix ImageMagick drops an alpha channel that happens to be opaque everywhere; without the
        # dates the same source gives the same file.
        set(format -define png:exclude-chunks=date,time)
        set(target_prefix "PNG32:")
    else()
        message(FATAL_ERROR "sample_picture: '${output}' is neither a .png nor a .dds file")
    endif()

    if(NOT arg_OPTIONS AND extension STREQUAL ".png")
        # rsvg-convert writes the final picture itself.
        add_custom_command(
            OUTPUT ${target}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${target_dir}
            COMMAND ${SAMPLE_RSVG_CONVERT} --format=png --output=${target} ${svg}
            DEPENDS ${svg} ${SAMPLE_MEDIA_RULES}
            COMMENT "Rendering ${output}"
            VERBATIM)
    else()
        set(rendered ${SAMPLE_PICTURE_WORK_DIR}/${output}.png)
        get_filename_component(rendered_dir ${rendered} DIRECTORY)
        add_custom_command(
            OUTPUT ${target}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${target_dir} ${rendered_dir}
            COMMAND ${SAMPLE_RSVG_CONVERT} --format=png --output=${rendered} ${svg}
            COMMAND ${SAMPLE_IMAGEMAGICK_CONVERT} ${rendered} ${arg_OPTIONS} ${format} ${target_prefix}${target}
            DEPENDS ${svg} ${SAMPLE_MEDIA_RULES}
            COMMENT "Rendering ${output}"
            VERBATIM)
    endif()
    _sample_media_add(${target})
endfunction()

# sample_sound(<recipe> <output>)
function(sample_sound recipe output)
    set(script ${CMAKE_CURRENT_SOURCE_DIR}/${recipe})
    set(target ${SAMPLE_GAME_DIR}/${output})
    get_filename_component(target_dir ${target} DIRECTORY)
    add_custom_command(
        OUTPUT ${target}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${target_dir}
        # Repeatable mode seeds sox's noise generators, so that a recipe always makes the same sound.
        COMMAND ${CMAKE_COMMAND} -E env SOX=${SAMPLE_SOX} SOX_OPTS=-R ${SAMPLE_SHELL} ${script} ${target}
        DEPENDS ${script} ${SAMPLE_MEDIA_RULES}
        COMMENT "Synthesising ${output}"
        VERBATIM)
    _sample_media_add(${target})
endfunction()

# sample_copy(<file> <output>); an absolute <file> is taken as it stands.
function(sample_copy source output)
    if(IS_ABSOLUTE ${source})
        set(file ${source})
    else()
        set(file ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    endif()
    set(target ${SAMPLE_GAME_DIR}/${output})
    get_filename_component(target_dir ${target} DIRECTORY)
    add_custom_command(
        OUTPUT ${target}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${target_dir}
        COMMAND ${CMAKE_COMMAND} -E copy ${file} ${target}
        DEPENDS ${file}
        COMMENT "Staging ${output}"
        VERBATIM)
    _sample_media_add(${target})
endfunction()

# sample_media_target(<name>): a target of the default build that stages every output of the rules above.
function(sample_media_target name)
    get_property(outputs GLOBAL PROPERTY SAMPLE_MEDIA_OUTPUTS)
    add_custom_target(${name} ALL DEPENDS ${outputs})
endfunction()

# sample_release_target(<name> <staging target>): a target of the default build that makes the release form of the
# staged game in SAMPLE_RELEASE_DIR with `release_descriptions GAME_FOLDER RELEASE_FOLDER`, as a maker makes that of
# a game of their own, anew whenever a staged file or the tool changes.
function(sample_release_target name staging)
    get_property(outputs GLOBAL PROPERTY SAMPLE_MEDIA_OUTPUTS)
    # Written once the folder is whole, so that a release that failed half-way is made again.
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.stamp)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${SAMPLE_RELEASE_DIR}
        COMMAND release_descriptions ${SAMPLE_GAME_DIR} ${SAMPLE_RELEASE_DIR}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${outputs} release_descriptions ${SAMPLE_MEDIA_RULES}
        COMMENT "Making the release form of the game in ${SAMPLE_RELEASE_DIR}"
        VERBATIM)
    add_custom_target(${name} ALL DEPENDS ${stamp})
    add_dependencies(${name} ${staging})
endfunction()
