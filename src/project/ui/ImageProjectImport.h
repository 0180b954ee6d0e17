#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;

namespace orvella {

class ImageProject;
class ImportDirectory;

// The Add Images dialog of the open project: the photographer adds a folder of images (with or
// without its sub-folders) or chosen image files; each choice starts one import. Opening it
// offers to resume a suspended background import. Closing it during an import stops the import;
// the dialog, disabled meanwhile, goes once the import has ended, which a worker waits for. GUI
// thread only.
class ImageProjectImport : public QDialog
{
public:
    // Builds the dialog, offers to resume and shows it modally; returns once it has closed.
    // Without a project only "Please open a project first." is shown.
    static void open(QWidget *mainWindow, ImageProject *project);

    // Built, not shown. The project must outlive the dialog.
    ImageProjectImport(QWidget *mainWindow, ImageProject *project);
    ~ImageProjectImport() override;

    // The commands of the buttons: "addfolder", "addimage", "close".
    void actionPerformed(const QString &command);
    // The choosers, then the imports below.
    void addFolder();
    void addImage();
    // The import of a chosen item (a file stands for its folder) or chosen files, after the
    // remote check; the entries of the choosers.
    void addChosenFolder(const QString &chosen);
    void addChosenImages(const QStringList &files);
    void close();
    // The end of a close that waited for the import.
    void importEnded();

    QCheckBox *includeSubFolders() const { return m_subFolders; }
    const std::shared_ptr<ImportDirectory> &lastImport() const { return m_import; }
    // Whether adding from the path to the current (remote) data home asks first.
    static bool needsRemoteQuestion(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    bool remoteCheck(const QString &path, bool folder);

    QWidget *m_mainWindow;   // not owned
    ImageProject *m_project; // not owned
    QCheckBox *m_subFolders = nullptr;
    std::shared_ptr<ImportDirectory> m_import;
    bool m_closed = false;
    bool m_closing = false; // the import is ending; the dialog goes then
};

} // namespace orvella
