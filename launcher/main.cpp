// The launcher Vek.
#include "LanceurProgram.h"

int main(int argc, char **argv)
{
    return Vek::Run(argc, argv);
}
