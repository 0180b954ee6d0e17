#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

class QPushButton;
class QTabWidget;

namespace orvella {

class CustomSwatchPanel;
class WindowViewListener;

// The colour chooser's dialog: the chooser in the centre, OK, Cancel and Reset in a centred row
// below. OK and Cancel (Escape too) tell their listener, if any, with the commands "OK" and
// "cancel", then hide the dialog; Reset returns to the colour the dialog was last shown with.
// The chooser's first tab must be the program's swatch panel. GUI thread only; the listeners are
// not owned and outlive the dialog.
class CustomColorChooserDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr char kOkCommand[] = "OK";
    static constexpr char kCancelCommand[] = "cancel";

    // The owner is the window that holds the parent (a null parent gives no owner); the dialog is
    // sized to its contents and centred over the parent.
    static CustomColorChooserDialog *createDialog(QWidget *parent,
                                                  const QString &title,
                                                  bool modal,
                                                  QTabWidget *chooser,
                                                  WindowViewListener *okListener,
                                                  WindowViewListener *cancelListener);

    QTabWidget *chooser() const { return mChooser; }
    QPushButton *okButton() const { return mOkButton; }
    QPushButton *cancelButton() const { return mCancelButton; }
    QPushButton *resetButton() const { return mResetButton; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    CustomColorChooserDialog(QWidget *owner, QTabWidget *chooser);
    CustomSwatchPanel *swatchPanel() const;
    void fire(QPushButton *button, WindowViewListener *listener, const QString &command);

    QTabWidget *mChooser;  // a child while the dialog holds it
    QPushButton *mOkButton = nullptr;
    QPushButton *mCancelButton = nullptr;
    QPushButton *mResetButton = nullptr;
    WindowViewListener *mOkListener = nullptr;     // not owned
    WindowViewListener *mCancelListener = nullptr; // not owned
    QColor mInitialColor;
};

} // namespace orvella
