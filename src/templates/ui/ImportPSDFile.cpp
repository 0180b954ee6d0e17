/*
 * Imports one PSD, TIFF or JPEG file into the designer's canvas through a modal dialog. The dialog
 * opens only once a canvas exists; locate() then checks and stores the chosen file, and
 * runImport() locks the controls, shows a please-wait window and starts a worker. The worker reads
 * the file on its own thread, using values copied from the dialog beforehand, and hands its status
 * to importEnded(), which closes the dialog or unlocks it for another try. A file too big for
 * memory is reported by the worker itself, so importEnded() adds no message for it.
 */
#include "templates/ui/ImportPSDFile.h"

#include "base/BackgroundWorker.h"
#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/RememberedFolders.h"
#include "canvas/DesignerViews.h"
#include "canvas/TemplateDesigner.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "image/ImageUtils.h"
#include "templates/PhotoshopReader.h"
#include "templates/TiffReader.h"
#include "widgets/OvFileChooser.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvella {

namespace {

// Shared by locate() and runImport(), which both find out that a file is not there.
const QString kImportLocateAgainTitle = QStringLiteral("Locate again");
const QString kImportLocateAgain = QStringLiteral(
    "<html>We could not locate the file you specified, <p>please try locating the file again.");

// Turns a plain status into the image status that the worker keeps, with the same text. Its kind
// is input/output, so such a failure does not count as too big.
ImageStatus importPsdFailure(const IoStatus &status)
{
    return ImageFailure::inputOutput(status.errorMessage());
}

} // namespace

// Reads the located file into the designer's canvas on a thread of its own; the dialog hears the
// outcome on the GUI thread. The dialog may be gone by then; the designer outlives the task.
class ImportPSDFile::ImportWorker : public BackgroundWorker
{
public:
    // Runs on the GUI thread, in runImport(), and copies what construct() will need so that the
    // reading does not reach into the dialog. The dialog and windows are held by QPointer, which
    // turns null when they are destroyed. The designer is a plain pointer and has to stay alive.
    ImportWorker(ImportPSDFile *dialog, QDialog *pleaseWait)
        : m_dialog(dialog)
        , m_pleaseWait(pleaseWait)
        , m_owner(dialog->parentWidget())
        , m_designer(&dialog->m_designer)
        , m_file(dialog->m_selectedFile)
    {}

protected:
    QVariant construct() override
    {
        // Widgets may be touched only on the GUI thread, so the title change is posted there. The
        // window may have closed before it runs, hence the test inside.
        UiUtils::invokeLater([wait = m_pleaseWait] {
            if (wait)
                wait->setWindowTitle(QStringLiteral("Reading Image file"));
        });
        const QFileInfo info(m_file);
        // The folder is stored before the file is read, so the next chooser starts there even if
        // this import fails. If the preferences cannot be saved, the import stops with that error.
        RememberedFolders::setLastTemplateImageDir(info.absolutePath());
        const IoStatus saved = PreferencesFile::saveSystemPreferences();
        // Only the last three letters are compared, in upper case, so "Card.psd" goes to the
        // Photoshop reader. Whatever else MyFilter let through is read as a flat picture.
        if (!saved)
            m_status = importPsdFailure(saved);
        else if (info.absoluteFilePath().toUpper().endsWith(QStringLiteral("PSD")))
            m_status = PhotoshopReader(m_file, m_designer).process();
        else
            m_status = importPicture();
        if (!m_status.ok()) {
            // Both kinds mean the picture did not fit in memory and get the same advice. Other
            // failures are left to importEnded().
            const ImageFailure::Kind kind = m_status.failure().kind();
            m_tooBig = kind == ImageFailure::Kind::TooBig || kind == ImageFailure::Kind::OutOfMemory;
        }
        if (m_tooBig) {
            Console::errorLog(QStringLiteral(" OUT OF PHOV MEMORY ") + m_status.errorMessage());
            showOutOfMemoryError(m_owner);
        }
        // The result is empty because the outcome travels in m_status and m_tooBig, which
        // finished() passes on.
        return {};
    }

    void finished() override
    {
        if (m_dialog)
            m_dialog->importEnded(m_status, m_tooBig);
    }

private:
    // A TIFF or JPEG as one picture layer; the picture is released on return.
    ImageStatus importPicture()
    {
        ImageResult<QImage> picture = ImageUtils::getImage(m_file);
        if (!picture)
            return picture.status();
        TiffReader reader(m_designer, m_file, picture.value());
        // Each step runs only if the one before it succeeded: the scale is set from the picture,
        // the picture is then processed into a layer, and the string this returns is what
        // addFrameLayer needs.
        const IoStatus scaled = reader.setLayerScaleSize();
        if (!scaled)
            return importPsdFailure(scaled);
        const IoResult<QString> base = reader.processPSDImageLayer(picture.value());
        // The failure is rebuilt as an IoStatus because importPsdFailure takes a status and not a
        // result with a value.
        if (!base)
            return importPsdFailure(IoStatus::failure(base.errorMessage()));
        const IoStatus added = reader.addFrameLayer(base.value());
        if (!added)
            return importPsdFailure(added);
        return {};
    }

