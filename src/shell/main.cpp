/*
 * Hands the process arguments to trov::Main and returns its exit status.
 */
#include "shell/run_program.h"

int main(int argc, char** argv) { return trov::Main(argc, argv); }
