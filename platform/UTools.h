#pragma once
// The installer's general helpers: owning lists, a sorted list with counters, a
// recursive file list, string helpers, number and size texts, program versions,
// starting a program, temporary names, folder removal, drives and UNC forms, and
// the registry and environment tags of description files. No state of its own.
//
// Positions are 1-based. Paths are Windows paths ("F:\RozIroda\...", "\\srv\apps")
// resolved through the drive table at file access, or host paths when they start
// with "/" (the temporary folders are). Texts read from files are Windows-1252.

#include "VekError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// --- Lists ------------------------------------------------------------------

// A list that owns its objects; Clear frees them from the last to the first.
template <class T>
class TXList
{
public:
    TXList() = default;
    TXList(const TXList &) = delete;
    TXList &operator=(const TXList &) = delete;
    virtual ~TXList() { Clear(); }

    int Add(T *item)
    {
        FItems.emplace_back(item);
        return Count() - 1;
    }
    int Count() const { return int(FItems.size()); }
    T *Items(int index) const { return FItems.at(size_t(index)).get(); }
    T *operator[](int index) const { return Items(index); }
    void Delete(int index) { FItems.erase(FItems.begin() + index); }
    // Takes the object out of the list without freeing it.
    T *Extract(int index)
    {
        T *item = FItems.at(size_t(index)).release();
        FItems.erase(FItems.begin() + index);
        return item;
    }
    void Clear()
    {
        while (!FItems.empty())
            FItems.pop_back();
    }
    template <class Less>
    void Sort(Less less)
    {
        std::stable_sort(FItems.begin(), FItems.end(), [&](const auto &a, const auto &b) { return less(*a, *b); });
    }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

// Strings, each with a value, optionally kept sorted (found by halves). Names
// compare without regard to case unless told otherwise; adding a duplicate to a
// dupError list raises ConversionError.
template <class V>
class TStringValueList
{
public:
    TStringValueList(bool sorted, TDuplicates duplicates, Qt::CaseSensitivity cs)
        : FSorted(sorted), FDuplicates(duplicates), FCase(cs)
    {
    }
    TStringValueList(const TStringValueList &) = delete;
    TStringValueList &operator=(const TStringValueList &) = delete;
    virtual ~TStringValueList() { Clear(); }

    int Count() const { return int(FItems.size()); }
    const QString &Strings(int index) const { return FItems.at(size_t(index)).first; }
    int IndexOf(const QString &text) const
    {
        if (FSorted) {
            const int at = LowerBound(text);
            return at < Count() && FItems[size_t(at)].first.compare(text, FCase) == 0 ? at : -1;
        }
        for (int i = 0; i < Count(); ++i)
            if (FItems[size_t(i)].first.compare(text, FCase) == 0)
                return i;
        return -1;
    }
    void Delete(int index) { FItems.erase(FItems.begin() + index); }
    // From the last to the first.
    void Clear()
    {
        while (!FItems.empty())
            FItems.pop_back();
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const auto &item : FItems)
            texts << item.first;
        return texts;
    }

protected:
    // The index of the text: the one inserted, or for a duplicate ignored the one kept.
    int Insert(const QString &text, V value)
    {
        if (FDuplicates != TDuplicates::dupAccept) {
            const int existing = IndexOf(text);
            if (existing >= 0) {
                if (FDuplicates == TDuplicates::dupError)
                    throw ConversionError(QStringLiteral("La liste contient déjà « %1 ».").arg(text));
                return existing;
            }
        }
        const int at = FSorted ? LowerBound(text) : Count();
        FItems.emplace(FItems.begin() + at, text, std::move(value));
        return at;
    }
    V &Value(int index) { return FItems.at(size_t(index)).second; }
    const V &Value(int index) const { return FItems.at(size_t(index)).second; }

private:
    // Where the text stands or would stand in a sorted list.
    int LowerBound(const QString &text) const
    {
        const auto at = std::lower_bound(FItems.begin(), FItems.end(), text, [this](const auto &item, const QString &t) {
            return item.first.compare(t, FCase) < 0;
        });
        return int(at - FItems.begin());
    }

    std::vector<std::pair<QString, V>> FItems;
    bool FSorted;
    TDuplicates FDuplicates;
    Qt::CaseSensitivity FCase;
};

