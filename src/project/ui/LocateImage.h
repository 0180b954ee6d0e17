#pragma once

#include "project/LocateCancelDialogText.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace orvella {

class ImageData;

// The modal dialog "Locate Image" that asks where the high-resolution original of one image has
// gone: the photographer locates the file itself, or the folder that holds it under its old
// name, and may offer that folder for the other missing originals. With the relink flag the
// dialog writes a found file into the record itself; otherwise the caller reads getLocatedFile.
// GUI thread only; callers on workers run it through UiUtils::invokeAndWait.
class LocateImage : public QDialog
{
public:
    using CancelDialogText = LocateCancelDialogText;

    // The parent must be a window; otherwise " Parent window for Locate Image must be a Frame or
    // Dialog " is printed and none is made. The text provider is not owned and must outlive the
    // dialog; it may be null.
    static std::unique_ptr<LocateImage> create(QWidget *parent,
                                               const QString &originalFile,
                                               std::shared_ptr<ImageData> image,
                                               const CancelDialogText *text,
                                               bool relink);
    static std::unique_ptr<LocateImage>
    create(QWidget *parent, const QString &originalFile, std::shared_ptr<ImageData> image, bool relink);
    // Without a record (the conversion of old projects): the thumbnail is given.
    static std::unique_ptr<LocateImage> create(QWidget *parent,
                                               const QString &originalFile,
                                               const QImage &thumbnail,
                                               const CancelDialogText *text);
    ~LocateImage() override;

    // Lays the dialog out, 470 x 340, centred over the component or else over the parent, and
    // shows it modally; returns once it has closed.
    void runNow(QWidget *over);

    // The located file after a successful choice; the original file as given after a cancel
    // without a provider; null after a cancel with one.
    const QString &getLocatedFile() const { return m_originalFile; }
    // The folder the photographer agreed to have searched; null otherwise.
    const QString &getLookInFolder() const { return m_lookInFolder; }
    int getCancelChoice() const { return m_cancelChoice; }

    // The approval of the two choosers: a chosen file, or a chosen folder (a file stands for its
    // folder) holding the original's name. True when the dialog closed with the file.
    bool chooseImage(const QString &file);
    bool chooseFolder(const QString &folderOrFile);
    // True when the candidate exists: it becomes the located file, the folder offer is asked and,
    // with the relink flag, the record is relinked and written. Otherwise "Could not find image.".
    bool checkSelectedFile(const QString &candidate, const QString &chosen);
    // The Cancel button and the close box.
    void cancel();
    void showOutOfMemoryError();
    // The thumbnail's size when drawn into the 110 x 110 box, aspect ratio kept.
    static QSize thumbnailSize(const QSize &thumbnail);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    LocateImage(QWidget *parent,
                const QString &originalFile,
                std::shared_ptr<ImageData> image,
                const QImage &thumbnail,
                const CancelDialogText *text,
                bool relink);
    void layOut();
    QString startFolder() const;
    QString originalFileName() const;
    void locateImage();
    void locateFolder();
    void close();

    std::shared_ptr<ImageData> m_image;
    QString m_originalFile;
    QString m_lookInFolder;
    QImage m_thumbnail;
    const CancelDialogText *m_text; // not owned
    bool m_relink;
    int m_cancelChoice;
    bool m_laidOut = false;
};

} // namespace orvella
