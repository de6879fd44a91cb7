// Entry point of the desktop program.

#include "qvStartup.h"

int main(int argc, char *argv[])
{
    return qv::RunProgram(argc, argv);
}
