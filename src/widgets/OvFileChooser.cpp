/*
 * Offers one file-choosing interface over two dialogs: a QFileDialog on Mac OS and a MyFileChooser
 * elsewhere. The constructor creates one of them, and the methods branch on which pointer is set;
 * some settings, such as the filter and the preview, reach only MyFileChooser. On the native side
 * the show calls set the title and accept mode, then show() runs the dialog and turns its outcome
 * into APPROVE_OPTION or CANCEL_OPTION. The chosen paths are read after that.
 */
#include "widgets/OvFileChooser.h"

#include "base/AppState.h"
#include "base/ExampleFileFilter.h"
#include "base/settings/SystemPlatform.h"
#include "framework/GuiThreadCheck.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "widgets/OvImagePreview.h"
#include "widgets/OvMyFileChooser.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace orvella {

namespace {

// Shows only what the program's file-type filter accepts.
class FileFilterModel : public QSortFilterProxyModel
{
public:
    FileFilterModel(const ExampleFileFilter &filter, QObject *parent)
        : QSortFilterProxyModel(parent)
        , m_filter(filter)
    {}

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        // Any other source model has no file paths to test, so all its rows stay visible.
        if (!files)
            return true;
        // Folders are rows as well, so accept decides about them too.
        return m_filter.accept(files->filePath(files->index(sourceRow, 0, sourceParent)));
    }

private:
    ExampleFileFilter m_filter;
};

} // namespace

OvFileChooser::OvFileChooser()
    : OvFileChooser(QString())
{}

OvFileChooser::OvFileChooser(const QString &start)
{
    GuiThreadCheck::assertGuiThread("OvFileChooser");
    const QFileInfo info(start);
    // A start that names an existing file is split: for /a/b.txt the folder is /a, and the native
    // dialog also preselects b.txt. A path that does not exist is passed on as a folder, as it
    // stands.
    const bool startIsFile = !start.isEmpty() && info.exists() && !info.isDir();
    const QString folder = startIsFile ? info.absolutePath() : start;
    if (SystemPlatform::isMac()) {
        m_nativeDialog = new QFileDialog(AppState::getDialogParent());
        m_nativeDialog->setModal(true);
        if (!folder.isEmpty())
            m_nativeDialog->setDirectory(folder);
        if (startIsFile)
            m_nativeDialog->selectFile(info.fileName());
    } else {
        m_chooser = new MyFileChooser(this, folder);
    }
}

OvFileChooser::~OvFileChooser()
{
    delete m_nativeDialog.data();
    delete m_chooser.data();
}

OvFileChooser::MyFileChooser *OvFileChooser::chooser() const
{
    // The cast is valid because the constructor stores a MyFileChooser in m_chooser; null stays
    // null through it.
    return static_cast<MyFileChooser *>(m_chooser.data());
}

QFileDialog *OvFileChooser::getDialog() const
{
    if (m_nativeDialog)
        return m_nativeDialog;
    return m_chooser ? chooser()->getDialog() : nullptr;
}

