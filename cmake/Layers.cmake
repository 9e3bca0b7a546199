# The program's layers, each its own library: landscape (the file and its data; no GL, no
# SDL), tools (landscape only; no GL), render (landscape, tools, GL), platform (SDL, GL
# context), app (the editor: everything above), benchmark (the editor's benchmark mode, which
# measures the editor's own frames) and cli (the subcommands, which draw with the editor's own
# frame). A layer compiles against an include root that holds links to the
# folders it may see and no others, so an include that points up the layers fails to build;
# cmake/LayerRules.cmake, run by ctest, checks what a root cannot (SDL, GL variants, "../").
# tellurix_core links them all, for the program, tests, benchmarks and fuzzers.

set(TELLURIX_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

# tellurix_layer_root(<layer> <visible folders...>): the include root of <layer>.
function(tellurix_layer_root layer)
    set(root ${TELLURIX_LAYER_ROOT}/${layer})
    file(MAKE_DIRECTORY ${root})
    foreach(visible ${ARGN})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${visible} ${root}/${visible} SYMBOLIC)
    endforeach()
endfunction()

tellurix_layer_root(landscape landscape)
tellurix_layer_root(tools landscape tools)
tellurix_layer_root(render landscape tools render)
tellurix_layer_root(platform platform)
tellurix_layer_root(app landscape tools render platform app)
tellurix_layer_root(benchmark landscape tools render platform app benchmark)
tellurix_layer_root(cli landscape tools render platform app cli)

# tellurix_layer(<layer> <dependencies...>): the library of src/<layer>.
function(tellurix_layer layer)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp)
    add_library(tellurix_${layer} STATIC ${sources})
    target_include_directories(tellurix_${layer} PUBLIC $<BUILD_INTERFACE:${TELLURIX_LAYER_ROOT}/${layer}>)
    target_link_libraries(tellurix_${layer} PUBLIC ${ARGN})
endfunction()

tellurix_layer(landscape PNG::PNG PkgConfig::STB Threads::Threads)
tellurix_layer(tools tellurix_landscape)
tellurix_layer(render tellurix_tools OpenGL::GL OpenGL::GLU)
tellurix_layer(platform OpenGL::GL OpenGL::EGL)
# SDL is platform's alone: its headers and its library are private to the layer, so no other
# layer finds <SDL.h>; programs that link platform get the library as a link dependency only.
target_link_libraries(tellurix_platform PRIVATE ${SDL2_LIBRARIES})
target_include_directories(tellurix_platform PRIVATE ${SDL2_INCLUDE_DIRS})
tellurix_layer(app tellurix_render tellurix_platform)
# The window's icon, drawn by the icon generator of packaging/ into a source of the build.
set(WINDOW_ICON_SOURCE ${CMAKE_BINARY_DIR}/generated/WindowIcon.cpp)
add_custom_command(OUTPUT ${WINDOW_ICON_SOURCE}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
                   COMMAND tellurix-icons --window-icon ${WINDOW_ICON_SOURCE}
                   DEPENDS tellurix-icons
                   COMMENT "Drawing the window's icon")
target_sources(tellurix_app PRIVATE ${WINDOW_ICON_SOURCE})
tellurix_layer(benchmark tellurix_app)
tellurix_layer(cli tellurix_app)
target_compile_definitions(tellurix_cli PRIVATE TELLURIX_VERSION="${PROJECT_VERSION}")

# Only render draws (and platform makes the context): GL's headers declare nothing in the data
# layers, the editor's wiring and the subcommands, so a GL call there fails to compile.
foreach(layer landscape tools app benchmark cli)
    target_compile_options(tellurix_${layer} PRIVATE -include ${CMAKE_SOURCE_DIR}/cmake/NoGl.h)
endforeach()

add_library(tellurix_core INTERFACE)
target_link_libraries(tellurix_core INTERFACE tellurix_cli tellurix_benchmark)
