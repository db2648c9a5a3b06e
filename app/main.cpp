// The main program ZEFA: the start, the main window and the end are in
// app/start/programstart.h.
#include "app/start/programstart.h"

int main(int argc, char **argv)
{
    return runMainProgram(argc, argv);
}