    QPointer<ImportPSDFile> m_dialog;
    QPointer<QDialog> m_pleaseWait;
    QPointer<QWidget> m_owner;
    TemplateDesigner *m_designer; // not owned
    QString m_file;
    ImageStatus m_status;
    bool m_tooBig = false;
};

// Judges by the name alone, without opening the file or checking that it exists; locate() does the
// latter.
bool ImportPSDFile::MyFilter::accept(const QString &file)
{
    if (file.isEmpty())
        return false;
    // Only the file's own name is searched, so a dot in a folder's name does not count. The part
    // from the last dot on is compared without regard to case: "card.v2.JPEG" gives ".JPEG" and
    // passes, "card" has no dot and fails.
    const QString name = QFileInfo(file).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    static const QStringList extensions{QStringLiteral(".psd"), QStringLiteral(".tif"), QStringLiteral(".tiff"),
                                        QStringLiteral(".jpg"), QStringLiteral(".jpeg")};
    return extensions.contains(name.mid(dot), Qt::CaseInsensitive);
}

void ImportPSDFile::open(TemplateDesigner &designer, QWidget *owner)
{
    if (!checkActiveCanvas(designer))
        return;
    // The dialog lives on the stack and is destroyed when exec() returns. A worker still reading
    // at that moment finds its QPointer null and reports to nobody.
    ImportPSDFile dialog(designer, owner);
    dialog.exec();
}

bool ImportPSDFile::checkActiveCanvas(TemplateDesigner &designer)
{
    // Makes an empty canvas when there is none, then looks again instead of assuming that this
    // worked.
    if (!designer.getDigitalCanvas())
        designer.createNewDigitalCanvas(QString(), QString());
    return designer.getDigitalCanvas() != nullptr;
}

ImportPSDFile::ImportPSDFile(TemplateDesigner &designer, QWidget *owner)
    : QDialog(owner)
    , m_designer(designer)
{
    buildDisplay();
}

void ImportPSDFile::buildDisplay()
{
    setWindowTitle(QStringLiteral("Import Template Files"));
    setModal(true);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(this);
    frame->addWidget(m_content);
    // Columns 0 and 5 are the 10-pixel margins. Row 6 takes the spare height and so pushes the
    // buttons in row 7 to the bottom.
    auto *layout = new TableLayout({10, 120, 10, 120, TableLayout::FILL, 10},
                                   {10, 40, 10, 50, 40, 28, TableLayout::FILL, 28, 10}, m_content);
    // The heading reaches into the right margin: in this program's font it is a few pixels wider
    // than the four columns.
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=5><b>Import Photoshop PSD & Background Files"), m_content),
                      QStringLiteral("1,1,5,1"));
    auto *about = new QLabel(QStringLiteral("<html>This will allow you to import PSD, TIFF, or JPEG files into your "
                                            "template. For PSD files, please rasterize your layers with effects to "
                                            "have them displayed correctly."),
                             m_content);
    about->setWordWrap(true);
    about->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    layout->addWidget(about, QStringLiteral("1,3,4,3"));
    layout->addWidget(new QLabel(QStringLiteral("<html>Locate image file: "), m_content), QStringLiteral("1,5"));
    auto *locateButton = new QPushButton(QStringLiteral("Locate..."), m_content);
    layout->addWidget(locateButton, QStringLiteral("3,5"));
    m_selectedFileLabel = new QLabel(QString(), m_content);
    m_selectedFileLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_selectedFileLabel, QStringLiteral("4,5"));

    auto *buttons = new QWidget(m_content);
    // The two 0.5 columns share the width left over by 120 + 20 + 100 = 240 pixels equally, which
    // centres the buttons.
    auto *buttonLayout = new TableLayout({0.5, 120, 20, 100, 0.5}, {TableLayout::FILL}, buttons);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), buttons);
    buttonLayout->addWidget(cancel, QStringLiteral("1,0"));
    auto *import = new QPushButton(QStringLiteral("Import"), buttons);
    buttonLayout->addWidget(import, QStringLiteral("3,0"));
    layout->addWidget(buttons, QStringLiteral("1,7,4,7"));
    // Push buttons in a QDialog are auto-default, so the one with the focus would take the Enter
    // key. With that off, Enter goes to "Import".
    for (QPushButton *button : {locateButton, cancel, import})
        button->setAutoDefault(false);
    import->setDefault(true);

    connect(locateButton, &QPushButton::clicked, this, &ImportPSDFile::locate);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(import, &QPushButton::clicked, this, &ImportPSDFile::runImport);

    setFixedSize(WIDTH, HEIGHT);
    if (parentWidget())
        move(UiUtils::getLocationRelativeTo(size(), parentWidget()->window()->frameGeometry()));
}

void ImportPSDFile::warn(const QString &title, const QString &message)
{
    UiUtils::showMessageLater(this, message, title, UserDialogs::WARNING_MESSAGE);
}

