#pragma once
// The reader of the installer's description files: sections of lines, the file's
// own variables substituted, then key=value lines and records of "name: value"
// fields separated by ";" looked up. Every name (section, key, field, variable)
// compares through MajSansAccent. A load that fails keeps a French sentence in
// Message and never throws.

#include "UTools.h"

#include <QString>
#include <QStringList>

class TFileINF
{
public:
    // Description files are small: a longer line or file is taken for a damaged one.
    static constexpr int kLigneMax = 65536;
    static constexpr qint64 kTailleMax = qint64(16) << 20;

    TFileINF() = default;
    TFileINF(const TFileINF &) = delete;
    TFileINF &operator=(const TFileINF &) = delete;

    // Adds the file's sections to those already read, then substitutes the variables.
    bool LitFichier(const QString &fileName);
    bool SelectSection(const QString &name);
    // The current section's lines; none when no section is selected.
    const QStringList *Section() const { return FSection; }
    int NbLignes() const { return FSection ? int(FSection->size()) : 0; }
    // The folded names of the sections, sorted.
    QStringList Sections() const { return FSections.Texts(); }
    QString LitValeur(const QString &key, const QString &defaultValue) const;
    QString LitChamp(int line, const QString &field, const QString &defaultValue) const;
    void Vide();

    QString Message;

private:
    bool Echec(const QString &message);
    // The file's lines, ended by CR LF, CR or LF; false on a file that is not text.
    bool LitLignes(const QString &fileName, QStringList *lines);
    // The variables substituted in one pass over each line.
    void RemplaceVariables();
    void RemplaceVariablesUneAUne(QStringList *variables);

    TXStringList<QStringList> FSections{true, TDuplicates::dupIgnore};
    QStringList *FSection = nullptr;
};
