// The program's entry into the framework: opens the display, runs the
// application object's InitInstance and ends the program with its result.
#pragma once

int AfxWinMain(int argc, char** argv);
