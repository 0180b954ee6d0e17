#pragma once

#include <QDialog>

#include <functional>

class QGridLayout;

namespace orvella {

// The "Connecting..." dialog of an update run: 325 by 100 pixels, centred horizontally on its
// owner with its top edge 140 pixels above the owner's centre, holding one column of widgets.
// Closing it by its window frame hides it and tells the run; hiding it tells nothing. GUI thread.
class ConnectingDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int WIDTH = 325;
    static constexpr int HEIGHT = 100;

    // owner: the main window, or null (then the screen places it). onUserClose runs when the
    // person closes the dialog by its frame.
    ConnectingDialog(QWidget *owner, bool modal, std::function<void()> onUserClose);

    // Adds the widget under the ones before it.
    void addRow(QWidget *widget);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::function<void()> m_onUserClose;
    QGridLayout *m_grid; // owned by the dialog
};

} // namespace orvella
