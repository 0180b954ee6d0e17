/*
 * Offers a page of three buttons that turn the group viewed on the light table into contact sheet
 * jobs. The constructor either leaves the page inside its owner or wraps it in a modal dialog. The
 * preview shows a job made once with the page, while printing makes a new job from the group
 * viewed at the click.
 */
#include "lighttable/PrintLightTable.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "framework/DialogDefaults.h"
#include "framework/PrintPreview.h"
#include "framework/WidgetUtils.h"
#include "lighttable/LightTablePanel.h"
#include "lighttable/PrintThumbnails.h"
#include "project/group/ImageGroup.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvella {

namespace {

void printLightTableRefuseEmpty()
{
    UiUtils::showMessageLater(nullptr, QStringLiteral("There are no images to print!"), QStringLiteral("No Images"),
                              UserDialogs::WARNING_MESSAGE);
}

} // namespace

PrintLightTable::PrintLightTable(LightTablePanel *panel, QWidget *owner)
    : QWidget(owner)
    , m_panel(panel)
    , m_owner(owner)
{
    ImageGroup *group = viewedGroup();
    if (!group || group->getImageList().isEmpty()) {
        printLightTableRefuseEmpty();
        // Without an owner no parent would ever delete this widget, so it removes itself once
        // control is back in the event loop. With an owner it stays as an empty page, without
        // buttons or job.
        if (!owner)
            deleteLater();
        return;
    }
    // The list is taken now, so later changes to the group don't reach the preview. The last
    // argument turns progress reporting off.
    m_job = std::make_shared<PrintThumbnails>(AppState::getProject(), group->getImageList(), false);
    buildDisplay();
    if (owner) {
        PrintPreview::centreOverMainWindow(*owner);
        setMinimumSize(230, 225);
        return;
    }
    m_dialog = new QDialog(AppState::getDialogParent());
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->setWindowTitle(QStringLiteral("Print Reference Images"));
    m_dialog->setModal(true);
    auto *layout = new QVBoxLayout(m_dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the page to the layout makes it a child of the dialog, so the dialog's deletion on
    // close takes the page with it.
    layout->addWidget(this);
    m_dialog->resize(350, 225);
    if (QWidget *main = AppState::getDialogParent())
        m_dialog->move(WidgetUtils::getLocationRelativeTo(m_dialog, main));
    m_dialog->show();
}

PrintLightTable::~PrintLightTable() = default;

ImageGroup *PrintLightTable::viewedGroup() const
{
    return m_panel ? m_panel->getSelectedGroup() : nullptr;
}

void PrintLightTable::buildDisplay()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=4><b>Print Thumbnails"), this));
    auto *note = new QLabel(QStringLiteral("<html>Please Note: The thumbnails that will be printed are low quality "
                                           "images that are meant for reference only. Please use your lab for "
                                           "printing your proofs."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note, 1);
    auto *buttons = new QHBoxLayout;
    const std::pair<QString, QString> commands[] = {{QStringLiteral("Print Preview"), QStringLiteral("printpreview")},
                                                    {QStringLiteral("Print"), QStringLiteral("print")},
                                                    {QStringLiteral("Close"), QStringLiteral("close")}};
    for (const auto &[text, command] : commands) {
        auto *button = new QPushButton(text, this);
        // Push buttons in a dialog are auto-default unless told otherwise, and Return could then
        // trigger whichever has the focus.
        button->setAutoDefault(false);
        // The command is copied into the lambda because the array it comes from ends with this
        // method.
        connect(button, &QPushButton::clicked, this, [this, command = command] { actionPerformed(command); });
        // Return prints, the page's purpose; the preview is a look before it.
        if (command == QLatin1String("print"))
            DialogDefaults::setMainAction(button);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
}

void PrintLightTable::actionPerformed(const QString &command)
{
    if (command == QLatin1String("printpreview")) {
        setCursor(Qt::WaitCursor);
        PrintPreview::showPreview(m_owner ? m_owner.data() : m_dialog, m_job);
        unsetCursor();
    } else if (command == QLatin1String("print")) {
        // The group is looked up again because the selection may have changed, or been emptied,
        // since the page was built.
        ImageGroup *group = viewedGroup();
        if (!group || group->getImageList().isEmpty()) {
            printLightTableRefuseEmpty();
            return;
        }
        std::make_shared<PrintThumbnails>(AppState::getProject(), group->getImageList())->start();
    } else if (command == QLatin1String("close")) {
        // Embedded, the enclosing window is the Tool Box, so this closes the whole box and not
        // just the tab.
        window()->close();
    }
}

} // namespace orvella
