#pragma once

#include <QDialog>

class QAbstractButton;

namespace orvella {

class ImageMain;

// The Quick Tools palette: a small window beside the main window's top-right corner whose buttons
// mirror the View menu (the Album Builder and Filing / Grouping columns, the composite designer).
// GUI thread.
class ImageMainToolbar : public QDialog
{
    Q_OBJECT

public:
    // Builds and shows the palette.
    explicit ImageMainToolbar(ImageMain *mainWindow);
    ~ImageMainToolbar() override;

    // The commands of the buttons: "buildalbum", "filinggrouping", "templatedesigner".
    void actionPerformed(const QString &command);
    QAbstractButton *albumToggle() const { return m_albumToggle; }
    QAbstractButton *filingToggle() const { return m_filingToggle; }

private:
    ImageMain *m_mainWindow; // not owned
    QAbstractButton *m_albumToggle = nullptr;
    QAbstractButton *m_filingToggle = nullptr;
};

} // namespace orvella