QString OvFileChooser::getSelectedFile() const
{
    const QStringList files = getSelectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QStringList OvFileChooser::getSelectedFiles() const
{
    if (m_nativeDialog) {
        // The native side answers with at most one path, in line with the single-choice modes that
        // show() sets.
        const QStringList files = m_nativeDialog->selectedFiles();
        return files.isEmpty() ? QStringList() : QStringList{files.first()};
    }
    return m_chooser ? chooser()->chosenFiles() : QStringList();
}

void OvFileChooser::setApproveButtonText(const QString &text)
{
    if (m_chooser)
        chooser()->setApproveButtonText(text);
}

void OvFileChooser::setApproveButtonToolTipText(const QString &text)
{
    if (m_chooser)
        chooser()->setApproveButtonToolTipText(text);
}

void OvFileChooser::setDialogTitle(const QString &title)
{
    if (m_nativeDialog)
        m_nativeDialog->setWindowTitle(title);
    else if (m_chooser)
        chooser()->setDialogTitle(title);
}

void OvFileChooser::setFileFilter(const ExampleFileFilter &filter)
{
    if (m_chooser)
        chooser()->setProxyModel(new FileFilterModel(filter, m_chooser.data()));
}

void OvFileChooser::setFileSelectionMode(int mode)
{
    // The native dialog is not told yet: show() translates the stored mode, so this call must come
    // before it. MyFileChooser gets the mode at once.
    if (m_nativeDialog)
        m_selectionMode = mode;
    else if (m_chooser)
        chooser()->setFileSelectionMode(mode);
}

void OvFileChooser::setFileChooserDimension(std::optional<QSize> size)
{
    if (m_chooser)
        chooser()->setDialogSize(size);
}

void OvFileChooser::setMultiSelectionEnabled(bool)
{
    if (m_chooser)
        chooser()->setMultiSelectionEnabled();
}

void OvFileChooser::showImagePreview(bool show)
{
    GuiThreadCheck::assertGuiThread("OvFileChooser::showImagePreview");
    if (!m_chooser)
        return;
    if (!show) {
        chooser()->setAccessory(nullptr);
        return;
    }
    auto *panel = new QWidget;
    // One column and four rows: a gap of 10, the check box in row 1, a gap of 5, and the preview
    // in row 3, which gives the cells "0,1" and "0,3" below.
    auto *layout = new TableLayout(
        {TableLayout::PREFERRED}, {10, TableLayout::PREFERRED, 5, TableLayout::PREFERRED}, panel);
    m_previewCheckBox = new QCheckBox(QStringLiteral("Show Preview"), panel);
    m_previewCheckBox->setChecked(true);
    layout->addWidget(m_previewCheckBox, "0,1");
    layout->addWidget(new ImagePreview(chooser(), m_previewCheckBox, panel), "0,3");
    chooser()->setAccessory(panel);
}

int OvFileChooser::showOpenDialog(QWidget *parent)
{
    if (m_nativeDialog) {
        m_nativeDialog->setWindowTitle(QStringLiteral("Open"));
        // Has to be set before show(), which reads the accept mode to choose the file mode.
        m_nativeDialog->setAcceptMode(QFileDialog::AcceptOpen);
        if (parent)
            m_nativeDialog->move(WidgetUtils::getLocationRelativeTo(m_nativeDialog, parent));
        return show();
    }
    return chooser()->showOpenDialog(parent);
}

int OvFileChooser::showSaveDialog(QWidget *parent)
{
    if (m_nativeDialog) {
        m_nativeDialog->setWindowTitle(QStringLiteral("Save"));
        m_nativeDialog->setAcceptMode(QFileDialog::AcceptSave);
        if (parent)
            m_nativeDialog->move(WidgetUtils::getLocationRelativeTo(m_nativeDialog, parent));
        return show();
    }
    return chooser()->showSaveDialog(parent);
}

int OvFileChooser::showDialog(QWidget *parent, const QString &approveButtonText)
{
    if (m_nativeDialog) {
        // The native dialog shows the approve text as its window title, and the choice runs as an
        // open.
        m_nativeDialog->setWindowTitle(approveButtonText);
        m_nativeDialog->setAcceptMode(QFileDialog::AcceptOpen);
        return show();
    }
    return chooser()->showDialog(parent, approveButtonText);
}

int OvFileChooser::show()
{
    GuiThreadCheck::assertGuiThread("OvFileChooser::show");
    // MyFileChooser is run through its own show calls, so coming here without a native dialog
    // counts as a cancel.
    if (!m_nativeDialog)
        return CANCEL_OPTION;
    // The folder switch is the dialog's own file mode, so nothing process-wide needs putting back.
    const bool folders = m_selectionMode == DIRECTORIES_ONLY;
    // Folder choice is tested first, so it wins over a save. For files, a save takes AnyFile to
    // permit a new name, and an open takes ExistingFile.
    if (folders)
        m_nativeDialog->setFileMode(QFileDialog::Directory);
    else if (m_nativeDialog->acceptMode() == QFileDialog::AcceptSave)
        m_nativeDialog->setFileMode(QFileDialog::AnyFile);
    else
        m_nativeDialog->setFileMode(QFileDialog::ExistingFile);
    // Blocks in a nested event loop until the dialog closes, so the selection is read only
    // afterwards.
    const int result = m_nativeDialog->exec();
    const QStringList chosen = m_nativeDialog->selectedFiles();
    // An accepted dialog with no path, or an empty first one, still counts as a cancel, so callers
    // that get APPROVE_OPTION have a path to read.
    return result == QDialog::Accepted && !chosen.isEmpty() && !chosen.first().isEmpty() ? APPROVE_OPTION
                                                                                         : CANCEL_OPTION;
}

} // namespace orvella
