/*
 * Wraps a ready-made tab widget in a dialog with OK, Cancel and Reset. The constructor only lays
 * the widgets out; createDialog then sets the listeners, connects the buttons and places the
 * dialog. OK and Cancel both end in fire, which tells one listener and hides the dialog, so it can
 * be shown again. Each showing records the selected colour anew as the one that Reset goes back
 * to.
 */
#include "widgets/CustomColorChooserDialog.h"

#include "framework/GuiThreadCheck.h"
#include "framework/WidgetUtils.h"
#include "framework/WindowEvent.h"
#include "framework/WindowViewListener.h"
#include "widgets/CustomSwatchPanel.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

namespace orvella {

CustomColorChooserDialog::CustomColorChooserDialog(QWidget *owner, QTabWidget *chooser)
    : QDialog(owner)
    , mChooser(chooser)
{
    auto *layout = new QVBoxLayout(this);
    // Adding the chooser to the layout makes it a child of the dialog, which then deletes it
    // unless it is taken out before.
    layout->addWidget(chooser, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addStretch();
    mOkButton = new QPushButton(QStringLiteral("OK"), this);
    mCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    mResetButton = new QPushButton(QStringLiteral("Reset"), this);
    buttons->addWidget(mOkButton);
    buttons->addWidget(mCancelButton);
    buttons->addWidget(mResetButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    mOkButton->setDefault(true);
    // A chooser that was explicitly hidden earlier would otherwise stay hidden when the dialog
    // appears.
    chooser->show();
}

CustomColorChooserDialog *CustomColorChooserDialog::createDialog(QWidget *parent,
                                                                 const QString &title,
                                                                 bool modal,
                                                                 QTabWidget *chooser,
                                                                 WindowViewListener *okListener,
                                                                 WindowViewListener *cancelListener)
{
    GuiThreadCheck::assertGuiThread("CustomColorChooserDialog::createDialog");
    auto *dialog = new CustomColorChooserDialog(parent ? parent->window() : nullptr, chooser);
    dialog->setWindowTitle(title);
    dialog->setModal(modal);
    dialog->mOkListener = okListener;
    dialog->mCancelListener = cancelListener;
    connect(dialog->mOkButton, &QPushButton::clicked, dialog, [dialog] {
        dialog->fire(dialog->mOkButton, dialog->mOkListener, QString::fromLatin1(kOkCommand));
    });
    connect(dialog->mCancelButton, &QPushButton::clicked, dialog, [dialog] {
        dialog->fire(dialog->mCancelButton, dialog->mCancelListener, QString::fromLatin1(kCancelCommand));
    });
    connect(dialog->mResetButton, &QPushButton::clicked, dialog, [dialog] {
        // The panel ignores an invalid colour, so Reset changes nothing if none was selected when
        // the dialog was shown.
        if (CustomSwatchPanel *panel = dialog->swatchPanel())
            panel->setSelectedColor(dialog->mInitialColor);
    });
    // Must come before the move, because centring needs the final size.
    dialog->adjustSize();
    if (parent)
        dialog->move(WidgetUtils::getLocationRelativeTo(dialog, parent));
    return dialog;
}

CustomSwatchPanel *CustomColorChooserDialog::swatchPanel() const
{
    // Null when there are no tabs or the first one is another kind of widget; the callers then
    // skip the colour work.
    return mChooser ? qobject_cast<CustomSwatchPanel *>(mChooser->widget(0)) : nullptr;
}

void CustomColorChooserDialog::fire(QPushButton *button, WindowViewListener *listener, const QString &command)
{
    if (listener) {
        WindowEvent event;
        event.source = button;
        event.sourceName = button->objectName();
        event.command = command;
        // The listener runs before the dialog hides. Hiding sets no dialog result, so the choice
        // is known from the command alone.
        listener->actionPerformed(event);
    }
    hide();
}

void CustomColorChooserDialog::showEvent(QShowEvent *event)
{
    // If the dialog is shown with red and blue is picked, Reset gives red; after OK and another
    // showing, it gives blue.
    if (CustomSwatchPanel *panel = swatchPanel())
        mInitialColor = panel->getSelectedColor();
    QDialog::showEvent(event);
}

void CustomColorChooserDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Goes through the button so that the cancel listener is told; the base class would reject
        // the dialog without telling it.
        mCancelButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace orvella