// Strings, each with an object the list owns (none allowed).
template <class T>
class TXStringList : public TStringValueList<std::unique_ptr<T>>
{
public:
    explicit TXStringList(bool sorted = false, TDuplicates duplicates = TDuplicates::dupAccept,
                          Qt::CaseSensitivity cs = Qt::CaseInsensitive)
        : TStringValueList<std::unique_ptr<T>>(sorted, duplicates, cs)
    {
    }
    T *Objects(int index) const { return this->Value(index).get(); }
    // A duplicate ignored frees the object given.
    int AddObject(const QString &text, T *object) { return this->Insert(text, std::unique_ptr<T>(object)); }
    int Add(const QString &text) { return AddObject(text, nullptr); }
};

// Always sorted strings, each with an associated integer.
class TSortedStringList : public TStringValueList<qint64>
{
public:
    explicit TSortedStringList(TDuplicates duplicates = TDuplicates::dupIgnore,
                               Qt::CaseSensitivity cs = Qt::CaseInsensitive)
        : TStringValueList(true, duplicates, cs)
    {
    }
    qint64 Integer(int index) const { return Value(index); }
    void SetInteger(int index, qint64 value) { Value(index) = value; }
    int Add(const QString &text, qint64 value = 0) { return Insert(text, value); }
};

// One counter a key. Without case sensitivity keys are folded with MajSansAccent.
class TListCpt : public TSortedStringList
{
public:
    explicit TListCpt(bool caseSensitive);
    // Adds the key with the amount, or the amount to the key's counter.
    int Ajoute(const QString &key, qint64 amount = 1);
    qint64 Compte(int index) const { return Integer(index); }

private:
    bool FCaseSensitive;
};

// --- File list ----------------------------------------------------------------

// Windows attribute bits, as the installer passes them.
enum : int { faReadOnly = 0x01, faHidden = 0x02, faSysFile = 0x04, faDirectory = 0x10, faArchive = 0x20,
             faAnyFile = 0x3F };

class TFileList;

class TFileEntry
{
public:
    QString Dossier;   // with its final separator
    QString Nom;
    quint32 DateDos = 0;
    QDateTime Date;
    qint64 Taille = 0;
    TFileList *Liste = nullptr;

    QString Chemin() const { return Dossier + Nom; }
    bool TesteAttribut(int bits) const;
    // Only the read-only mark can be changed here.
    void ChangeAttribut(int bits, bool set);
    bool SupprimeFichier();
};

class TDirEntry
{
public:
    QString Chemin;
    quint32 DateDos = 0;
    QDateTime Date;   // the current time when the folder holds no file
    qint64 Taille = 0;
    int Nombre = 0;
};

class TDirList : public TXList<TDirEntry>
{
};

// The files of a folder matching a mask ("*.*", "*.zip", "UNINS???.exe", without
// regard to case), and of its sub-folders when recursive. Links to folders are
// not followed.
class TFileList : public TXList<TFileEntry>
{
public:
    TFileList(const QString &racine, int attributs = faAnyFile, const QString &masque = QStringLiteral("*.*"));

    void Lit(bool recursif);
    void Trie();
    void Supprime(int index);

    const QString &Racine() const { return FRacine; }
    const TDirList &Dossiers() const { return FDossiers; }

private:
    void Parcourt(const QString &dossier);

    QString FRacine;
    int FAttributs;
    QString FMasque;
    bool FRecursif = false;
    TDirList FDossiers;
};

// --- Strings ------------------------------------------------------------------

QChar CarMajSansAccent(QChar c);
QString MajSansAccent(const QString &text);
bool EstVide(const QString &text);
bool EstNumerique(const QString &text);
QString CopieGauche(const QString &text, int count);
QString CopieDroite(const QString &text, int count);
QString CopieMilieu(const QString &text, int start, int count);
int DernierePos(const QString &pattern, const QString &text, bool ignoreCase);
QString SupprimeCar(const QString &text, QChar c);
QString RemplaceTout(const QString &text, const QString &pattern, const QString &replacement, bool caseSensitive);
QString DoubleCar(const QString &text, QChar c);
QString DoubleApostrophes(const QString &text);
// Cuts the first token off the text; both trimmed of blanks and control characters.
QString NextToken(QString &text, QChar separator);
QString Pluriel(int count, const QString &word);
int PlusGrand(int a, int b);
// Spaces and control characters off both ends.
QString TrimCtl(const QString &text);
QString EntreGuillemets(const QString &text);

