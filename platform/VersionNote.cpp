/*
 * Reads the name=value texts stored in a note inside an ELF executable, straight from its bytes
 * and without running it. Lit opens the file, and the Elf reader first takes the word size, byte
 * order and section table position from the header, which its later reads depend on. It then finds
 * the section by name, descripteur picks the note owned by "VEK", and its text is cut into lines.
 * A failure at any of these steps gives an empty optional, not an exception.
 */
#include "VersionNote.h"

#include <QFile>

namespace VersionNote {

namespace {

// Reads of the file bounded by what a version note may need.
constexpr qint64 kTableMax = qint64(4) << 20;
constexpr qint64 kNoteMax = 64 * 1024;

class Elf
{
public:
    explicit Elf(QFile &file) : FFile(file) {}

    bool LitEntete()
    {
        QByteArray entete;
        if (!Lit(0, 64, &entete) || !entete.startsWith("\x7f" "ELF"))
            return false;
        F64 = entete[4] == 2;
        FLsb = entete[5] == 1;
        if ((entete[4] != 1 && entete[4] != 2) || (entete[5] != 1 && entete[5] != 2))
            return false;
        FTable = F64 ? Entier(entete, 0x28, 8) : Entier(entete, 0x20, 4);
        FTailleEntree = Entier(entete, F64 ? 0x3A : 0x2E, 2);
        FNombre = Entier(entete, F64 ? 0x3C : 0x30, 2);
        FIndexNoms = Entier(entete, F64 ? 0x3E : 0x32, 2);
        // Both factors are 16-bit values, so the product cannot wrap; the minimum entry size keeps
        // the field reads in Contenu inside the table.
        return FTailleEntree >= (F64 ? 64u : 40u) && FIndexNoms < FNombre
               && FNombre * FTailleEntree <= quint64(kTableMax);
    }

    // The content of the section of that name; nothing when there is none.
    std::optional<QByteArray> Section(const QByteArray &nom)
    {
        QByteArray table;
        if (!Lit(FTable, qint64(FNombre * FTailleEntree), &table))
            return std::nullopt;
        QByteArray noms;
        if (!Contenu(table, FIndexNoms, kTableMax, &noms))
            return std::nullopt;
        for (quint64 i = 0; i < FNombre; ++i) {
            const quint64 debut = Entier(table, int(i * FTailleEntree), 4);
            // A name that starts outside the name table or has no closing zero is skipped, and the
            // search goes on.
            if (debut >= quint64(noms.size()) || noms.indexOf('\0', qsizetype(debut)) < 0)
                continue;
            if (QByteArray(noms.constData() + debut) != nom)
                continue;
            QByteArray contenu;
            if (Contenu(table, i, kNoteMax, &contenu))
                return contenu;
            // The first section of that name decides: if it is too large or unreadable, no later
            // one is tried.
            return std::nullopt;
        }
        return std::nullopt;
    }

    // Does no bounds check, so callers ensure that at + taille fits. Bytes 34 12 give 0x1234 when
    // FLsb is set, 0x3412 otherwise.
    quint64 Entier(const QByteArray &octets, int at, int taille) const
    {
        quint64 valeur = 0;
        for (int i = 0; i < taille; ++i) {
            const auto octet = quint64(quint8(octets[at + (FLsb ? i : taille - 1 - i)]));
            valeur |= octet << (8 * i);
        }
        return valeur;
    }

private:
    bool Lit(quint64 at, qint64 taille, QByteArray *octets)
    {
        // Compared unsigned before the cast, so a huge offset cannot turn into a negative
        // position.
        if (at > quint64(FFile.size()) || !FFile.seek(qint64(at)))
            return false;
        *octets = FFile.read(taille);
        return octets->size() == taille;
    }

    // The bytes of section i described in the table, at most `maximum`.
    bool Contenu(const QByteArray &table, quint64 i, qint64 maximum, QByteArray *octets)
    {
        const int entree = int(i * FTailleEntree);
        const quint64 debut = F64 ? Entier(table, entree + 0x18, 8) : Entier(table, entree + 0x10, 4);
        const quint64 taille = F64 ? Entier(table, entree + 0x20, 8) : Entier(table, entree + 0x14, 4);
        return taille <= quint64(maximum) && Lit(debut, qint64(taille), octets);
    }

    // Only borrowed: the file must stay open and outlive this object.
    QFile &FFile;
    bool F64 = true, FLsb = true;
    quint64 FTable = 0, FTailleEntree = 0, FNombre = 0, FIndexNoms = 0;
};

quint64 arrondi4(quint64 n)
{
    // Rounds up to a multiple of 4: 5 gives 8, 4 stays 4.
    return (n + 3) & ~quint64(3);
}

// The descriptor of the note of owner "VEK" among the section's notes.
std::optional<QByteArray> descripteur(const Elf &elf, const QByteArray &section)
{
    quint64 at = 0;
    while (at + 12 <= quint64(section.size())) {
        const quint64 nom = elf.Entier(section, int(at), 4);
        const quint64 taille = elf.Entier(section, int(at + 4), 4);
        const quint64 debutNom = at + 12, debutDesc = debutNom + arrondi4(nom);
        // The lengths are 32-bit and summed in 64 bits, so the sum cannot wrap. The last
        // descriptor may lack its padding.
        if (debutDesc + taille > quint64(section.size()))
            return std::nullopt;
        // The length 4 includes the closing zero in the comparison.
        if (section.mid(qsizetype(debutNom), qsizetype(nom)) == QByteArray("VEK", 4))
            return section.mid(qsizetype(debutDesc), qsizetype(taille));
        at = debutDesc + arrondi4(taille);
    }
    return std::nullopt;
}

} // namespace

std::optional<QMap<QString, QString>> Lit(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Elf elf(file);
    if (!elf.LitEntete())
        return std::nullopt;
    const std::optional<QByteArray> section = elf.Section(QByteArray(kSection));
    const std::optional<QByteArray> texte = section ? descripteur(elf, *section) : std::nullopt;
    if (!texte)
        return std::nullopt;
    QMap<QString, QString> valeurs;
    // Going through constData ends the text at its first zero byte.
    for (const QByteArray &ligne : QByteArray(texte->constData()).split('\n')) {
        const qsizetype egal = ligne.indexOf('=');
        // Lines without "=" or with nothing before it are dropped; "A=b=c" gives A the value
        // "b=c".
        if (egal > 0)
            valeurs.insert(QString::fromUtf8(ligne.left(egal)), QString::fromUtf8(ligne.mid(egal + 1)));
    }
    return valeurs;
}

} // namespace VersionNote
