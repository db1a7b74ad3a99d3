# Host-side helpers shared by the window host and the headless host: command-line options,
# scripted input, PNG frame output and WAV audio output.
#
# Included from the top-level CMakeLists.txt after project(). Sources are found under
# ORV_ROOT when it is set (to include this file from another build tree), else under
# CMAKE_SOURCE_DIR. With ORV_BUILD_TESTS on, also builds orv_host_common_tests.

if(DEFINED ORV_ROOT)
  set(ORV_HOST_COMMON_ROOT "${ORV_ROOT}")
else()
  set(ORV_HOST_COMMON_ROOT "${CMAKE_SOURCE_DIR}")
endif()

find_package(PNG REQUIRED)

add_library(orv_host_common STATIC
  ${ORV_HOST_COMMON_ROOT}/host/options.cpp
  ${ORV_HOST_COMMON_ROOT}/host/run/input_feed.cpp
  ${ORV_HOST_COMMON_ROOT}/host/run/run_loop.cpp
  ${ORV_HOST_COMMON_ROOT}/host/run/run_start.cpp
  ${ORV_HOST_COMMON_ROOT}/host/run/pacer.cpp
  ${ORV_HOST_COMMON_ROOT}/host/run/stop_signals.cpp
  ${ORV_HOST_COMMON_ROOT}/host/outputs/outputs.cpp
  ${ORV_HOST_COMMON_ROOT}/host/outputs/shots.cpp
  ${ORV_HOST_COMMON_ROOT}/host/outputs/recording.cpp
  ${ORV_HOST_COMMON_ROOT}/host/outputs/video_recorder.cpp
  ${ORV_HOST_COMMON_ROOT}/host/outputs/wav.cpp
  ${ORV_HOST_COMMON_ROOT}/host/outputs/frame_log.cpp
  ${ORV_HOST_COMMON_ROOT}/host/outputs/present_log.cpp
  ${ORV_HOST_COMMON_ROOT}/host/outputs/text_dump.cpp
  ${ORV_HOST_COMMON_ROOT}/host/outputs/saved_script.cpp
  ${ORV_HOST_COMMON_ROOT}/host/formats/frame_log.cpp
  ${ORV_HOST_COMMON_ROOT}/host/formats/present_log.cpp
  ${ORV_HOST_COMMON_ROOT}/host/frontends/terminal_page.cpp
  ${ORV_HOST_COMMON_ROOT}/host/frontends/terminal_keys.cpp
  ${ORV_HOST_COMMON_ROOT}/host/outputs/output_file.cpp
  ${ORV_HOST_COMMON_ROOT}/host/formats/message_text.cpp
  ${ORV_HOST_COMMON_ROOT}/host/formats/script.cpp
  ${ORV_HOST_COMMON_ROOT}/host/formats/script_writer.cpp
  ${ORV_HOST_COMMON_ROOT}/host/frontends/frame_scaler.cpp
  ${ORV_HOST_COMMON_ROOT}/host/frontends/viewer_settings.cpp
  ${ORV_HOST_COMMON_ROOT}/host/user_dirs.cpp
  ${ORV_HOST_COMMON_ROOT}/host/formats/png_writer.cpp
  ${ORV_HOST_COMMON_ROOT}/host/formats/wav_writer.cpp
  ${ORV_HOST_COMMON_ROOT}/host/formats/yuv420.cpp
)
target_include_directories(orv_host_common PUBLIC ${ORV_HOST_COMMON_ROOT})
# The window's software scaler is the hosts' one loop over every screen pixel: at -O3 the
# compiler makes vector code of its mixing loops (bench: BM_WindowScaler).
set_source_files_properties(${ORV_HOST_COMMON_ROOT}/host/frontends/frame_scaler.cpp
  PROPERTIES COMPILE_OPTIONS "-O3")
# The host headers refuse any unit built without it (host/host_build.h).
target_compile_definitions(orv_host_common PUBLIC ORV_HOST_BUILD)
target_compile_features(orv_host_common PUBLIC cxx_std_20)
target_compile_options(orv_host_common PRIVATE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra>)
# png.h stays out of the public headers, so only the library itself needs it.
target_link_libraries(orv_host_common PUBLIC orv_platform PRIVATE PNG::PNG)

if(ORV_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(orv_host_common_tests
    ${ORV_HOST_COMMON_ROOT}/tests/host/options_test.cpp
    ${ORV_HOST_COMMON_ROOT}/tests/host/formats/message_text_test.cpp
    ${ORV_HOST_COMMON_ROOT}/tests/host/formats/script_test.cpp
    ${ORV_HOST_COMMON_ROOT}/tests/host/formats/png_writer_test.cpp
    ${ORV_HOST_COMMON_ROOT}/tests/host/formats/wav_writer_test.cpp
    ${ORV_HOST_COMMON_ROOT}/tests/host/formats/yuv420_test.cpp
    ${ORV_HOST_COMMON_ROOT}/tests/host/outputs/output_file_test.cpp
    ${ORV_HOST_COMMON_ROOT}/tests/host/formats/script_writer_test.cpp
    ${ORV_HOST_COMMON_ROOT}/tests/host/frontends/frame_scaler_test.cpp
    ${ORV_HOST_COMMON_ROOT}/tests/host/frontends/viewer_settings_test.cpp
    ${ORV_HOST_COMMON_ROOT}/tests/host/frontends/web_pace_test.cpp
    ${ORV_HOST_COMMON_ROOT}/tests/host/user_dirs_test.cpp
    ${ORV_HOST_COMMON_ROOT}/tests/host/run/pacer_test.cpp
  )
  target_compile_options(orv_host_common_tests PRIVATE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra>)
  target_link_libraries(orv_host_common_tests PRIVATE orv_host_common GTest::gtest_main)
  gtest_discover_tests(orv_host_common_tests)
endif()
