# The WebAssembly build: the virtual PC, the demo and setup compiled by emscripten, for the
# browser and for node.
#
#   tools/build.sh build -DORV_WERROR=ON                  (the native build, first)
#   emcmake cmake -S . -B build-web -DORV_WEB=ON && cmake --build build-web
#
# tools/build-web.sh does both. The native build makes what needs the build machine: the
# content pack (build/data), which the web build takes from there, and the ROM fonts, which
# orv_fontgen reads from Debian's console fonts (build/generated/font_data.cpp).
#
# Included from the top-level CMakeLists.txt in place of fonts.cmake and host_common.cmake.
# OrvWebKit(target) gives the MOD kit's player its libopenmpt; OrvWebTargets() adds the host's
# side that needs no SDL, the probe and the kit's render (tools/web/).

if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "ORV_WEB builds with emscripten: emcmake cmake -S . -B build-web -DORV_WEB=ON "
                      "(tools/build-web.sh)")
endif()

set(ORV_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH
    "The native build whose content pack and ROM fonts the web build takes")
set(ORV_WEB_FONT_DATA "${ORV_NATIVE_BUILD}/generated/font_data.cpp")
set(ORV_WEB_PACK "${ORV_NATIVE_BUILD}/data")
# emcc's JavaScript optimiser needs acorn, which Debian's node-acorn puts where node looks only
# when NODE_PATH says so.
execute_process(COMMAND node -e "require('acorn')" RESULT_VARIABLE acorn_missing
                OUTPUT_QUIET ERROR_QUIET)
if(acorn_missing)
  message(FATAL_ERROR "emcc needs node's acorn: install node-acorn (tools/install-web-deps.sh) "
                      "and name its folder in NODE_PATH (export NODE_PATH=/usr/share/nodejs)")
endif()
if(NOT EXISTS "${ORV_WEB_FONT_DATA}" OR NOT EXISTS "${ORV_WEB_PACK}/.generated")
  message(FATAL_ERROR "the web build takes the fonts and the content pack of a native build, "
                      "and ${ORV_NATIVE_BUILD} has none yet: tools/build.sh ${ORV_NATIVE_BUILD}")
endif()

# The platform ends a run by throwing pc::ProgramEnd through the program's own loops, so the
# exceptions are caught (emscripten's default throws but never catches). Debian's emscripten
# ships its C++ library with JavaScript-based exceptions only (no -fwasm-exceptions build).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The renderer's and the mixer's SSE2 paths through emscripten's SSE2 headers, on WebAssembly's
# 128-bit SIMD (every browser of the last years has it: Chrome 91, Firefox 89, Safari 16.4).
# Off, they take their scalar loops; the pictures and the sound are the same either way.
option(ORV_WEB_SIMD "Use WebAssembly SIMD (-msimd128) and the SSE2 paths" ON)
if(ORV_WEB_SIMD)
  add_compile_options(-msimd128 -msse2)
endif()
# memcpy and memset as WebAssembly's own memory.copy and memory.fill (bulk memory: Chrome 75,
# Firefox 79, Safari 15), not calls out to JavaScript for every block above 512 bytes (a scaled
# picture's rows, the machine's frame).
add_compile_options(-mbulk-memory)
add_link_options(-mbulk-memory)

add_library(orv_font STATIC "${ORV_WEB_FONT_DATA}" "${CMAKE_SOURCE_DIR}/platform/cp437.cpp")
target_include_directories(orv_font PUBLIC "${CMAKE_SOURCE_DIR}")

