#pragma once

#include "framework/PaneSizes.h"
#include "framework/WindowFormListener.h"

#include <QByteArray>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QPushButton;
class QSplitter;
class QTextEdit;

namespace orvella {

class TaskWindow;
class TaskbarForm;
class ToolbarForm;
class WindowForm;
class WindowViewListener;

// The base frame window of the framework: a horizontal split of a content side and a context side,
// each a TaskWindow. The frame shows the content side alone (single pane mode, 1), both sides (double
// pane mode, 2) or the content side beside the built-in help page (help mode, 3); 0 before the first
// layout. Subclasses build their forms in loadWindowPane and make them report to the pane's two
// listeners: forms of the content side to the content listener (loadWindowForm), which routes their
// events to this pane's handle callbacks, forms of the context side to the context listener, which
// routes them to the context side's own handlers.
//
// Event guard: while the pane is busy (one load, drop or event is being handled) or hushed
// (grabWindowLock ... freeWindowLock) both listeners drop every action, change, document and focus
// event; nothing is queued. An event raised from inside a handler of the same pane is therefore never
// delivered. A "show-help" action toggles the help page and still reaches handleActionEvent.
//
// The size records are the preferred sizes of the two sides: writing one changes what the next
// layout gives that side; an empty record leaves the side at its own preferred size. Resizing the
// shown frame copies the sides' sizes back into the current records, so a later relayout keeps the
// size the user gave the frame.
//
// Closing the frame asks dropWindow; when the subclass refuses, the frame stays open and loaded.
//
// GUI thread only: every entry that touches a widget checks it (GuiThreadCheck).
class WindowPane : public QWidget, public WindowFormListener
{
    Q_OBJECT

public:
    static inline const QString kShowHelpCommand = QStringLiteral("show-help");

    WindowPane();
    explicit WindowPane(const QString &title);
    // The owner is not owned; the frame is centred over it when shown. A null icon name sets no icon.
    WindowPane(QWidget *owner, const QString &title, const QString &iconName);
    ~WindowPane() override;

    // The subclass's parts: each answers whether it agreed.
    virtual bool loadWindowPane() = 0;
    virtual bool showWindowPane() = 0;
    virtual bool hideWindowPane() = 0;
    virtual bool dropWindowPane() = 0;
    virtual bool dropHelpWindowPane() { return true; }

    // Loads the subclass (loadWindowPane) and lays out the single pane; returns whether it loaded.
    virtual bool loadWindow();
    // Loads when needed, asks showWindowPane, resets the current sizes to the defaults, sizes the
    // frame to them, centres it over the parent pane (on the screen when there is none) and shows it.
    // Does nothing visible when loading or showWindowPane fails.
    void showWindow();
    // Hides the frame only when it is loaded and hideWindowPane agrees; returns whether it hid.
    bool hideWindow();
    // Returns dropWindowPane's answer; the pane stays loaded when it refused.
    virtual bool dropWindow();
    virtual bool windowPaneLoaded() const { return mWindowPaneLoaded; }

    // Hush: every guarded event is dropped until freeWindowLock.
    virtual void grabWindowLock() { mWindowLockLocked = true; }
    virtual void freeWindowLock() { mWindowLockLocked = false; }
    // Busy or hushed.
    virtual bool windowPaneLocked() const { return mWindowPaneLocked || mWindowLockLocked; }

    int windowPaneMode() const { return mWindowPaneMode; }
    virtual bool inSinglePaneMode() const { return mWindowPaneMode == 1; }
    virtual bool inDoublePaneMode() const { return mWindowPaneMode == 2; }
    virtual bool inDoublePaneHelp() const { return mWindowPaneMode == 3; }

    virtual void setSinglePane();
    virtual void setDoublePane();
    // Puts the help form on the context side and shows both sides; mode 3.
    virtual void showHelpContext();
    // Takes the form off the context side and returns to the single pane.
    virtual void hideTaskWindow();
    // The form is shown on the content side / context side; the side owns it from then on.
    virtual void setContentForm(WindowForm *form);
    virtual void setContextForm(WindowForm *form);

