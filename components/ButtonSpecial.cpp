/*
 * Opens a file dialog from a button and puts the chosen path into the linked edit. The options are
 * read when browse runs, which is queued behind the click, so click handlers can still adjust
 * them. The dialog runs its own event loop, during which the form, the button or the edit may be
 * destroyed; guarded pointers are checked afterwards for that reason.
 */
#include "ButtonSpecial.h"
#include "WindowsPath.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>

QStringList TButtonOption::NameFilters() const
{
    QStringList filters;
    const QStringList parts = Filter.split(u'|');
    // Steps over whole pairs; a last description without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // A description that already shows its patterns keeps only the ones given after it.
        QString description = parts.at(i).trimmed();
        // Qt reads the patterns from the parentheses, so "Journaux (*.log)|*.log;*.txt" becomes
        // "Journaux (*.log *.txt)".
        description.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)$")));
        const QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        filters.append(QStringLiteral("%1 (%2)").arg(description, patterns.join(u' ')));
    }
    return filters;
}

QString TButtonOption::LocalInitialDir() const
{
    // A backslash anywhere or a colon in second place marks the Windows form; "/home" passes
    // unchanged.
    const bool windowsForm = InitialDir.contains(u'\\') || (InitialDir.size() >= 2 && InitialDir.at(1) == u':');
    return windowsForm ? WindowsPath::resolve(InitialDir) : InitialDir;
}

TButtonOpenDialog::TButtonOpenDialog(QWidget *parent)
    : QPushButton(QStringLiteral("&Parcourir"), parent)
{
    connect(this, &QPushButton::clicked, this, &TButtonOpenDialog::browse, Qt::QueuedConnection);
}

void TButtonOpenDialog::browse()
{
    // Held by pointer: the form that parents it may go while it is open.
    QPointer<QFileDialog> dialog = new QFileDialog(
        window(), FOptions.Title.isEmpty() ? QStringLiteral("Ouvrir") : FOptions.Title, FOptions.LocalInitialDir());
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Regarder dans :"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Nom du fichier :"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Type :"));
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("&Ouvrir"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Annuler"));
    const QStringList filters = FOptions.NameFilters();
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        // FilterIndex 2 selects filters[1]; an index out of range falls back to the first filter.
        dialog->selectNameFilter(filters.value(FOptions.FilterIndex - 1, filters.first()));
    }
    QPointer<TButtonOpenDialog> self(this);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return;
    // The name is read before the dialog is deleted, and is empty if nothing was selected.
    const QString chosen = dialog->selectedFiles().value(0);
    delete dialog;
    if (!accepted || !self)
        return;
    // The cast gives null for an unset or destroyed control too.
    if (auto *edit = qobject_cast<QLineEdit *>(FControl.data()))
        edit->setText(chosen);
}
