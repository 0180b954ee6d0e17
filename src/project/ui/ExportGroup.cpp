/*
 * Runs the export dialog from its opening to its own deletion. The constructor builds and shows a
 * non-modal dialog whose check boxes write straight into an options object shared with the worker.
 * exportTo asks for a folder, takes the chosen group's image ids, opens a progress dialog and
 * starts an ExportGroupWorker, which reports back through exportEnded. Both the dialog's closing
 * and the export's end lead to deleteWhenIdle, so whichever comes last frees the controller.
 */
#include "project/ui/ExportGroup.h"

#include "base/FileUtils.h"
#include "base/UiUtils.h"
#include "framework/ProgressBarDialog.h"
#include "framework/WidgetUtils.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "project/ui/ExportGroupWorker.h"
#include "project/ui/ProjectGroupWidgets.h"
#include "widgets/OvComboBox.h"
#include "widgets/OvFileChooser.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvella {

ExportGroup::ExportGroup(QWidget *mainWindow, ImageGroup *group, ImageProject *project)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
    , m_project(project)
    , m_options(std::make_shared<ExportGroupOptions>())
{
    buildDisplay(group);
}

ExportGroup::~ExportGroup()
{
    // The progress dialog was created over m_dialog, so it is destroyed before it.
    m_progress.reset();
    delete m_dialog;
}

void ExportGroup::buildDisplay(ImageGroup *group)
{
    m_dialog = new QDialog(m_mainWindow);
    m_dialog->setWindowTitle(QStringLiteral("Export Image Group"));
    auto *layout = new QVBoxLayout(m_dialog);
    auto *note = new QLabel(QStringLiteral("<html>Please select an Image Group below to export. Press the Export "
                                           "To... button to locate the folder you wish to export images into."),
                            m_dialog);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(new QLabel(QStringLiteral("Image Group:"), m_dialog));
    m_groupCombo = ProjectGroupWidgets::createGroupCombo(*m_project, group, m_dialog);
    groupRow->addWidget(m_groupCombo, 1);
    layout->addLayout(groupRow);

    m_renameBox = new QCheckBox(QStringLiteral("Rename images to retain sequence."), m_dialog);
    m_cropBox = new QCheckBox(QStringLiteral("Crop images using 1st Crop Mask in list."), m_dialog);
    m_highResBox = new QCheckBox(QStringLiteral("Export high-res (excludes composite images)."), m_dialog);
    // Each box is paired with the atomic flag it sets. Because the worker reads these flags while
    // it runs, a tick made during an export takes effect from a later image on.
    const std::pair<QCheckBox *, std::atomic<bool> *> boxes[] = {
        {m_renameBox, &m_options->rename}, {m_cropBox, &m_options->crop}, {m_highResBox, &m_options->highRes}};
    for (const auto &[box, flag] : boxes) {
        layout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [flag = flag](bool ticked) { flag->store(ticked); });
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const std::pair<QString, QString> commands[] = {{QStringLiteral("Export To..."), QStringLiteral("exportto")},
                                                    {QStringLiteral("Close"), QStringLiteral("close")}};
    for (const auto &[text, command] : commands) {
        auto *button = new QPushButton(text, m_dialog);
        // Without auto-default, Enter does not press whichever button has the focus last; it goes
        // to the default button, "exportto".
        button->setAutoDefault(false);
        button->setDefault(command == QLatin1String("exportto"));
        connect(button, &QPushButton::clicked, this, [this, command = command] { actionPerformed(command); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    // The close box and Escape reject the dialog.
    connect(m_dialog, &QDialog::rejected, this, &ExportGroup::windowClosed);
    m_dialog->adjustSize();
    m_dialog->move(WidgetUtils::getLocationRelativeTo(m_dialog, m_mainWindow));
    m_dialog->show();
}

void ExportGroup::actionPerformed(const QString &command)
{
    if (command == QLatin1String("exportto")) {
        exportTo();
    } else if (command == QLatin1String("close")) {
        // Hiding emits no rejected signal, so windowClosed does not run and the open flag stays
        // set. A running export therefore goes on to its end after this button, while the close
        // box or Escape stops it.
        m_dialog->hide();
        deleteWhenIdle();
    }
}

void ExportGroup::exportTo()
{
    // One export at a time: its progress dialog belongs to this controller.
    if (m_running)
        return;
    // The chooser starts on the desktop when that is a folder, otherwise in the user's home.
    const QString desktop = FileUtils::getDesktop();
    OvFileChooser chooser(QFileInfo(desktop).isDir() ? desktop : FileUtils::getUserHomeDir());
    chooser.setDialogTitle(QStringLiteral("Select Folder"));
    chooser.setFileSelectionMode(OvFileChooser::DIRECTORIES_ONLY);
    if (chooser.showDialog(m_dialog, QStringLiteral("Save")) != OvFileChooser::APPROVE_OPTION)
        return;
    const QString folder = FileUtils::makeDirExist(chooser.getSelectedFile());
    if (folder.isNull() || !QFileInfo(folder).isDir()) {
        UiUtils::showMessageLater(m_dialog,
                                  QStringLiteral("<html>The folder you specifed does not exist. <p>Please select a "
                                                 "different folder."),
                                  QStringLiteral("Folder Doesn't Exist"), UserDialogs::WARNING_MESSAGE);
        return;
    }
    // The ids are copied here, so images added to or removed from the group later do not alter a
    // running export. With no group selected the list is empty and the worker has nothing to copy.
    ImageGroup *group = ProjectGroupWidgets::selectedGroup(*m_groupCombo);
    const QStringList ids = group ? group->getImageList() : QStringList();
    m_progress = std::make_unique<ProgressBarDialog>(m_dialog, int(ids.size()), m_dialog->frameGeometry());
    m_progress->setStringPainted(true);
    m_progress->setVisible(true);
    m_progress->setString(QStringLiteral("Exporting ") + QString::number(ids.size()) + QStringLiteral(" images..."));
    m_running = true;
    // This must be set before the worker starts, because exportAll leaves its loop as soon as it
    // finds the flag false.
    m_options->open.store(true);
    // The callback may run after this controller has been destroyed, for instance along with the
    // main window. The QPointer is null by then and the call is skipped.
    const QPointer<ExportGroup> controller(this);
    std::make_shared<ExportGroupWorker>(m_project, ids, folder, m_options, m_dialog, m_progress.get(), [controller] {
        if (controller)
            controller->exportEnded();
    })->start();
}

void ExportGroup::windowClosed()
{
    m_options->open.store(false);
    deleteWhenIdle();
}

void ExportGroup::exportEnded()
{
    // The flag is cleared first, since deleteWhenIdle would otherwise still see an export running
    // and keep the controller.
    m_running = false;
    m_progress.reset();
    deleteWhenIdle();
}

// Called after every event that may leave the controller without work, and does nothing while the
// dialog shows or an export runs. Deletion is deferred because the callers may be inside a signal
// of the dialog or its buttons, which the destructor deletes.
void ExportGroup::deleteWhenIdle()
{
    if (!m_running && !m_dialog->isVisible())
        deleteLater();
}

} // namespace orvella
