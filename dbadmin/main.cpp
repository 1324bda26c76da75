// The database manager Ostrel.
#include "OstrelProgram.h"

int main(int argc, char **argv)
{
    return Ostrel::OstrelProgram::Run(argc, argv);
}
