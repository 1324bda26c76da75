/*
 * Lets the user enter one management code and one amount in a frameless dialog that can be
 * dragged. ShowLinesProv sets the context fields, loads the codes and places the initial values
 * before running it. Leaving the code box goes through ValideCode, and OK checks the code again;
 * both reach CreerCode for a code the data does not know. OK then calls Ecriture, which can keep
 * the dialog open, and the caller's variables change only on mrOk.
 */
#include "LinesProv.h"

#include "BudgetProvisoire.h"
#include "CodeGestion.h"
#include "CodesGestionData.h"
#include "DialogLayout.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "Main.h"
#include "MessageVek.h"
#include "NumberEdit.h"
#include "Select.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "VekError.h"
#include "SqlDataSet.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString kCodeVide = QStringLiteral("Le code de gestion ne peut être vide.");
const QString kErreurCreation = QStringLiteral("Une erreur est survenue lors de la création du code de gestion.");

} // namespace

TfrmLinesProv::TfrmLinesProv(TdmMain &dm, BudgetProvisoire &data, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), FdmMain(dm), FData(data)
{
    setObjectName(QStringLiteral("frmLinesProv"));
    SetFormFont(this, PoliceEcran);
    setProperty(kHelpContextProperty, 185);
    cbGestion = new QComboBox(this);
    cbGestion->setObjectName(QStringLiteral("cbGestion"));
    // This must come first: the combo box has no line edit until it is editable, and the
    // completer, the filter and the connection below all need one.
    cbGestion->setEditable(true);
    cbGestion->setInsertPolicy(QComboBox::NoInsert);
    cbGestion->setCompleter(nullptr);   // the typed text stays as typed
    cbGestion->installEventFilter(this);
    cbGestion->lineEdit()->installEventFilter(this);
    // Typed lower-case letters become capitals.
    connect(cbGestion->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        // Only a to z are raised, so accented letters stay as typed. The signal fires on user
        // edits and not on setText, so the replacement does not call this again. The cursor is
        // saved because setText sends it to the end, which would disturb typing in the middle of a
        // code.
        QString upper = text;
        for (QChar &c : upper)
            if (c >= u'a' && c <= u'z')
                c = c.toUpper();
        if (upper != text) {
            const int position = cbGestion->lineEdit()->cursorPosition();
            cbGestion->lineEdit()->setText(upper);
            cbGestion->lineEdit()->setCursorPosition(position);
        }
    });
    edMontant = new TNumberEdit(this);
    edMontant->setObjectName(QStringLiteral("edMontant"));
    edMontant->SetDecimalCount(2);
    edMontant->SetValue(Montant());
    BtOK = new TBoutonOK(this);
    BtOK->SetModalResult(mrNone);   // OK decides once the code is checked
    BtCancel = new TBoutonAnnuler(this);
    BoutonAide1 = new TBoutonAide(this);
    auto *form = new QFormLayout;
    auto *lbGestion = new QLabel(QStringLiteral("&Gestion"), this);
    lbGestion->setBuddy(cbGestion);
    auto *lbMontant = new QLabel(QStringLiteral("&Montant"), this);
    lbMontant->setBuddy(edMontant);
    form->addRow(lbGestion, cbGestion);
    form->addRow(lbMontant, edMontant);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(RightAlignedButtons({BtOK, BtCancel, BoutonAide1}));
    connect(edMontant, &QLineEdit::textChanged, this, &TfrmLinesProv::MajOK);
    connect(edMontant, &TNumberEdit::OnExit, this, &TfrmLinesProv::MajOK);
    connect(BtOK, &QPushButton::clicked, this, &TfrmLinesProv::OKClick);
    MajOK();
}

QString TfrmLinesProv::Code() const
{
    // The box may hold a bare code or a full list entry. "AB    - Cantine" gives "AB   " and then
    // "AB"; "AB123 - Cantine" gives "AB123".
    return cbGestion->currentText().left(5).remove(u' ');
}

