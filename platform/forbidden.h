// Forced into every unit of the demo and the setup program (-include): they run on the virtual
// PC only, and this makes the compiler refuse what would reach past it.
//
// - ORV_DEMO_UNIT marks the unit. The host headers (host/*.h) require ORV_HOST_BUILD, the
//   platform's own records (machine_state.h, sound_state.h) ORV_PLATFORM_BUILD, and the
//   host's side of the platform (host_link.h, render.h, vga.h) refuses ORV_DEMO_UNIT: each
//   stops with an #error naming the header.
// - SDL: every SDL header takes its types from SDL_stdinc.h; with that header's guard set
//   here, SDL.h is empty and any other SDL header fails on its first declaration.
// - The host's files, streams and threads: <fstream>, <filesystem>, <iostream> and <thread>
//   are empty here (their libstdc++ guards are set), so std::ifstream, std::filesystem,
//   std::cout and std::thread are unknown names.
// - The C library's files, clock, environment and process exit: after their headers have
//   declared them, a call to one of these names expands to an undeclared name, as ScummVM's
//   forbidden.h does it. The demo has the DOS calls, the BIOS and the virtual clock instead.
//
// What a macro cannot catch (a call through a pointer, a name declared by hand) the build's
// symbol check does: it reads the undefined symbols of the demo's libraries.
#pragma once

// The names below are the C library's and libstdc++'s own, reserved ones on purpose.
// NOLINTBEGIN(bugprone-reserved-identifier)
#define ORV_DEMO_UNIT 1
#undef ORV_HOST_BUILD
#undef ORV_PLATFORM_BUILD

#define SDL_h_
#define SDL_main_h_
#define SDL_stdinc_h_

#define _GLIBCXX_FSTREAM 1
#define _GLIBCXX_FILESYSTEM 1
#define _GLIBCXX_IOSTREAM 1
#define _GLIBCXX_THREAD 1

#include <cstdio>
#include <cstdlib>
#include <ctime>

// Files and the host's standard output.
#define fopen(...) orv_forbidden_in_the_demo_use_DosOpen
#define freopen(...) orv_forbidden_in_the_demo_use_DosOpen
#define tmpfile(...) orv_forbidden_in_the_demo_use_DosCreate
#define printf(...) orv_forbidden_in_the_demo_use_DosWriteStdout
#define fprintf(...) orv_forbidden_in_the_demo_use_DosWriteStdout
#define puts(...) orv_forbidden_in_the_demo_use_DosWriteStdout
#define fputs(...) orv_forbidden_in_the_demo_use_DosWriteStdout
#define fwrite(...) orv_forbidden_in_the_demo_use_DosWrite
// The host's clock.
#define time(...) orv_forbidden_in_the_demo_use_the_virtual_clock
#define clock(...) orv_forbidden_in_the_demo_use_the_virtual_clock
#define timespec_get(...) orv_forbidden_in_the_demo_use_the_virtual_clock
// The host's environment.
#define getenv(...) orv_forbidden_in_the_demo_use_the_command_tail
#define secure_getenv(...) orv_forbidden_in_the_demo_use_the_command_tail
#define setenv(...) orv_forbidden_in_the_demo_use_the_command_tail
#define putenv(...) orv_forbidden_in_the_demo_use_the_command_tail
#define system(...) orv_forbidden_in_the_demo
// Ending the host's process.
#define exit(...) orv_forbidden_in_the_demo_use_DosExit
#define _Exit(...) orv_forbidden_in_the_demo_use_DosExit
#define quick_exit(...) orv_forbidden_in_the_demo_use_DosExit
#define abort(...) orv_forbidden_in_the_demo_use_RunError
#define atexit(...) orv_forbidden_in_the_demo
// NOLINTEND(bugprone-reserved-identifier)
