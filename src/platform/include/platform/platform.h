// What the program does differently on Windows and elsewhere. The build picks one source file
// per system (platform_windows.cpp, platform_unix.cpp); nothing else in the program asks which
// system it runs on, apart from the ping arguments and the font names, which are data.
#pragma once

class QProcess;

namespace velmaris::platform {

// Prepares a console program (ping) before it starts: on Windows it gets no console window, so
// nothing flashes up at each probe; elsewhere it speaks English (the C locale), which is what
// its output is read in.
void prepare_console_program(QProcess& process);

// Called before the application object exists. Chooses the windowing system the program runs
// on where the user has not chosen one; see the system's source file for what it picks.
void choose_display_platform();

}  // namespace velmaris::platform
