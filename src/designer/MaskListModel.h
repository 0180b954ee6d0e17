#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace orvella {

// The mask library as the mask settings list it: the mask files in display order, each shown by
// its file name. Importing copies a picture into the library folder under a free numbered name
// and writes its low-resolution grey copy beside it; removing deletes both files.
//
// Threads: the model belongs to the GUI thread and changes only there. The import of one picture
// (importMask) needs no model and runs on any thread; the add worker runs it and hands each
// imported file to the model on the GUI thread.
class MaskListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // How importing one picture ended.
    struct Import
    {
        enum class Outcome { Imported, Corrupt, Unreadable };
        Outcome outcome = Outcome::Unreadable;
        QString file; // the library file when imported
    };

    // The owner (not owned, may be null) is the parent of the model's messages.
    explicit MaskListModel(QWidget *owner, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int getSize() const { return int(m_files.size()); }
    // The file name of the entry.
    QString getElementAt(int index) const;
    // Null outside the list.
    QString getFileAt(int index) const;
    int indexOf(const QString &file) const;
    const QStringList &files() const { return m_files; }
    // The entries' file names.
    QSet<QString> listedNames() const;

    // Imports the picture into the library (the candidate names counting from n + 1) and lists
    // it; false, with the failure told, when it could not be imported.
    bool add(const QString &file, int n = 0);
    // add for each entry that is a regular file.
    void addAll(const QStringList &files);
    // Lists the files as they are, without copying.
    void addAllFromMask(const QStringList &files);
    // Lists a file that the add worker imported.
    void append(const QString &file);
    // Deletes the entry's file and its low-resolution copy and takes it out of the list; nothing
    // outside the list.
    void remove(int index);
    void remove(const QString &file);
    // Takes out every entry whose file name comes again later (nothing is deleted).
    void removeDuplicateMasks();
    // By name, letter case ignored.
    void sortMasks();

    // Accepted mask names: ".JPG" or ".JPEG" in any letter case.
    static bool isMaskName(const QString &name);
    // The accepted files of the folder (not its sub-folders), in the folder's name order.
    static QStringList listMasks(const QString &folder);
    // The name a picture is imported under: its own, else "<name before its last .>_<k><rest>"
    // for k = n + 1, n + 2, ... until the name is neither taken nor in the folder.
    static QString
    chooseImportName(const QString &name, const QSet<QString> &taken, const QString &folder, int n);
    // Copies the picture to the target in the library and writes its low-resolution copy; a
    // picture that cannot be copied, decoded or written leaves no file behind. What failed is
    // logged; telling the person of a corrupt picture is the caller's (showCorrupt).
    static Import importMask(const QString &source, const QString &target);
    // Tells the person, queued on the GUI thread, that the picture was found corrupt (and, when
    // removed, taken off the list). The owner is not owned and may be null; GUI thread.
    static void showCorrupt(QWidget *owner, const QString &name, bool removed);

private:
    QPointer<QWidget> m_owner;
    QStringList m_files;
};

} // namespace orvella
