#pragma once
// The database manager's numeric edits: TNombreEditNew shows its number
// right-aligned while it does not have the focus and lets its kinds refuse
// typed characters; TNombreCurrency holds an exact amount, TNombreEntier a
// whole number. A minus sign, when allowed, is only ever the first character.
// While editing, whatever is typed, pasted or dropped follows the family's
// number rule (DecimalComma): a comma is the separator, a paste drops the
// blanks of its thousands, and the text always reads as a number; a paste or
// a drop goes in whole or not at all, and a refused key or text gives the
// refusal's sign (NumberInput).

#include "DecimalComma.h"
#include "Montant.h"

#include <QLineEdit>

namespace Ostrel {

class TNombreEditNew : public QLineEdit
{
    Q_OBJECT
public:
    explicit TNombreEditNew(QWidget *parent = nullptr);

    // A minus sign may be typed, as the first character only.
    bool Signe() const { return FSigne; }
    void SetSigne(bool value) { FSigne = value; }
    // Placement of the text while not editing (right at creation).
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment value);
    bool Editing() const { return FEditing; }
    // Characters that may be typed (0: no limit); the shown text, grouped by
    // thousands, may be longer.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value) { FMaxLength = value; }

signals:
    void OnExit(QObject *sender);

protected:
    virtual void SetEdition(bool value);
    // Replaces `key` by the null character to refuse it.
    virtual void ValideTouche(QChar &key) = 0;
    // What the text may hold while editing.
    virtual NumberForm Forme() const = 0;

    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showAlignment();

    NumberValidator *FRegle;
    bool FSigne = true;
    bool FEditing = false;
    int FMaxLength = 0;
    Qt::Alignment FAlignment = Qt::AlignRight;
};

class TNombreCurrency : public TNombreEditNew
{
    Q_OBJECT
public:
    explicit TNombreCurrency(QWidget *parent = nullptr);

    // The value read from the text: "-" alone or blank is 0; every character
    // but digits, ",", "-" and "." is dropped; what does not read is 0.
    Montant Valeur() const;
    void SetValeur(Montant value);
    int Decimales() const { return FDecimales; }
    void SetDecimales(int value);

protected:
    void SetEdition(bool value) override;
    void ValideTouche(QChar &key) override;
    NumberForm Forme() const override { return {true, FDecimales, Signe()}; }

private:
    QString texteAffiche() const;

    Montant FValeur;
    int FDecimales = 2;
};

class TNombreEntier : public TNombreEditNew
{
    Q_OBJECT
public:
    explicit TNombreEntier(QWidget *parent = nullptr);

    qint32 Valeur() const { return FValeur; }
    void SetValeur(qint32 value);

protected:
    void SetEdition(bool value) override;
    void ValideTouche(QChar &key) override;
    NumberForm Forme() const override { return {false, NumberForm::kUnlimited, Signe()}; }

private:
    qint32 FValeur = 0;
};

} // namespace Ostrel