// --- Numbers ------------------------------------------------------------------

QString EntierVersTexte(qint64 value);
QString ReelVersTexte(double value, int width, int decimals);
int StrToIntVal(const QString &text);
double TexteVersReel(const QString &text);
QString TailleTexte(qint64 bytes);

// --- Files, programs, the system -----------------------------------------------

// A separator at the end of a path unless it is empty or ends with ":" or one;
// "/" for a host path, "\" for the others.
QString AjouteSeparateur(const QString &path);
// The host path of a path of either form.
QString CheminHote(const QString &path);
// The folder part of a Windows or host path, without its final separator;
// empty for a bare name.
QString DossierDe(const QString &path);
// The path with its extension (what follows the last dot of its name) replaced
// by `extension` (".bak"), or `extension` added to a name without one.
QString ChangeExtension(const QString &path, const QString &extension);

// A value of a program's version (the program, or its name without ".exe"):
// the note the build writes into the family's executables (VersionNote.h),
// read without running it; for a program without that note, the sidecar
// "<program>.verinfo" beside it, section 040C04E4 then 040904E4. The running
// program for a blank path; the default when the program or the value is missing.
QString LitInfoVersion(const QString &valueName, const QString &program, const QString &defaultValue);
QString VersionFichier(const QString &program);
// Compares two versions number by number ("2.10.0" is above "2.9.0"): <0, 0
// or >0. A missing part counts as 0; a part that is not a number ("?") is
// below every number.
int ComparaisonVersions(const QString &a, const QString &b);
QString DescriptionFichier(const QString &program);

struct TProcessInformation
{
    qint64 ProcessId = 0;
    int ExitCode = -1;   // once waited for
};
// Cuts a command line into program and arguments by the Windows rules.
QStringList DecoupeLigneCommande(const QString &commandLine);
// The command line that DecoupeLigneCommande cuts back into these words.
QString LigneCommande(const QStringList &words);
// Starts the command without a shell; the program is tried as written, then
// without ".exe". Waiting runs a local event loop unless noMessages. A line over
// 1024 characters is refused.
bool ExecuteCommande(const QString &commandLine, bool wait, bool noMessages = false,
                     TProcessInformation *information = nullptr, int showMode = 0);
// The exit code, -1 when the program cannot start or does not end normally.
int ExecuteEtAttend(const QString &commandLine, bool noMessages = false, int showMode = 0);

qint64 CompteurTicks();
// The installer's own temporary folder (mode 0700, its owner's only); empty on failure.
QString DossierTempPrive();
// A new empty file of a name nobody could guess, made exclusively in the folder
// (the private temporary folder when blank), mode 0600; empty on failure.
QString FichierTemp(const QString &folder, const QString &prefix);
// A new folder in the private temporary folder, without final separator; empty on failure.
QString NouveauDossierTemp(const QString &prefix);
// The setting VEK_SYSTEM_FOLDER, by default "C:\Windows\System32\", with a final separator.
QString DossierSysteme();
// Removes the folder's content and the folder; a link is removed, never followed.
// A drive's root keeps its folder. Always true.
bool SupprimeArborescence(const QString &folder, bool clearReadOnly);
// Removes the folder when no file lies below it, then its parents the same way,
// up to the drive's root, which stays.
bool SupprimeDossiersVides(const QString &folder);

// --- Drives -------------------------------------------------------------------

// The drives of the drive table ("C:"), of one type when type is not 0, and of
// one server when a server is given.
void ListeLecteurs(QStringList &list, int driveType, const QString &server = {});
bool EstLecteur(const QString &text);
QString NomUNC(const QString &path);
QString ServeurUNC(const QString &uncPath);
// "srv:apps:\Base\x.gdb" for F:\Base\x.gdb on \\srv\apps; any other path unchanged.
QString CheminServeur(const QString &path);
// The drive part of a path: "F:", "\\srv\apps", or empty.
QString LecteurDe(const QString &path);

// --- Tags ---------------------------------------------------------------------

// "{reg:HKLM\Software\Key,Value}" by the registry's value. RegistryError when the
// value is not a string.
QString ExpandRegistryTags(const QString &text);
// "{%NAME%}" by the environment variable (empty when not set).
QString ExpandEnvTags(const QString &text);
