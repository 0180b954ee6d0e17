#pragma once

#include <QDialog>

class QAbstractButton;
class QCloseEvent;

namespace orvella {

class ImageMain;

// The Quick Tools palette: a small window beside the main window's top-right corner whose buttons
// mirror the View menu (the Album Builder and Filing / Grouping columns, the composite designer).
// It never takes the keyboard focus. Its own close button unticks the View menu's Quick Tools item
// and disposes it (it deletes itself when closed). GUI thread.
class ImageMainToolbar : public QDialog
{
    Q_OBJECT

public:
    // Builds and shows the palette at the main window's top-right corner.
    explicit ImageMainToolbar(ImageMain *mainWindow);
    ~ImageMainToolbar() override;

    // The commands of the buttons: "buildalbum", "filinggrouping", "templatedesigner".
    void actionPerformed(const QString &command);
    QAbstractButton *albumToggle() const { return m_albumToggle; }
    QAbstractButton *filingToggle() const { return m_filingToggle; }
    QAbstractButton *designerButton() const { return m_designerButton; }

    // Escape and the like only close the palette, never leave it hidden behind.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ImageMain *m_mainWindow; // not owned
    QAbstractButton *m_albumToggle = nullptr;
    QAbstractButton *m_filingToggle = nullptr;
    QAbstractButton *m_designerButton = nullptr;
};

} // namespace orvella
