/*
 * Replaces a group of files as one step. stage() makes a temporary folder beside each target and
 * gives the path to write there. commit() then works by renames, moving each old file into that
 * folder and the new one out to the target, and walks the same steps backwards when one fails. The
 * folders in m_files own whatever is left, so clearing the list is the whole cleanup. The caller
 * must have finished writing the staged paths before commit().
 */
#include "StagedFiles.h"

#include "VekError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const QString kAncien = QStringLiteral("ancien");

bool Rename(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString NewPath(const QTemporaryDir &folder, const QString &target)
{
    return folder.filePath(QFileInfo(target).fileName());
}

} // namespace

StagedFiles::StagedFiles() = default;

StagedFiles::~StagedFiles()
{
    discard();
}

QStringList StagedFiles::targets() const
{
    QStringList list;
    for (const File &file : m_files)
        list << file.target;
    return list;
}

QString StagedFiles::stage(const QString &target)
{
    const QFileInfo info(target);
    if (info.exists() && !info.isFile())
        throw FileError(QStringLiteral("Impossible de remplacer \"%1\" : ce n'est pas un fichier.").arg(info.fileName()),
                        target);
    // The folder is made next to the target so that both are on one file system, as rename cannot
    // cross from one to another.
    auto folder = std::make_unique<QTemporaryDir>(info.absoluteDir().filePath(QStringLiteral(".vek-XXXXXX")));
    if (!folder->isValid())
        throw FileError(QStringLiteral("Impossible d'écrire dans le dossier \"%1\" : %2.")
                            .arg(QDir::toNativeSeparators(info.absolutePath()), folder->errorString()),
                        target);
    m_files.push_back({info.absoluteFilePath(), std::move(folder)});
    return NewPath(*m_files.back().folder, target);
}

void StagedFiles::discard()
{
    m_files.clear();   // each folder goes with what it holds
}

void StagedFiles::commit()
{
    // Records how far each file got, so that the undo touches only what was really moved. The
    // pointers into m_files hold until discard().
    struct Step { const File *file; bool asideDone = false, placed = false; };
    std::vector<Step> steps;
    for (const File &file : m_files)
        steps.push_back({&file});

    QString failure;
    int error = 0;
    const auto move = [&](const QString &from, const QString &to) {
        if (Rename(from, to))
            return true;
        // errno is taken at once, before a later call can change it.
        error = errno;
        failure = to;
        return false;
    };
    for (Step &step : steps) {
        const QString &target = step.file->target;
        // A target that does not exist yet has nothing to set aside; undoing it is just removing
        // the new file.
        if (QFileInfo::exists(target)) {
            if (!move(target, step.file->folder->filePath(kAncien)))
                break;
            step.asideDone = true;
        }
        if (!move(NewPath(*step.file->folder, target), target))
            break;
        step.placed = true;
    }
    if (failure.isEmpty()) {
        discard();
        return;
    }
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    // Back as it was: the new files out, the old ones in.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (it->placed)
            QFile::remove(it->file->target);
        if (it->asideDone)
            Rename(it->file->folder->filePath(kAncien), it->file->target);
    }
    // Runs after the old files have left the folders, as it deletes what these still hold.
    discard();
    throw FileError(QStringLiteral("Impossible de remplacer le fichier \"%1\" : %2.")
                        .arg(QFileInfo(failure).fileName(), reason),
                    failure);
}