# The MOD kit's library: libopenmpt's C API, which the web build takes from the libopenmpt of
# npm's chiptune3 through platform/web_openmpt.cpp (its own module instance, its own memory;
# the page or the node script loads it: web/openmpt.mjs). Its headers are Debian's
# libopenmpt-dev, the declarations the native build compiles against.
function(OrvWebKit target)
  find_path(ORV_OPENMPT_INCLUDE_DIR libopenmpt/libopenmpt.h REQUIRED
            PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
  # Only libopenmpt's own folder: /usr/include as a whole would put the build machine's C
  # library in front of emscripten's.
  set(headers "${CMAKE_BINARY_DIR}/kit-include")
  file(COPY "${ORV_OPENMPT_INCLUDE_DIR}/libopenmpt" DESTINATION "${headers}")
  target_include_directories(${target} SYSTEM PUBLIC "${headers}")
  target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/platform/web_openmpt.cpp")
endfunction()

function(OrvWebTargets)
  # The host's side that needs no SDL and no PNG library: the command line, the run loop and
  # its input feed, the outputs that write no picture (the frame log, the WAV, the text dump,
  # the saved script), the script and its writer, the picture's rectangle and the viewer's
  # settings. Not here: the shots and the recording, which write PNG (Debian's emscripten has no
  # libpng: the page takes its pictures from the canvas), and the command line's list of
  # outputs, which makes them (outputs.cpp).
  add_library(orv_host_web STATIC
    ${CMAKE_SOURCE_DIR}/host/options.cpp
    ${CMAKE_SOURCE_DIR}/host/user_dirs.cpp
    ${CMAKE_SOURCE_DIR}/host/run/input_feed.cpp
    ${CMAKE_SOURCE_DIR}/host/run/run_loop.cpp
    ${CMAKE_SOURCE_DIR}/host/run/run_start.cpp
    ${CMAKE_SOURCE_DIR}/host/run/pacer.cpp
    ${CMAKE_SOURCE_DIR}/host/run/stop_signals.cpp
    ${CMAKE_SOURCE_DIR}/host/outputs/output_file.cpp
    ${CMAKE_SOURCE_DIR}/host/outputs/frame_log.cpp
    ${CMAKE_SOURCE_DIR}/host/outputs/wav.cpp
    ${CMAKE_SOURCE_DIR}/host/outputs/text_dump.cpp
    ${CMAKE_SOURCE_DIR}/host/outputs/saved_script.cpp
    ${CMAKE_SOURCE_DIR}/host/formats/message_text.cpp
    ${CMAKE_SOURCE_DIR}/host/formats/script.cpp
    ${CMAKE_SOURCE_DIR}/host/formats/script_writer.cpp
    ${CMAKE_SOURCE_DIR}/host/formats/frame_log.cpp
    ${CMAKE_SOURCE_DIR}/host/formats/present_log.cpp
    ${CMAKE_SOURCE_DIR}/host/formats/wav_writer.cpp
    ${CMAKE_SOURCE_DIR}/host/frontends/frame_scaler.cpp
    ${CMAKE_SOURCE_DIR}/host/frontends/viewer_settings.cpp)
  target_include_directories(orv_host_web PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(orv_host_web PUBLIC ORV_HOST_BUILD)
  target_link_libraries(orv_host_web PUBLIC orv_platform)

  # The probe: show86 or setup headless in node (tools/web/probe.mjs) or in chromium
  # (tools/web/probe-browser.mjs), the content pack in emscripten's memory file system as the
  # page will have it, writing the native host's frame log.
  add_executable(orv_probe ${CMAKE_SOURCE_DIR}/tools/web/probe.cpp)
  target_link_libraries(orv_probe PRIVATE orv_host_web orv_setup orv_demo)
  set(link -sMODULARIZE=1 -sEXPORT_NAME=OrvProbe -sENVIRONMENT=web,node -sINVOKE_RUN=0
      -sEXIT_RUNTIME=0 -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1
      "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','callMain']")
  target_link_options(orv_probe PRIVATE ${link})

  # The page's machine (web/, tools/web/bundle.sh): show86 and setup with the browser's front
  # end (host/frontends/web.*), started by host/web_main.cpp. The machine yields to the page
  # where it waits for wall time (Asyncify: the demo's loops stay as they are). The PC's keys
  # are the window's table (sdl_keys.cpp), which names a key by its SDL scancode, the USB HID
  # usage the page gets from KeyboardEvent.code: emscripten's own SDL headers give the names.
  find_path(ORV_WEB_SDL_INCLUDE SDL_scancode.h REQUIRED
            PATHS "${EMSCRIPTEN_ROOT_PATH}/cache/sysroot/include/SDL"
                  "${EMSCRIPTEN_ROOT_PATH}/system/include/SDL")
  add_executable(orvelande ${CMAKE_SOURCE_DIR}/host/web_main.cpp
    ${CMAKE_SOURCE_DIR}/host/frontends/web.cpp ${CMAKE_SOURCE_DIR}/host/frontends/sdl_keys.cpp)
  target_include_directories(orvelande SYSTEM PRIVATE "${ORV_WEB_SDL_INCLUDE}")
  target_link_libraries(orvelande PRIVATE orv_host_web orv_setup orv_demo)
  target_compile_definitions(orvelande PRIVATE ORV_VERSION="${PROJECT_VERSION}")
  target_link_options(orvelande PRIVATE -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=OrvMachine
    -sENVIRONMENT=web -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sALLOW_MEMORY_GROWTH=1
    -sFORCE_FILESYSTEM=1 -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
    "-sEXPORTED_FUNCTIONS=['_main','_orv_web_run']"
    "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']")

  # The page's converters of dropped files: tacpng's and tacvoc's code (host/web_convert.cpp).
  add_executable(orvconvert ${CMAKE_SOURCE_DIR}/host/web_convert.cpp
    ${CMAKE_SOURCE_DIR}/tools/tacpng/picture_convert.cpp
    ${CMAKE_SOURCE_DIR}/tools/tacvoc/voice_convert.cpp
    ${CMAKE_SOURCE_DIR}/content/common/quantize.cpp ${CMAKE_SOURCE_DIR}/content/sound/measure.cpp)
  target_include_directories(orvconvert PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_options(orvconvert PRIVATE -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=OrvConvert
    -sENVIRONMENT=web -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sALLOW_MEMORY_GROWTH=1
    "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
    "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString']")

  # The bundle: the folder a static web server serves (tools/run-web.sh serves it).
  file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.css
       ${CMAKE_SOURCE_DIR}/web/*.mjs ${CMAKE_SOURCE_DIR}/web/*.js)
  set(bundle_stamp ${CMAKE_BINARY_DIR}/bundle-sizes.txt)
  add_custom_command(OUTPUT ${bundle_stamp}
    COMMAND node ${CMAKE_SOURCE_DIR}/tools/web/make-bundle.mjs --out ${CMAKE_BINARY_DIR}/bundle
            --web-build ${CMAKE_BINARY_DIR} --pack ${ORV_WEB_PACK}
            --icon ${ORV_NATIVE_BUILD}/icons/hicolor/64x64/apps/orvelande.png --sizes ${bundle_stamp}
    DEPENDS orvelande orvconvert ${page_files} ${CMAKE_SOURCE_DIR}/tools/web/make-bundle.mjs
            ${ORV_WEB_PACK}/.generated
    COMMENT "Making the page's bundle (bundle/)")
  add_custom_target(orv_web_bundle ALL DEPENDS ${bundle_stamp})

  # The kit's player on one module through the bridge, for tools/web/kit-compare.mjs.
  add_executable(orv_kit_render ${CMAKE_SOURCE_DIR}/tools/web/kit_render.cpp)
  target_link_libraries(orv_kit_render PRIVATE orv_mod_player)
  target_link_options(orv_kit_render PRIVATE -sMODULARIZE=1 -sEXPORT_NAME=OrvKitRender
    -sENVIRONMENT=node -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sALLOW_MEMORY_GROWTH=1
    -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']")
endfunction()
