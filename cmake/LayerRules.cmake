# cmake -DSOURCE_DIR=<src> -P LayerRules.cmake: fails when an include breaks the layers.
#
# Every file of SOURCE_DIR/<layer>/ is read for its #include lines:
#   - only platform includes SDL, by any path (<SDL.h>, <SDL2/SDL.h>, "SDL_events.h");
#   - landscape and tools include no GL header at all; render only the desktop GL headers
#     (GL/gl.h, GL/glu.h), no GL variant (GLES*, EGL, KHR, GL/glx.h); app and cli none, since
#     every GL call outside platform lives in render;
#   - no include reaches out of its folder with "../" or names an absolute path;
#   - a quoted include of "<layer>/..." names a layer the including one may see.
# The include roots of cmake/Layers.cmake make the last rule a compile error too; the others
# would compile, so this script is what keeps them.

cmake_minimum_required(VERSION 3.22)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "LayerRules.cmake: give -DSOURCE_DIR=<the src folder>")
endif()

set(layers landscape tools render platform app benchmark cli)
# What each layer may include; files directly in SOURCE_DIR (main.cpp) may see every layer.
set(sees_landscape landscape)
set(sees_tools landscape tools)
set(sees_render landscape tools render)
set(sees_platform platform)
set(sees_app landscape tools render platform app)
set(sees_benchmark landscape tools render platform app benchmark)
set(sees_cli landscape tools render platform app cli)
set(sees_main ${layers})

set(sdl_pattern "(^|/)SDL")
set(any_gl_pattern "(^|/)(GL|GLES[0-9]*|EGL|KHR|glad|epoxy)/|(^|/)(glew|glut)\\.h$")
set(gl_variant_pattern "(^|/)(GLES[0-9]*|EGL|KHR)/|^GL/glx")

set(problems "")

# check_file(<path> <layer>): appends what is wrong with the includes of <path> to `problems`.
function(check_file path layer)
    file(STRINGS ${path} lines REGEX "^[ \t]*#[ \t]*include")
    file(RELATIVE_PATH shown ${SOURCE_DIR}/.. ${path})
    set(found "")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
            continue()
        endif()
        set(quote "${CMAKE_MATCH_1}")
        set(target "${CMAKE_MATCH_2}")
        if(quote STREQUAL "<")
            set(written "<${target}>")
        else()
            set(written "\"${target}\"")
        endif()
        if(target MATCHES "(^|/)\\.\\.(/|$)" OR target MATCHES "^/")
            list(APPEND found "${shown}: includes ${written}: an include names its layer's folder, never ../ or an absolute path")
        endif()
        if(NOT layer STREQUAL "platform" AND target MATCHES "${sdl_pattern}")
            list(APPEND found "${shown}: includes ${written}: only src/platform may include SDL")
        endif()
        if(layer MATCHES "^(landscape|tools|app|benchmark|cli|main)$" AND target MATCHES "${any_gl_pattern}")
            if(layer MATCHES "^(landscape|tools)$")
                list(APPEND found "${shown}: includes ${written}: the ${layer} layer knows no GL")
            else()
                list(APPEND found "${shown}: includes ${written}: every GL call outside platform lives in render")
            endif()
        elseif(layer STREQUAL "render" AND target MATCHES "${gl_variant_pattern}")
            list(APPEND found "${shown}: includes ${written}: render draws with desktop GL (GL/gl.h, GL/glu.h) only")
        endif()
        if(quote STREQUAL "\"" AND target MATCHES "^([A-Za-z_]+)/")
            set(named "${CMAKE_MATCH_1}")
            list(FIND layers "${named}" isLayer)
            list(FIND sees_${layer} "${named}" visible)
            if(isLayer GREATER -1 AND visible EQUAL -1)
                list(APPEND found "${shown}: includes ${written}: ${layer} may include only ${sees_${layer}}")
            endif()
        endif()
    endforeach()
    set(problems ${problems} ${found} PARENT_SCOPE)
endfunction()

file(GLOB top_files ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(path IN LISTS top_files)
    check_file(${path} main)
endforeach()
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE layer_files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
    foreach(path IN LISTS layer_files)
        check_file(${path} ${layer})
    endforeach()
endforeach()

list(LENGTH problems count)
if(count GREATER 0)
    foreach(problem IN LISTS problems)
        message("${problem}")
    endforeach()
    message(FATAL_ERROR "${count} include(s) break the layer rules")
endif()
message(STATUS "The includes of ${SOURCE_DIR} keep the layer rules")