void ImportPSDFile::locate()
{
    // Loaded before the chooser is made, since the chooser starts in the remembered folder.
    PreferencesFile::loadPrefs();
    OvFileChooser chooser(RememberedFolders::getLastTemplateImageDir());
    chooser.setFileSelectionMode(OvFileChooser::FILES_ONLY);
    chooser.setDialogTitle(QStringLiteral("Locate Image File"));
    // Cancelling the chooser keeps the file chosen earlier.
    if (chooser.showDialog(this, QStringLiteral("Choose")) != OvFileChooser::APPROVE_OPTION)
        return;
    const QString file = chooser.getSelectedFile();
    QString problemTitle;
    QString problem;
    if (!MyFilter::accept(file)) {
        problemTitle = QStringLiteral("Image files only");
        problem = QStringLiteral("Please select psd, jpeg, jpg, tif, or tiff files only.");
    } else if (!QFileInfo::exists(file)) {
        problemTitle = kImportLocateAgainTitle;
        problem = kImportLocateAgain;
    }
    // problem stays null when both checks pass, so it also serves as the flag. The kind is checked
    // first, and only one message is shown.
    if (!problem.isNull()) {
        warn(problemTitle, problem);
        // A bad choice also drops an earlier good one. The path must become null, because
        // runImport() tests isNull() to tell that nothing is chosen.
        m_selectedFile = QString();
        m_selectedFileLabel->setText(QString());
        return;
    }
    m_selectedFile = file;
    m_selectedFileLabel->setText(QFileInfo(file).fileName());
}

void ImportPSDFile::runImport()
{
    if (m_selectedFile.isNull())
        return warn(QStringLiteral("Select File"), QStringLiteral("Please press the Locate... button to select a PSD file."));
    // Checked again because the file may have been moved or deleted since it was located.
    if (!QFileInfo::exists(m_selectedFile))
        return warn(kImportLocateAgainTitle, kImportLocateAgain);
    setCursor(Qt::WaitCursor);
    // The content, not the dialog: a disabled window would disable the windows it owns, the
    // please-wait window and the messages among them.
    WidgetUtils::enableEntireComponent(m_content, false);
    m_pleaseWait = WidgetUtils::buildPleaseWaitDialog(this);
    // The please-wait window is optional: without it the import runs all the same, and the worker
    // and importEnded() both test for null.
    if (m_pleaseWait) {
        m_pleaseWait->setWindowTitle(QStringLiteral("Opening PSD file"));
        m_pleaseWait->move(UiUtils::getLocationRelativeTo(m_pleaseWait->size(), frameGeometry()));
        m_pleaseWait->show();
        m_pleaseWait->setCursor(Qt::WaitCursor);
    }
    auto worker = std::make_shared<ImportWorker>(this, m_pleaseWait.data());
    worker->setPriority(5);
    worker->start();
}

// Runs on the GUI thread after the worker is done. It first undoes the wait state, which success
// and failure share, and then decides whether the dialog closes.
void ImportPSDFile::importEnded(const ImageStatus &status, bool tooBig)
{
    if (m_pleaseWait)
        m_pleaseWait->deleteLater();
    m_pleaseWait = nullptr;
    unsetCursor();
    if (status.ok()) {
        // The canvas has new layers by now, but there may be no container to repaint it in.
        if (DesignerViews *views = m_designer.getContainer())
            views->repaint(m_designer.getDigitalCanvas());
        accept();
        return;
    }
    // The user has already been told by showOutOfMemoryError, and trying the same file again would
    // not help, so the dialog just closes.
    if (tooBig) {
        accept();
        return;
    }
    Console::errorLog(QStringLiteral("Error Importing PSD: ") + status.errorMessage());
    UiUtils::showMessageLater(
        this,
        QStringLiteral("<html>There was an error importing your PSD file. Please make sure <p>the file you are "
                       "importing has a background layer. If you <p>continue to have problems, try to save the PSD "
                       "file as an earlier <p>version of a Photoshop file (e.g. V 6.0 or below).<p><p>If you continue "
                       "to have problems, please notify Orvella of the <p>following error:<p><p>")
            + status.errorMessage().toHtmlEscaped(),
        QStringLiteral("Error Importing PSD"),
        UserDialogs::ERROR_MESSAGE);
    // After any other failure the dialog stays open with its file still chosen, so the user can
    // try again or locate another.
    WidgetUtils::enableEntireComponent(m_content, true);
}

// Called from the worker's construct(), not from the dialog. The owner is the dialog's parent, so
// the message does not hang on a dialog that may already be gone; it can be null.
void ImportPSDFile::showOutOfMemoryError(QWidget *owner)
{
    UiUtils::showMessageAndWait(owner,
                                QStringLiteral("<html>This PSD file is too big for the amount of memory allocated <p>to ")
                                    + DataHome::getApplicationName()
                                    + QStringLiteral(" (this program). If you wish to allocate <p>more memory to "
                                                     "Photaria please see Preferences on the <p>under Setup on the "
                                                     "main menu, and then select System <p>Options."),
                                QStringLiteral("File Too Big!"),
                                UserDialogs::ERROR_MESSAGE);
}

} // namespace orvella
