#pragma once
// What the installer's small modal windows share: the information picture at
// their top left, no close box, centred on the screen.

class QDialog;
class QLabel;
class QWidget;

QLabel *ImageInformation(QWidget *parent);
// Title bar without close box: the window ends by its buttons only.
void PrepareDialogue(QDialog *dialog);
