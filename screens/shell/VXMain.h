#pragma once

// The application's entry: the platform's main loop with the standard
// application class and AppDelegate. Returns the main loop's result.
int VXMain(int argc, char** argv);
