#pragma once
// The zips that carry budgets between establishments and to the budget
// accounting: "Kwen_<establishment>_Ex<yy>_<kind>[_<n>].zip", the set's
// dBase files as bare entries, deflated at level 9, without password. The
// attached establishment's wizard, the supporting establishment's and the
// budget export all write and read them here.
//
// Writing never loses the earlier zip: the new one is written beside it under
// a temporary name and checked, and only then are the earlier zips of the kind
// deleted and the new one put in its place. Reading extracts only the set's
// own files, under their own names, bounded in size; anything else in the zip
// (another name, a path, a duplicate) refuses the whole zip before a file is
// written. Failures are logged, and shown in a box, in French.

#include <QString>
#include <QStringList>

// The largest set the readers take, all its files together.
inline constexpr qint64 kTailleMaxEnsemble = qint64(256) << 20;

// "<Dossier>/Kwen_<Etab>_Ex<yy>_<Type>[_<Sequence>].zip", yy the last two
// digits of the fiscal year.
QString NomZipTransfert(const QString &Dossier, const QString &Etab, int Annee, const QString &Type, int Sequence = 0);

// Deletes the zips of that establishment, year and kind (with or without a
// sequence number) from the folder, except `Garder` when given. False, with
// the warning "KWEN : Suppression du transfert précédent impossible." logged,
// when one stays.
bool supprimerTransfertsPrecedents(const QString &Dossier, const QString &Type, const QString &Etab, int Annee,
                                   const QString &Garder = {});

// Zips the files of the work folder into the destination's zip of the kind,
// then deletes them from the work folder. True once the zip is in place; on
// failure the warning "KWEN : Création du fichier de transfert impossible. ..."
// is logged and shown with its reason, and the earlier zip stays.
bool ZipTransfert(const QString &Travail, const QString &Destination, const QStringList &Fichiers, int Sequence,
                  const QString &Etab, const QString &Type, int Annee);

// Extracts the set's files from the zip into the work folder under the names
// given. False with the French reason when the zip cannot be read, holds an
// entry that is not one of those names (any case) or is a path, holds a name
// twice, lacks one of them, or holds more than TailleMax bytes in all; the
// work folder then holds none of the set's files.
bool ExtraitEnsemble(const QString &Zip, const QString &Travail, const QStringList &Fichiers, QString *Erreur,
                     qint64 TailleMax = kTailleMaxEnsemble);
