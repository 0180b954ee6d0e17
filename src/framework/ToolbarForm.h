#pragma once

#include <QString>
#include <QToolBar>

class QIcon;
class QPushButton;

namespace orvella {

class TableLayout;
class WindowViewListener;

// The tool bar at the top of a pane: one row of flat icon buttons on a grid. Tool buttons line up
// from the left, the newest first; task buttons line up at the right end in the order they come.
// Every button reports its command to the bar's listener (not owned). GUI thread only.
class ToolbarForm : public QToolBar
{
    Q_OBJECT

public:
    static constexpr int ModeDetachable = 1;

    // The pane is not owned. Mode 0 keeps the bar in place; ModeDetachable lets it float.
    ToolbarForm(QWidget *pane, WindowViewListener *listener, int mode = 0);

    void construct(QWidget *pane, WindowViewListener *listener);
    // One row of preferred height and one fill column.
    bool loadToolbar();
    QPushButton *loadToolButton(const QIcon &icon, const QString &toolTip, const QString &command);
    QPushButton *loadTaskButton(const QIcon &icon, const QString &toolTip, const QString &command);
    // A button as the bar makes them, not placed.
    QPushButton *loadToolbarBtn(const QIcon &icon, const QString &toolTip, const QString &command);

    // Null until loadToolbar.
    TableLayout *toolbarLayout() const { return mToolbarLayout; }

private:
    QWidget *mWindowPane = nullptr;                    // not owned
    WindowViewListener *mWindowViewListener = nullptr; // not owned
    QWidget *mToolbarPanel = nullptr;                  // owned by the bar
    TableLayout *mToolbarLayout = nullptr;             // owned by the panel
};

} // namespace orvella
