// The Windows GUI entry point's signature. On Windows it comes from the system headers; elsewhere
// GameLib supplies the few types it uses and a `main` that calls WinMain as the Windows start-up
// code would.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
using HINSTANCE = struct GameLibInstance*;
using LPSTR = char*;
#define WINAPI
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);
#endif
