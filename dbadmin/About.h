#pragma once
// The program's about box.

#include <QDialog>

namespace Ostrel {

class TfrmAPropos : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAPropos(QWidget *parent = nullptr);
};

} // namespace Ostrel
