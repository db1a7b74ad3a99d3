# CP437 ROM fonts of the virtual VGA: the host tool orv_fontgen reads Debian console fonts at build
# time and generates the 8x8 and 8x16 glyph tables; orv_font is the library holding them.

get_filename_component(ORV_FONT_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(ORV_CONSOLEFONTS_DIR "/usr/share/consolefonts" CACHE PATH "Folder of the Linux console fonts")

# Searched in order for each glyph: the VGA-derived Unicode fonts first, then the Greek set, which
# has the card suits, smileys, double-line box pieces and half blocks the first lacks.
set(ORV_FONT_8X8_INPUTS
    "${ORV_CONSOLEFONTS_DIR}/Uni2-VGA8.psf.gz"
    "${ORV_CONSOLEFONTS_DIR}/FullGreek-VGA8.psf.gz")
set(ORV_FONT_8X16_INPUTS
    "${ORV_CONSOLEFONTS_DIR}/Uni2-VGA16.psf.gz"
    "${ORV_CONSOLEFONTS_DIR}/FullGreek-VGA16.psf.gz")

foreach(font IN LISTS ORV_FONT_8X8_INPUTS ORV_FONT_8X16_INPUTS)
    if(NOT EXISTS "${font}")
        message(FATAL_ERROR "Console font ${font} not found; "
                            "run: apt-get install console-setup-linux")
    endif()
endforeach()

find_package(ZLIB REQUIRED)

add_executable(orv_fontgen
    "${ORV_FONT_ROOT}/tools/fontgen/fontgen.cpp"
    "${ORV_FONT_ROOT}/platform/cp437.cpp")
target_include_directories(orv_fontgen PRIVATE "${ORV_FONT_ROOT}")
target_compile_features(orv_fontgen PRIVATE cxx_std_20)
target_link_libraries(orv_fontgen PRIVATE ZLIB::ZLIB)

set(ORV_FONT_DATA "${CMAKE_BINARY_DIR}/generated/font_data.cpp")
add_custom_command(
    OUTPUT "${ORV_FONT_DATA}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/generated"
    COMMAND orv_fontgen --out "${ORV_FONT_DATA}"
            --font8x8 ${ORV_FONT_8X8_INPUTS}
            --font8x16 ${ORV_FONT_8X16_INPUTS}
    DEPENDS orv_fontgen ${ORV_FONT_8X8_INPUTS} ${ORV_FONT_8X16_INPUTS}
    COMMENT "Generating CP437 VGA fonts from console fonts"
    VERBATIM)

add_library(orv_font STATIC "${ORV_FONT_DATA}" "${ORV_FONT_ROOT}/platform/cp437.cpp")
target_include_directories(orv_font PUBLIC "${ORV_FONT_ROOT}")
target_compile_features(orv_font PUBLIC cxx_std_20)
