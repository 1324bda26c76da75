#pragma once
// What the report engine throws besides the data layer's errors: a layout
// that names a field no row has, a printer that refuses the job. A file that
// cannot be written is a FileError.

#include "VekError.h"

class ReportError : public VekError
{
public:
    using VekError::VekError;
};