    void setContentSize(const QSize &size);
    void setContextSize(const QSize &size);
    virtual void setDefaultContentSize(int width, int height);
    virtual void setMinimumContentSize(int width, int height);
    virtual void setMaximumContentSize(int width, int height);
    const PaneSizes &sizes() const { return mSizes; }

    // New, empty, loaded forms without a parent: the caller owns one until it places it. The first
    // reports to the given listener (not owned), the others to the content listener; the caption is
    // "" when none is given.
    virtual WindowForm *loadWindowForm(WindowViewListener *listener);
    virtual WindowForm *loadWindowForm(const QString &text);
    virtual WindowForm *loadWindowForm();

    // The listeners the sides' forms report to; owned by the pane.
    WindowViewListener *contentPaneListener() const;
    WindowViewListener *contextPaneListener() const;
    TaskWindow *contentForm() const { return mContentForm; }
    TaskWindow *contextForm() const { return mContextForm; }

    virtual TaskbarForm *getContentTaskbar() const;
    virtual ToolbarForm *getContentToolbar() const;
    virtual TaskbarForm *getContextTaskbar() const;
    virtual ToolbarForm *getContextToolbar() const;
    // Shows the bar on both sides.
    virtual void showTaskbar();
    virtual void showToolbar();
    // A button on the content side's tool bar, reporting its command to the content listener; null
    // when that side has no tool bar.
    virtual QPushButton *loadToolButton(const QIcon &icon, const QString &toolTip, const QString &command);
    virtual QPushButton *loadTaskButton(const QIcon &icon, const QString &toolTip, const QString &command);

    // The built-in page "help/" + name; a null array when there is none.
    virtual QByteArray loadHelpResource(const QString &pageName) const;
    // Builds the help form (once) for a context side of the size; returns whether the text pane exists.
    virtual bool loadHelpWindowPane(int width, int height);
    // Shows the page in the help text pane; a missing page changes nothing.
    virtual void loadHelpWindowLink(const QString &pageName);
    WindowForm *helpWindowView() const { return mHelpWindowView; }
    QTextEdit *helpWindowTpa() const { return mHelpWindowTpa; }

    // Stores the title and puts it on the frame.
    virtual void setWindowText(const QString &text);
    QString windowText() const { return mWindowText; }
    // The picture "image/" + name as the frame's icon; a missing picture leaves a null icon.
    virtual void setWindowIcon(const QString &iconName);
    QIcon windowPaneIcon() const { return mWindowIcon; }

protected:
    // Return or Enter that no field took presses the window's default button, as in a dialog.
    void keyPressEvent(QKeyEvent *event) override;
    void construct(QWidget *parentPane, const QString &title, const QString &iconName);

    // Marks the pane busy for its lifetime and restores the previous state after, so that a load or
    // drop run from inside an event handler does not end the handler's guard early.
    class BusyScope
    {
    public:
        explicit BusyScope(WindowPane *pane)
            : mPane(pane)
            , mWasLocked(pane->mWindowPaneLocked)
        {
            pane->mWindowPaneLocked = true;
        }
        ~BusyScope() { mPane->mWindowPaneLocked = mWasLocked; }
        BusyScope(const BusyScope &) = delete;
        BusyScope &operator=(const BusyScope &) = delete;

    private:
        WindowPane *mPane;
        bool mWasLocked;
    };

    int mWindowPaneMode = 0;
    QPointer<QWidget> mParentPane;      // not owned
    QSplitter *mContentPane = nullptr;  // owned by the frame
    TaskWindow *mContentForm = nullptr; // owned by the split
    TaskWindow *mContextForm = nullptr; // owned by the split
    PaneSizes mSizes;
    QIcon mWindowIcon;
    QString mWindowText;
    WindowForm *mHelpWindowView = nullptr; // owned by the frame, then by the context side
    QTextEdit *mHelpWindowTpa = nullptr;   // owned by the help form
    bool mWindowPaneLoaded = false;
    bool mWindowPaneLocked = false;
    bool mWindowLockLocked = false;

private:
    class ContentPaneListener;
    class ContextPaneListener;

    std::unique_ptr<ContentPaneListener> mContentPaneListener;
    std::unique_ptr<ContextPaneListener> mContextPaneListener;
};

} // namespace orvella
