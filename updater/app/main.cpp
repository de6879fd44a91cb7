// Entry point of the update service.

#include "skUpdaterMain.h"

int main(int argc, char *argv[])
{
    return sk::RunUpdater(argc, argv);
}
