// The budget program Quillmar.
#include "ProgramMain.h"

int main(int argc, char **argv)
{
    return QuillmarProgram::Run(argc, argv);
}
