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

// The printer (or PDF file) refused the job: pages may have been laid out
// and drawn already, unlike a layout that fails.
class PrintJobError : public ReportError
{
public:
    using ReportError::ReportError;
};
