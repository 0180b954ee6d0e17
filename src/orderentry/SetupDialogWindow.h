#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;

namespace orvella {

class TableLayout;

// The modal window of the lab set-up dialogs (SetupPackages, SetupPricing), owned by the plain
// object that builds it. The close box and Escape run that object's closing, which decides whether
// the window closes; the focus changes and presses of the line edits it filters reach that object
// too. It
// builds the parts both dialogs show: the plus and minus buttons and "Save & Close". GUI thread only.
class SetupDialogWindow final : public QDialog
{
public:
    // The command of "Save & Close", also its object name.
    static constexpr char CTagSaveAndClose[] = "saveandclose";

    using Closing = std::function<void()>;
    // gained is false for a focus loss; reason is the focus event's.
    using FieldFocus = std::function<void(QLineEdit *field, bool gained, Qt::FocusReason reason)>;
    using Action = std::function<void(const QString &command)>;

    // Over the main window, or the application's dialog parent without one; both may be null.
    SetupDialogWindow(QWidget *mainWindow, const QString &title, Closing closing, FieldFocus fieldFocus);

    void reject() override;
    // Told when a line edit it filters is pressed, before the press reaches the field.
    void setFieldPressed(std::function<void(QLineEdit *field)> pressed)
    {
        mFieldPressed = std::move(pressed);
    }

    // The "Plus.gif" and "Minus.gif" buttons at their cells of layout, named after their commands,
    // which they hand to action.
    void addPlusMinusButtons(QWidget *parent,
                             TableLayout *layout,
                             const QString &plusCommand,
                             const QString &plusCell,
                             const QString &minusCommand,
                             const QString &minusCell,
                             const Action &action);
    QPushButton *newSaveAndCloseButton(QWidget *parent, const Action &action);
    // Sized, and centred over its owner when it has one.
    void placeOverOwner(int width, int height);
    // Showing runs the modal window and returns once it has closed.
    static void setShown(QDialog *window, bool visible);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Closing mClosing;
    FieldFocus mFieldFocus;
    std::function<void(QLineEdit *field)> mFieldPressed;
};

} // namespace orvella
