#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;

namespace orvella {

class ImageStatus;
class TemplateDesigner;

// "Import Template Files": the user locates one layered Photoshop, TIFF or JPEG file and imports it
// into the designer's current composite, a Photoshop file layer by layer, a TIFF or JPEG as one
// picture layer. The import runs on a worker while the dialog is disabled under a please-wait
// window; the dialog closes when it is done and stays open after an error for another file.
//
// GUI thread. The worker reads and writes the files on its own thread; the readers add each layer
// to the canvas on the GUI thread.
class ImportPSDFile : public QDialog
{
    Q_OBJECT

public:
    static constexpr int WIDTH = 450;
    static constexpr int HEIGHT = 270;

    // Whether a located file is one the import reads, by its extension.
    class MyFilter
    {
    public:
        static bool accept(const QString &file);
    };

    // Makes sure the designer has a composite (New Composite opens when it has none), then shows
    // the dialog modally over the owner and returns once it is closed. Nothing when the user
    // cancelled New Composite.
    static void open(TemplateDesigner &designer, QWidget *owner);
    // True when the designer has a canvas, after New Composite when it had none.
    static bool checkActiveCanvas(TemplateDesigner &designer);

    // Built and placed over the owner, not shown. The designer is not owned and outlives the dialog.
    ImportPSDFile(TemplateDesigner &designer, QWidget *owner);

    // Lets the user choose a file, starting in the folder of the last import, and checks it.
    void locate();
    // Checks the located file, then disables the dialog and starts the import.
    void runImport();

    // Null until a file has been located, and after a failed locate.
    const QString &getSelectedFile() const { return m_selectedFile; }
    QLabel *selectedFileLabel() const { return m_selectedFileLabel; }
    // The please-wait window while an import runs; null otherwise.
    QDialog *pleaseWaitWindow() const { return m_pleaseWait; }
    QWidget *content() const { return m_content; }

    // "File Too Big!", parent the owner; waits until it is closed. Any thread.
    static void showOutOfMemoryError(QWidget *owner);

private:
    class ImportWorker;

    void buildDisplay();
    void warn(const QString &title, const QString &message);
    void importEnded(const ImageStatus &status, bool tooBig);

    TemplateDesigner &m_designer;
    QString m_selectedFile;
    QWidget *m_content = nullptr;          // child: everything but the window
    QLabel *m_selectedFileLabel = nullptr; // child of the content
    QPointer<QDialog> m_pleaseWait;        // child window while an import runs
};

} // namespace orvella
