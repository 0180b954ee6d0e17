/*
 * Builds a palette of three text buttons that takes no focus, and shows it from its own
 * constructor. Button signals become command strings for actionPerformed, which calls the main
 * window and passes on the state of the toggles. Closing, also through done, reaches closeEvent,
 * where ImageMainTools is told to forget the palette before Qt deletes it.
 */
#include "shell/ImageMainToolbar.h"

#include "base/settings/SystemPlatform.h"
#include "framework/ClearPlacement.h"
#include "framework/ClearPlacementKeeper.h"
#include "framework/PlatformCalls.h"
#include "framework/TableLayout.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainMenus.h"
#include "shell/ImageMainTools.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QToolBar>
#include <QToolButton>

namespace orvella {

namespace {

QToolButton *imageMainToolbarButton(QToolBar *bar, const QString &text, bool checkable)
{
    auto *button = new QToolButton(bar);
    button->setText(text);
    button->setCheckable(checkable);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    PlatformCalls::setFocusable(button, false);
    bar->addWidget(button);
    return button;
}

} // namespace

ImageMainToolbar::ImageMainToolbar(ImageMain *mainWindow)
    : QDialog(mainWindow)
    , m_mainWindow(mainWindow)
{
    setWindowTitle(SystemPlatform::isMac() ? QStringLiteral("  Tools") : QStringLiteral("Quick Tools"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Set before show(), because changing a window flag hides a widget that is already visible.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);

    auto *layout = new TableLayout({10, TableLayout::PREFERRED, 10}, {10, TableLayout::PREFERRED, 10}, this);
    auto *bar = new QToolBar(this);
    bar->setMovable(false);
    bar->setFloatable(false);
    PlatformCalls::setFocusable(bar, false);
    m_albumToggle = imageMainToolbarButton(bar, QStringLiteral("Album Builder"), true);
    m_filingToggle = imageMainToolbarButton(bar, QStringLiteral("Filing / Grouping"), true);
    m_designerButton = imageMainToolbarButton(bar, QStringLiteral("Composite Designer"), false);
    layout->addWidget(bar, QStringLiteral("1,1"));

    // The toggles take over the menu's state before their signals are connected. With the album
    // column already shown, the button starts ticked without calling showBuildAlbum.
    if (const QAction *item = mainWindow->menus().viewItems().albumBuilder)
        m_albumToggle->setChecked(item->isChecked());
    if (const QAction *item = mainWindow->menus().viewItems().filing)
        m_filingToggle->setChecked(item->isChecked());

    // toggled also fires when code changes the state with setChecked, unlike clicked, so such a
    // change runs the command too. Setting the state it already has emits nothing.
    connect(m_albumToggle, &QAbstractButton::toggled, this, [this] {
        actionPerformed(QStringLiteral("buildalbum"));
    });
    connect(m_filingToggle, &QAbstractButton::toggled, this, [this] {
        actionPerformed(QStringLiteral("filinggrouping"));
    });
    connect(m_designerButton, &QAbstractButton::clicked, this, [this] {
        actionPerformed(QStringLiteral("templatedesigner"));
    });

    // A palette, not a window of its own: its buttons in a smaller type and no room beyond
    // them, so it fits beside the main window's top-right corner.
    QFont small = bar->font();
    // A 10 point font becomes 8.5 points.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    bar->setFont(small);
    // Measured after the font change, otherwise the fixed size would keep room for the larger
    // text.
    setFixedSize(layout->sizeHint());
    const QRect main = mainWindow->frameGeometry();
    // The left edge lies 320 pixels in from the window's right edge, whatever the palette's width:
    // a window at x 100 and 1400 wide gives 1180.
    move(main.x() + main.width() - 320, main.y() + (SystemPlatform::isMac() ? 30 : 20));
    // The tab row and the module's own buttons stay in view, also once a project opens and its
    // toolbar widens.
    ClearPlacement::moveClear(this, mainWindow);
    ClearPlacementKeeper::keep(this, mainWindow);
    show();
    raise();
}

ImageMainToolbar::~ImageMainToolbar() = default;

void ImageMainToolbar::actionPerformed(const QString &command)
{
    // The isChecked calls read the new state, as toggled is emitted after the change. An unknown
    // command does nothing.
    if (command == QLatin1String("buildalbum"))
        m_mainWindow->showBuildAlbum(m_albumToggle->isChecked());
    else if (command == QLatin1String("filinggrouping"))
        m_mainWindow->showFilingColumn(m_filingToggle->isChecked());
    else if (command == QLatin1String("templatedesigner"))
        m_mainWindow->showTemplateDesigner();
}

void ImageMainToolbar::done(int result)
{
    // QDialog::done hides the dialog without sending a close event. The close() that follows sends
    // it, so the View menu's tick is removed as well.
    QDialog::done(result);
    close();
}

void ImageMainToolbar::closeEvent(QCloseEvent *event)
{
    // The base class is not called: QDialog::closeEvent would reject a visible dialog, which leads
    // back through done to close.
    event->accept();
    m_mainWindow->tools().quickToolsClosed(this);
}

} // namespace orvella
