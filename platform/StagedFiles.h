#pragma once
// Files written in full before they replace anything: each is written under
// its own name in a private folder beside its target, and commit() puts them
// all in place together. A failure at any step leaves every target as it was
// and no temporary file behind; files never committed are removed.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QTemporaryDir;

class StagedFiles
{
public:
    StagedFiles();
    ~StagedFiles();
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    // The path to write the future `target` at (same file name, in a new
    // private folder of the target's folder). FileError when the target's
    // folder cannot hold it, or the target is there and is no plain file.
    QString stage(const QString &target);
    // Moves every staged file onto its target; the old files are kept aside
    // until all are in place, and put back when one move fails (FileError).
    // Nothing is staged afterwards, either way.
    void commit();
    // Removes every staged file.
    void discard();

    bool isEmpty() const { return m_files.empty(); }
    QStringList targets() const;

private:
    struct File
    {
        QString target;
        std::unique_ptr<QTemporaryDir> folder;   // holds the new file, then the old one
    };
    std::vector<File> m_files;
};
