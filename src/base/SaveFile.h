#pragma once

#include <QFile>
#include <QString>

namespace orvella {

// A file written whole or not at all, as QSaveFile writes one: the data goes to a temporary
// beside the file, which takes the file's name on commit, forced to the disk first. The
// temporary's name carries the program's mark (SaveFileLeftovers::temporaryFor), so what a kill
// leaves is told apart from the photographer's own files and removed at the next start or
// opening. A new file gets the permissions the umask leaves; a replaced one keeps its own.
//
// Not thread-safe: one thread writes a file.
class SaveFile : public QFile
{
public:
    explicit SaveFile(const QString &path);
    // Removes the temporary unless committed.
    ~SaveFile() override;

    // Makes the temporary, new; only writing is allowed.
    bool open(OpenMode mode) override;
    // The file written, not its temporary.
    QString fileName() const override { return m_target; }

    // Puts the data in place; false, with the reason in errorString, when a write failed or the
    // data could not be forced to the disk or renamed, and the file then stays as it was.
    bool commit();
    // Drops what was written; a later commit fails.
    void cancelWriting();

private:
    void dropTemporary();

    QString m_target;
    QString m_temporary; // empty until opened, and once committed or dropped
    bool m_cancelled = false;
};

} // namespace orvella
