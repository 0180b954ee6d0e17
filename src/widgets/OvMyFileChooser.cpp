/*
 * Runs Qt's file dialog as a reusable modal chooser and turns its outcome into an option code and
 * a list of files. The setters only store state or refresh the file mode; the three show methods
 * settle the approve text and meet in showAs. That method applies mode and labels, lets
 * createDialog attach and place the window, runs it, then detaches it and collects the files. The
 * accept override steps in where a folder may be chosen as well as a file.
 */
#include "widgets/OvMyFileChooser.h"

#include "framework/GuiThreadCheck.h"
#include "framework/WidgetUtils.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>

#include <algorithm>

namespace orvella {

OvFileChooser::MyFileChooser::MyFileChooser(OvFileChooser *chooser, const QString &folder)
    : QFileDialog(nullptr)
    , m_chooser(chooser)
{
    GuiThreadCheck::assertGuiThread("OvFileChooser::MyFileChooser");
    // setAcceptory and showAs look for the grid layout and the button box of Qt's own dialog,
    // which a native dialog would not provide.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setModal(true);
    if (!folder.isEmpty())
        setDirectory(folder);
    applyFileMode();
}

void OvFileChooser::MyFileChooser::setFileSelectionMode(int mode)
{
    m_selectionMode = mode;
    applyFileMode();
}

void OvFileChooser::MyFileChooser::setMultiSelectionEnabled()
{
    m_multiSelection = true;
    applyFileMode();
}

// Depends on selection mode, multiple selection and accept mode, so it has to run again whenever
// one of them changes. Folders only takes precedence over saving. A save dialog ignores multiple
// selection and accepts a name that does not exist yet. Files and folders together use the file
// modes, with accept handling the folders.
void OvFileChooser::MyFileChooser::applyFileMode()
{
    if (m_selectionMode == OvFileChooser::DIRECTORIES_ONLY) {
        setFileMode(QFileDialog::Directory);
        return;
    }
    if (acceptMode() == QFileDialog::AcceptSave)
        setFileMode(QFileDialog::AnyFile);
    else
        setFileMode(m_multiSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
}

void OvFileChooser::MyFileChooser::setAccessory(QWidget *accessory)
{
    GuiThreadCheck::assertGuiThread("OvFileChooser::MyFileChooser::setAccessory");
    // Deleting the widget also takes it out of the dialog's layout; deleting null does nothing.
    delete m_accessory;
    m_accessory = accessory;
    if (!accessory)
        return;
    // Qt's own dialog lays itself out on a grid: a column of its own to the right holds the accessory.
    auto *grid = qobject_cast<QGridLayout *>(layout());
    // Columns count from 0, so columnCount is the first free one: in a grid of 3 columns and 4
    // rows the accessory goes into column 3 and spans all 4 rows.
    if (grid)
        grid->addWidget(accessory, 0, grid->columnCount(), grid->rowCount(), 1);
    else
        accessory->setParent(this);
}

int OvFileChooser::MyFileChooser::showOpenDialog(QWidget *parent)
{
    // Null, not just empty, is what makes showAs use the standard label, so a text left by an
    // earlier showDialog is dropped.
    m_approveText = QString();
    return showAs(parent, QFileDialog::AcceptOpen, tr("Open"));
}

int OvFileChooser::MyFileChooser::showSaveDialog(QWidget *parent)
{
    m_approveText = QString();
    return showAs(parent, QFileDialog::AcceptSave, tr("Save"));
}

int OvFileChooser::MyFileChooser::showDialog(QWidget *parent, const QString &approveText)
{
    m_approveText = approveText;
    return showAs(parent, QFileDialog::AcceptOpen, approveText);
}

int OvFileChooser::MyFileChooser::showAs(QWidget *parent,
                                         QFileDialog::AcceptMode mode,
                                         const QString &defaultTitle)
{
    GuiThreadCheck::assertGuiThread("OvFileChooser::MyFileChooser::show");
    // The accept mode must come first, because applyFileMode reads it.
    setAcceptMode(mode);
    applyFileMode();
    if (m_approveText.isNull()) {
        setLabelText(QFileDialog::Accept, mode == QFileDialog::AcceptSave ? tr("&Save") : tr("&Open"));
    } else {
        setLabelText(QFileDialog::Accept, m_approveText);
    }
    if (auto *buttons = findChild<QDialogButtonBox *>()) {
        const auto accepting = buttons->buttons();
        for (QAbstractButton *button : accepting) {
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                button->setToolTip(m_approveToolTip);
        }
    }
    createDialog(parent, defaultTitle);
    // Cleared before the dialog runs, so a cancelled show does not leave the files of the previous
    // one.
    m_chosen.clear();
    const int result = exec();
    // Detached at once, since a parent window would delete the dialog along with itself. The flags
    // are passed on because setParent without them would reset the window type.
    setParent(nullptr, windowFlags());
    if (result != QDialog::Accepted)
        return OvFileChooser::CANCEL_OPTION;
    m_chosen = selectedFiles();
    // An approved dialog whose entries are all empty counts as cancelled.
    m_chosen.removeAll(QString());
    return m_chosen.isEmpty() ? OvFileChooser::CANCEL_OPTION : OvFileChooser::APPROVE_OPTION;
}

// Creates no new object: it prepares this one as a window over the parent's top-level window.
// Without a parent, the position is left to the system.
void OvFileChooser::MyFileChooser::createDialog(QWidget *parent, const QString &defaultTitle)
{
    QWidget *owner = parent ? parent->window() : nullptr;
    setParent(owner, windowFlags() | Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(m_dialogTitle.isNull() ? defaultTitle : m_dialogTitle);
    m_shown = true;
    adjustSize();
    if (parent)
        move(WidgetUtils::getLocationRelativeTo(this, parent));
    if (m_dialogSize) {
        // Resizing keeps the top left corner, so the centring done for the packed size no longer
        // fits and is repeated.
        resize(*m_dialogSize);
        if (parent)
            move(WidgetUtils::getLocationRelativeTo(this, parent));
    }
}

void OvFileChooser::MyFileChooser::accept()
{
    // Qt's dialog has no mode that takes either a file or a folder: with both allowed, an existing
    // folder is chosen rather than entered.
    if (m_selectionMode == OvFileChooser::FILES_AND_DIRECTORIES && acceptMode() == QFileDialog::AcceptOpen) {
        const QStringList files = selectedFiles();
        // all_of is true for an empty list, hence the separate test. If just one name does not
        // exist, the whole selection goes to Qt's usual handling.
        const bool allExist
            = !files.isEmpty() && std::all_of(files.begin(), files.end(), [](const QString &f) {
                  return QFileInfo::exists(f);
              });
        if (allExist) {
            // Calls QDialog directly, because QFileDialog::accept would enter the folder instead
            // of closing. It also means that QFileDialog's own selection signals are not emitted
            // on this path.
            QDialog::accept();
            return;
        }
    }
    QFileDialog::accept();
}

} // namespace orvella