bool TfrmLinesProv::CodeObligatoire() const
{
    // A dot as the second character of the account makes the code mandatory even when CodeNulAdmis
    // is true: "6.11" needs one, "6011" depends on the flag.
    return !CodeNulAdmis || Compte.mid(1, 1) == u".";
}

void TfrmLinesProv::MajOK()
{
    BtOK->setEnabled(edMontant->Value() > Montant());
}

void TfrmLinesProv::ChargerCodes()
{
    // Refilling the list changes the edit line, so the text is saved first and put back at the
    // end. It also survives a failed read, which leaves the list empty.
    const QString texte = cbGestion->currentText();
    cbGestion->clear();
    try {
        cbGestion->addItems(FData.Codes(Chapitre, Compte, Mode == 0));
    } catch (const VekError &e) {
        MsgError(e.message());
    }
    cbGestion->setEditText(texte);
}

int TfrmLinesProv::CreerCode(const QString &Code)
{
    QString code = Code.trimmed();
    QString libelle;
    // The write logs and shows its own outcome; a refusal keeps the code's dialog.
    CodesGestionData codes(FdmMain);
    // The dialog works on code and libelle by reference, and both are used below once it ends with
    // mrOk. Any other ending gives -1 and leaves the list as it was.
    if (ShowCodeGestion(0, code, libelle, [&codes](const QString &c, const QString &l) { return codes.Ajouter(c, l.trimmed()); })
        != mrOk)
        return -1;
    ChargerCodes();
    // The code is padded to five characters, the form that Code cuts and ShowLinesProv searches
    // for: "AB" becomes "AB    - Cantine".
    cbGestion->setEditText(code.trimmed().leftJustified(5, u' ') + QStringLiteral(" - ") + libelle.trimmed());
    // A list of codes already open elsewhere would otherwise not show the new one; with no such
    // window the cast gives null and nothing is done.
    if (frmMain)
        if (auto *liste = qobject_cast<TfrmSelect *>(frmMain->Instance(TFenetre::CodesGestion)))
            liste->RefreshData();
    return 0;
}

bool TfrmLinesProv::VerifierCode(int &Resultat)
{
    // The outcome travels in Resultat alone, as the return value is true in every case. A code
    // that was not created is cleared from the box.
    Resultat = 0;
    const QString code = Code();
    if (!code.isEmpty() && !FData.CodeExiste(code))
        Resultat = CreerCode(code);
    if (Resultat != 0)
        cbGestion->setEditText(QString());
    return true;
}

// Leaving the code box: a reserved code is refused, an unknown one created.
bool TfrmLinesProv::ValideCode()
{
    if (CodeObligatoire() && Code().isEmpty()) {
        MsgWarning(kCodeVide);
        return false;
    }
    // Past the mandatory test, an empty box means the null code, which needs neither the reserved
    // check nor a creation.
    if (Code().isEmpty())
        return true;
    if (BudgetProvisoire::CodeReserve(Code())) {
        MsgWarning(QStringLiteral("Vous ne pouvez pas saisir ce code de gestion."));
        cbGestion->setEditText(QString());
        return false;
    }
    int resultat = 0;
    VerifierCode(resultat);
    // A result of -1 is a creation the user gave up or saw refused, so no further message is
    // shown.
    if (resultat != 0 && resultat != -1)
        MsgError(kErreurCreation);
    return true;
}

