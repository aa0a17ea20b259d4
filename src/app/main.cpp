/*
 * Hands the command line to RunApp and returns its exit status.
 */
#include "app/App.h"

int main(int argc, char** argv) { return game::RunApp(argc, argv); }
