# The content generator: built for the build machine, run by the build, it writes the whole
# content pack into ${CMAKE_BINARY_DIR}/data (the folder --data defaults to) and the contact
# sheet into ${CMAKE_BINARY_DIR}/review.
find_package(Freetype REQUIRED)
file(GLOB_RECURSE ORV_CONTENT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.cpp)
list(FILTER ORV_CONTENT_SOURCES EXCLUDE REGEX "/content/main.cpp$")
add_library(orv_content_lib STATIC ${ORV_CONTENT_SOURCES})
target_include_directories(orv_content_lib PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(orv_content_lib PUBLIC orv_host_common orv_mod_player Freetype::Freetype)
add_executable(orv_contentgen ${CMAKE_SOURCE_DIR}/content/main.cpp)
target_link_libraries(orv_contentgen PRIVATE orv_content_lib)
# tacpng: the users' converter between the demo's pictures and PNG.
add_executable(tacpng ${CMAKE_SOURCE_DIR}/tools/tacpng/tacpng.cpp
  ${CMAKE_SOURCE_DIR}/tools/tacpng/picture_convert.cpp)
target_link_libraries(tacpng PRIVATE orv_content_lib PNG::PNG)

if(ORV_BUILD_TESTS)
  file(GLOB ORV_CONTENT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/content/*.cpp)
  if(ORV_CONTENT_TEST_SOURCES)
    add_executable(orv_content_tests ${ORV_CONTENT_TEST_SOURCES})
    target_link_libraries(orv_content_tests PRIVATE orv_content_lib PNG::PNG GTest::gtest_main)
    target_compile_definitions(orv_content_tests PRIVATE ORV_DATA_DIR="${CMAKE_BINARY_DIR}/data"
                               ORV_TACPNG="$<TARGET_FILE:tacpng>")
    add_dependencies(orv_content_tests orv_content tacpng)
    # The pack as the viewer meets it: show86 run headless, measured by the review's figures.
    target_link_libraries(orv_content_tests PRIVATE orv_figures)
    target_compile_definitions(orv_content_tests PRIVATE ORV_SHOW86="$<TARGET_FILE:show86>")
    add_dependencies(orv_content_tests show86)
    gtest_discover_tests(orv_content_tests DISCOVERY_TIMEOUT 60)
  endif()
endif()
# The ThreadSanitizer build runs the generator as a test, not as a build step.
if(ORV_TSAN)
  return()
endif()
set(ORV_CONTENT_STAMP ${CMAKE_BINARY_DIR}/data/.generated)
add_custom_command(OUTPUT ${ORV_CONTENT_STAMP}
  COMMAND orv_contentgen ${CMAKE_BINARY_DIR}/data ${CMAKE_BINARY_DIR}/review
  COMMAND ${CMAKE_COMMAND} -E touch ${ORV_CONTENT_STAMP}
  DEPENDS orv_contentgen
  COMMENT "Generating the content pack"
  VERBATIM)
add_custom_target(orv_content ALL DEPENDS ${ORV_CONTENT_STAMP})
