#pragma once
// The general budget pieces as one report: A4 landscape, its detail printed
// once with the pieces under it in their order: the annexes of the attached
// establishments (a section the annexes build), B1.1 to B1.6,
// B2, B3, B5, B6, B8, B9 and the ventilations 6., 7., D. and R. The report
// has no rows of its own; each piece walks the rows it was given, which the
// caller opens before printing.

#include "PieceLayouts.h"
#include "Report.h"

#include <array>

struct PiecesGeneralesRows
{
    ReportPipeline &reserves;
    std::array<ReportPipeline *, 4> previsions;   // B1.2, B1.3, B1.4, B1.5
    ReportPipeline &deliberation;
    std::array<ReportPipeline *, 6> lignes;       // B2, B3, B5, B6, B8, B9
    std::array<ReportPipeline *, 4> ventilations; // 6., 7., D., R.
};

class PiecesGeneralesReport : public Report
{
public:
    PiecesGeneralesReport(const PiecesGeneralesRows &rows, QObject *owner = nullptr);

    // Read by the pieces as they print.
    PiecesContext Context;

    // The section of the attached establishments' annexes, first of the
    // pieces; hidden until the annexes are built into it.
    ReportSection &SectionSACD() { return *FSectionSACD; }
    ReportSection &PieceB1_1() { return *FPieceB1_1; }
    ReportSection &PieceB1_6() { return *FPieceB1_6; }

private:
    ReportSection *FSectionSACD = nullptr;
    ReportSection *FPieceB1_1 = nullptr;
    ReportSection *FPieceB1_6 = nullptr;
};
