// Entry point of the game binary: hands the command line to the application layer.
#include "app/main_entry.h"

int main(int argc, char** argv) { return tumbledown::RunMain(argc, argv); }