bool TfrmLinesProv::eventFilter(QObject *watched, QEvent *event)
{
    // The selection is queued so that it comes after the line edit's own handling of the focus
    // event, which could undo it.
    if (event->type() == QEvent::FocusIn && watched == cbGestion->lineEdit())
        QMetaObject::invokeMethod(cbGestion->lineEdit(), &QLineEdit::selectAll, Qt::QueuedConnection);
    if (event->type() == QEvent::FocusOut && watched == cbGestion->lineEdit() && isVisible()) {
        // The application's focus widget is already the one gaining focus. Cancel is exempt so
        // that the user can leave with a bad code, and the combo box and its list because choosing
        // an entry is not leaving the field. The focus is sent back by a queued call, since the
        // current change is still under way.
        QWidget *vers = QApplication::focusWidget();
        if (vers != BtCancel && vers != cbGestion && vers != static_cast<QWidget *>(cbGestion->view()) && !ValideCode())
            QMetaObject::invokeMethod(cbGestion, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLinesProv::OKClick()
{
    // The rule is repeated because Enter can trigger OK while the focus is still in the code box,
    // before ValideCode has run.
    if (CodeObligatoire() && Code().isEmpty()) {
        MsgWarning(kCodeVide);
        cbGestion->setFocus();
        return;
    }
    int resultat = 0;
    VerifierCode(resultat);
    if (resultat != 0)
        MsgError(kErreurCreation);
    // A line refused by the table is one code twice on the account.
    if (!WriteBeforeClosing(this, Ecriture, cbGestion))
        return;
    done(mrOk);
}

void TfrmLinesProv::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    // The window has no frame, so it draws its own. A one-pixel outline covers one pixel more than
    // the rectangle's size, hence the -1: without it the right and bottom edges would fall
    // outside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The whole client area drags the dialog.
void TfrmLinesProv::mousePressEvent(QMouseEvent *event)
{
    // The grip is kept relative to the window's corner. Pressed at (510, 320) with the corner at
    // (500, 300), it is (10, 20); a move to (530, 330) then puts the corner at (520, 310).
    FDepart = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void TfrmLinesProv::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - FDepart);
    QDialog::mouseMoveEvent(event);
}

int ShowLinesProv(TdmMain &dm, BudgetProvisoire &data, int X, int Y, int Mode, Montant &Montant_, QString &Code,
                  bool CodeNulAdmis, const QString &Compte, const QString &Chapitre, QWidget *parent,
                  const std::function<bool(const QString &Code, Montant Montant)> &Ecrit)
{
    TfrmLinesProv dialog(dm, data, parent);
    dialog.Mode = Mode;
    dialog.Compte = Compte;
    dialog.Chapitre = Chapitre;
    dialog.CodeNulAdmis = CodeNulAdmis;
    dialog.adjustSize();
    const QRect ecran = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    // The size must be settled by adjustSize before this. On a screen 1024 wide, a dialog of 300
    // asked for at 900 is moved to 724; the later max with 0 keeps the top left corner visible if
    // the dialog is larger than the screen.
    const int left = std::min(X, ecran.width() - dialog.width());
    const int top = std::min(Y, ecran.height() - dialog.height());
    dialog.move(std::max(0, left), std::max(0, top));
    // The query reads Chapitre, Compte and Mode, so they are set before it, and the search below
    // needs the filled list.
    dialog.ChargerCodes();
    if (!Code.trimmed().isEmpty()) {
        // Padding before the search stops a short code from matching a longer one: "AB   " does
        // not begin the entry of "ABC". A code absent from the list is shown as bare text.
        const int index = dialog.cbGestion->findText(Code.trimmed().leftJustified(5, u' '), Qt::MatchStartsWith);
        if (index >= 0)
            dialog.cbGestion->setCurrentIndex(index);
        else
            dialog.cbGestion->setEditText(Code.trimmed());
    } else {
        dialog.cbGestion->setEditText(QString());
    }
    dialog.edMontant->SetValue(Montant_);
    // Both captures are references, which holds because exec returns before either goes out of
    // scope. The closure reads the fields when OK runs it, so it gets the values as entered.
    if (Ecrit)
        dialog.Ecriture = [&dialog, &Ecrit] { return Ecrit(dialog.Code(), dialog.edMontant->Value()); };
    const int resultat = dialog.exec();
    if (resultat == mrOk) {
        Code = dialog.Code();
        Montant_ = dialog.edMontant->Value();
    }
    return resultat;
}
