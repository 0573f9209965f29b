/*
 * Hands the command line to GameMain, whose result becomes the exit code.
 */
#include "app/GameMain.h"

int main(int argc, char** argv) { return quorbit::GameMain(argc, argv); }
