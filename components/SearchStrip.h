#pragma once
// The rows of a folding search strip, each a label beside its control and
// what follows the control, laid out by a grid under the strip's fold button:
// the labels' column as wide as its widest label, each control as wide as it
// asks and at least `largeur`, what follows it on the rest of the width, a row
// whose control is hidden taking no room.
// The strip keeps its designed height, or more when its rows need it.

#include <QList>

class QGridLayout;
class QWidget;
class TExpandPanel;

struct SearchStripRow
{
    QWidget *label;
    QWidget *control;
    QList<QWidget *> suite = {};   // shown one at a time in the cell after the control
};

QGridLayout *LaySearchStrip(TExpandPanel *strip, const QList<SearchStripRow> &rows, int largeur, int hauteur);
