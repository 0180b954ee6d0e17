#pragma once

#include "framework/WindowViewListener.h"

#include <QDialog>
#include <QString>

#include <memory>

class QCloseEvent;
class QKeyEvent;
class QPushButton;
class QVBoxLayout;

namespace orvella {

class WindowForm;
struct WindowEvent;

// The framework's base dialog: a content form, filled by the subclass in loadDialogPane, above a
// button console (OK and Cancel, or a single OK). Every widget of the dialog's forms reports to one
// listener, which drops events while the dialog is busy, hides the dialog when a console button is
// pressed, hands the event to handleActionEvent and then to the parent listener. A console button
// is a widget whose command equals one of the three console tags, so a content widget given such a
// command hides the dialog as well. The result code tells the opener how the dialog ended; the base
// never sets one by itself.
//
// Forms are built on the first show and rebuilt after dropDialog (the close box drops the dialog).
// Escape closes the dialog only where WidgetUtils::addEscCloseListener registered it.
//
// Threads: GUI thread only, except showDialog, which may be called from any thread: off the GUI
// thread it has the GUI thread show the dialog and blocks until the showing is over (for a modal
// dialog, until it is closed). A dialog is made on the GUI thread; a worker that needs one hands
// its construction, showDialog and the reading of its result to the GUI thread in one
// UiUtils::invokeAndWait. The parent listener is not owned and outlives the dialog's events.
class DialogPane : public QDialog
{
    Q_OBJECT

public:
    // Console kinds. Any other mode gives an empty console.
    static constexpr int kOkCancelMode = 0;
    static constexpr int kInfoMode = 1;
    static constexpr int kModalOkCancelMode = 2;

    static constexpr int kNoCode = 0;
    static constexpr int kPassCode = 1;
    static constexpr int kFailCode = 2;

    // The dialog's own listener, on every widget of its forms. Events raised while the dialog is busy
    // (by a handler itself, for instance) are dropped, not queued.
    class DialogPaneListener : public WindowViewListener
    {
    public:
        explicit DialogPaneListener(DialogPane *dialog)
            : mDialog(dialog)
        {}

        void actionPerformed(const WindowEvent &event) override;
        void stateChanged(const WindowEvent &event) override;
        void changedUpdate(const WindowEvent &) override {}
        void insertUpdate(const WindowEvent &) override {}
        void removeUpdate(const WindowEvent &) override {}
        void focusGained(const WindowEvent &) override {}
        void focusLost(const WindowEvent &) override {}
        // The window's close box.
        void windowClosing();

    private:
        DialogPane *mDialog; // not owned; owns this listener
    };

    // What the GUI thread runs when another thread shows the dialog.
    class DialogThread
    {
    public:
        explicit DialogThread(DialogPane *dialog)
            : mDialog(dialog)
        {}
        void run();

    private:
        DialogPane *mDialog; // not owned; owns this object
    };

    // The owner may be null (the dialog is then centred on the screen); a non-null owner also owns
    // the dialog as its Qt parent.
    DialogPane(WindowViewListener *parentListener, QWidget *owner, const QString &title, int mode);
    DialogPane(WindowViewListener *parentListener, QWidget *owner, const QString &title);
    DialogPane(QWidget *owner, const QString &title, int mode);
    ~DialogPane() override;

    virtual bool dialogPaneLoaded() const { return mDialogViewLoaded; }
    virtual bool dialogPaneLocked() const { return mDialogViewLocked; }
    virtual void handleActionEvent(const WindowEvent &) {}
    virtual void handleChangeEvent(const WindowEvent &) {}
    virtual bool hasFailCode() const { return mStatusCode == kFailCode; }
    virtual bool hasPassCode() const { return mStatusCode == kPassCode; }
    virtual void hideDialogPane();
    // A new, empty, loaded form; the caller places it. The first reports to the given listener,
    // the other two to the dialog's own listener (a null caption gives "").
    virtual WindowForm *loadWindowForm(WindowViewListener *listener);
    virtual WindowForm *loadWindowForm(const QString &text);
    virtual WindowForm *loadWindowForm();
    // A null tag is ignored; otherwise the tag is kept and, once the button exists, is its command.
    virtual void setDialogBackBtnCTag(const QString &tag);
    virtual void setDialogForeBtnCTag(const QString &tag);
    virtual void setDialogInfoBtnCTag(const QString &tag);
    virtual void setDialogText(const QString &text);
    virtual void setPassCode() { mStatusCode = kPassCode; }
    // Loads, centres over the owner and shows; for a modal dialog it returns once the dialog is
    // closed.
    virtual void showDialogPane();
    virtual int statusCode() const { return mStatusCode; }
    virtual void updateDialogPane() {}

    // Any thread; see the class comment. A failed hand-over is logged and changes no result code.
    void showDialog();
    void hideDialog() { hideDialogPane(); }
    // Hides the dialog and releases its forms; the next show builds them anew.
    void dropDialog();
    void updateDialog();
    // Builds the forms once; returns whether they are built.
    bool loadDialog();
    WindowForm *loadConsolePane();
    WindowForm *loadContentPane();

    int dialogMode() const { return mDialogMode; }
    WindowViewListener *parentFormListener() const { return mParentFormListener; }
    DialogPaneListener *dialogPaneListener() const { return mDialogPaneListener.get(); }
    // Null until the forms are built and after they are dropped.
    WindowForm *contentForm() const { return mContentForm; }
    WindowForm *consoleForm() const { return mConsoleForm; }
    QPushButton *dialogForeBtn() const { return mDialogForeBtn; }
    QPushButton *dialogBackBtn() const { return mDialogBackBtn; }
    QPushButton *dialogInfoBtn() const { return mDialogInfoBtn; }
    QString dialogForeCTag() const { return mDialogForeCTag; }
    QString dialogBackCTag() const { return mDialogBackCTag; }
    QString dialogInfoCTag() const { return mDialogInfoCTag; }

protected:
    // Releases the subclass's hold on its content; the forms themselves go with the dialog's.
    virtual void dropDialogPane() = 0;
    virtual void loadDialogPane(WindowForm *contentForm) = 0;

    // A dialog that is not resizable keeps the size it takes when its forms are built.
    void setResizable(bool resizable) { mResizable = resizable; }

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    int mStatusCode = kNoCode;

private:
    class BusyScope;

    void construct(WindowViewListener *parentListener, int mode);
    void centreOverOwner();
    static void retagButton(QPushButton *button, const QString &tag, WindowViewListener *listener);
    void releaseForms();

    WindowViewListener *mParentFormListener = nullptr; // not owned
    std::unique_ptr<DialogThread> mDialogThread;
    std::unique_ptr<DialogPaneListener> mDialogPaneListener;
    int mDialogMode = kOkCancelMode;
    QVBoxLayout *mDialogLayout = nullptr; // owned by the dialog
    WindowForm *mFrameForm = nullptr;     // child of the dialog while loaded
    WindowForm *mContentForm = nullptr;   // child of the frame form
    WindowForm *mConsoleForm = nullptr;   // child of the frame form
    QPushButton *mDialogForeBtn = nullptr;
    QPushButton *mDialogBackBtn = nullptr;
    QPushButton *mDialogInfoBtn = nullptr;
    QString mDialogForeCTag = QStringLiteral("fore-action");
    QString mDialogBackCTag = QStringLiteral("back-action");
    QString mDialogInfoCTag = QStringLiteral("fore-action");
    bool mDialogViewLoaded = false;
    bool mDialogViewLocked = false;
    bool mResizable = true;
};

} // namespace orvella
