/*
 * Lays out a small window of labels with one button, each in its own row of a table layout;
 * showAbout creates, places and shows it, and the button closes it through actionPerformed, which
 * also frees it.
 */
#include "shell/AboutDialog.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "base/settings/DataHome.h"
#include "framework/TableLayout.h"

#include <QLabel>
#include <QPushButton>

namespace orvella {

AboutDialog::AboutDialog(QWidget *mainWindow)
    : QDialog(mainWindow)
{
    setWindowTitle(QStringLiteral("About"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new TableLayout(
        {10, TableLayout::FILL, 10}, {10, 30, 10, 25, 10, 25, 20, 10, 25, TableLayout::FILL, 28, 10}, this);
    layout->addWidget(
        new QLabel(QStringLiteral("<html><b><font size=5>") + QLatin1String(AppState::PROGRAM_NAME)),
        QStringLiteral("1,1"));
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=4><span align=center>By Orvella")),
                      QStringLiteral("1,3"));
    layout->addWidget(new QLabel(QStringLiteral("Copyright \u00a9 2026 Orvella. All rights reserved.")),
                      QStringLiteral("1,5"));
    layout->addWidget(new QLabel(QStringLiteral("Photaria is a trademark of Orvella.")),
                      QStringLiteral("1,6"));
    layout->addWidget(
        new QLabel(QStringLiteral("Version: ") + QLatin1String(DataHome::ORVELLA_BUILD)),
        QStringLiteral("1,8"));

    auto *buttons = new QWidget(this);
    auto *buttonLayout = new TableLayout({0.5, TableLayout::PREFERRED, 0.5}, {TableLayout::FILL}, buttons);
    auto *ok = new QPushButton(QStringLiteral("OK"), buttons);
    buttonLayout->addWidget(ok, QStringLiteral("1,0"));
    layout->addWidget(buttons, QStringLiteral("1,10"));
    connect(ok, &QPushButton::clicked, this, [this] { actionPerformed(QStringLiteral("ok")); });

    // Measured after the labels are added, since the width follows the widest of them. The fixed
    // rows add up to 203 pixels, so a height of 235 leaves 32 for the stretching row above the
    // button.
    setFixedSize(layout->sizeHint().width() + 100, 235);
}

AboutDialog::~AboutDialog() = default;

// The dialog is deleted once closed, so a caller must not use the returned pointer after that.
AboutDialog *AboutDialog::showAbout(QWidget *mainWindow)
{
    auto *dialog = new AboutDialog(mainWindow);
    // Without a main window the placing is left to the window system.
    if (mainWindow)
        dialog->move(UiUtils::getLocationRelativeTo(dialog->size(), mainWindow->frameGeometry()));
    dialog->show();
    return dialog;
}

// The command is ignored: whatever is passed closes the dialog.
void AboutDialog::actionPerformed(const QString &)
{
    close();
}

} // namespace orvella
