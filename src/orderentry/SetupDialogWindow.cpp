/*
 * Provides a modal window that leaves its decisions to the object that built it. Closing, focus
 * changes and field presses are passed on through callbacks, and the buttons made here report
 * their command strings to one action. Line edits are heard only after this window has been
 * installed as their event filter. The builder adds the contents, places the window and then shows
 * it through setShown.
 */
#include "orderentry/SetupDialogWindow.h"

#include "base/AppState.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "widgets/ResourcePack.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <utility>

namespace orvella {

// closing and fieldFocus are called without a check, so both must hold a function; calling an
// empty one throws std::bad_function_call. The press callback is optional and is set separately.
SetupDialogWindow::SetupDialogWindow(QWidget *mainWindow,
                                     const QString &title,
                                     Closing closing,
                                     FieldFocus fieldFocus)
    : QDialog(mainWindow ? mainWindow : AppState::getDialogParent())
    , mClosing(std::move(closing))
    , mFieldFocus(std::move(fieldFocus))
{
    setWindowTitle(title);
    setModal(true);
}

void SetupDialogWindow::reject()
{
    // QDialog::reject is not called, so the window stays open unless the callback hides it. That
    // lets the owner refuse to close.
    mClosing();
}

bool SetupDialogWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *field = qobject_cast<QLineEdit *>(watched)) {
        if (event->type() == QEvent::FocusIn)
            mFieldFocus(field, true, static_cast<QFocusEvent *>(event)->reason());
        else if (event->type() == QEvent::FocusOut)
            mFieldFocus(field, false, static_cast<QFocusEvent *>(event)->reason());
        else if (event->type() == QEvent::MouseButtonPress && mFieldPressed)
            mFieldPressed(field);
    }
    // The callbacks only observe: the event still goes to the base class and then to the field, so
    // editing works as usual.
    return QDialog::eventFilter(watched, event);
}

void SetupDialogWindow::addPlusMinusButtons(QWidget *parent,
                                            TableLayout *layout,
                                            const QString &plusCommand,
                                            const QString &plusCell,
                                            const QString &minusCommand,
                                            const QString &minusCell,
                                            const Action &action)
{
    const struct
    {
        const char *icon;
        QString command;
        QString cell;
    } iconButtons[] = {{"Plus.gif", plusCommand, plusCell}, {"Minus.gif", minusCommand, minusCell}};
    for (const auto &entry : iconButtons) {
        auto *button = new QToolButton(parent);
        // The click handler keeps its own copies of the command and the action, because
        // iconButtons and the caller's arguments are gone by the time a button is clicked.
        const QString command = entry.command;
        button->setObjectName(command);
        button->setIcon(ResourcePack::getImageIcon(QString::fromLatin1(entry.icon)));
        QObject::connect(button, &QToolButton::clicked, this, [action, command] { action(command); });
        layout->addWidget(button, entry.cell);
    }
}

QPushButton *SetupDialogWindow::newSaveAndCloseButton(QWidget *parent, const Action &action)
{
    // The doubled ampersand shows as a single one; alone it would mark a keyboard shortcut.
    auto *save = new QPushButton(QStringLiteral("Save && Close"), parent);
    save->setObjectName(QString::fromLatin1(CTagSaveAndClose));
    QObject::connect(save, &QPushButton::clicked, this, [action] {
        action(QString::fromLatin1(CTagSaveAndClose));
    });
    return save;
}

void SetupDialogWindow::placeOverOwner(int width, int height)
{
    // The size is set first because the centred position depends on it.
    resize(width, height);
    if (QWidget *owner = parentWidget())
        move(WidgetUtils::getLocationRelativeTo(this, owner));
}

void SetupDialogWindow::setShown(QDialog *window, bool visible)
{
    if (!window)
        return;
    if (visible)
        window->exec();
    else
        window->hide();
}

} // namespace orvella
