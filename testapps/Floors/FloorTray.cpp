// Bare floor of the footprint and the idle cost: the least tray program (FloorTray.h).
#include "FloorTray.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return RunFloorTray(instance); }
