/*
 * Builds a frame window from a splitter with two TaskWindow sides, and loads, sizes, shows and
 * drops it together with a subclass. User events enter through two private listeners, which admit
 * one event at a time and pass it to the pane's handlers or to the context side's. packFrame sizes
 * the frame from the size records and from whether the context side is hidden, so a mode switch
 * hides or shows that side first. Resizing the visible frame writes back into the same records.
 */
#include "framework/WindowPane.h"

#include "base/Console.h"
#include "base/PlainText.h"
#include "framework/GuiThreadCheck.h"
#include "framework/TaskWindow.h"
#include "framework/TaskbarForm.h"
#include "framework/ToolbarForm.h"
#include "framework/WindowEvent.h"
#include "framework/WindowForm.h"
#include "framework/WindowViewListener.h"
#include "widgets/ResourcePack.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"

#include <QCloseEvent>
#include <QIODevice>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace orvella {
namespace {

// A side's preferred size: its record, or its own preferred size while the record is empty.
QSize preferredSide(const QWidget *side, const QSize &record)
{
    // QSize::isEmpty is true when either dimension is zero or less, so a record of 300 x 0 is
    // passed over as a whole.
    return record.isEmpty() ? side->sizeHint() : record;
}

// The help page's text pane, whose preferred size is set by the pane rather than by its text.
class SizedHelpPage : public QTextEdit
{
public:
    SizedHelpPage(QSize preferred, QWidget *parent)
        : QTextEdit(parent)
        , m_preferred(preferred)
    {}

    QSize sizeHint() const override { return m_preferred; }

private:
    QSize m_preferred;
};

// Sizes the frame to the sides' records (or their own preferred sizes) and splits it so.
void packFrame(
    QWidget *frame, QSplitter *split, const QWidget *content, const QWidget *context, const PaneSizes &sizes)
{
    // With a content side of 400 x 300, a context side of 200 x 350 and a handle of 0, the frame
    // becomes 600 x 350, split into 400 and 200. With the context side hidden it becomes 400 x
    // 300, split into 400 and 0.
    const QSize contentSide = preferredSide(content, sizes.contentSize());
    QSize size = contentSide;
    QList<int> widths{contentSide.width()};
    // isHidden rather than isVisible: inside a frame that is not on the screen yet no side is
    // visible, but only a side that was itself hidden counts as hidden.
    if (!context->isHidden()) {
        const QSize contextSide = preferredSide(context, sizes.contextSize());
        size = QSize(contentSide.width() + split->handleWidth() + contextSide.width(),
                     std::max(contentSide.height(), contextSide.height()));
        widths.append(contextSide.width());
    } else {
        widths.append(0);
    }
    // Pending layout changes are applied first, so that the resize below meets the size limits of
    // the present forms and not those of the last layout.
    if (QLayout *frameLayout = frame->layout())
        frameLayout->activate();
    frame->resize(size);
    split->setSizes(widths);
}

// The context record is left alone while that side is off, so that opening it again does not start
// from the size of a hidden widget.
void copySideSizes(PaneSizes &sizes, const QWidget *content, const QWidget *context, bool singlePane)
{
    sizes.setContentSize(content->size());
    if (!singlePane && !context->isHidden())
        sizes.setContextSize(context->size());
}

} // namespace

// Routes the content side's events to the pane's handle callbacks, and watches the frame itself:
// its resizes (into the current size records) and its closing (through dropWindow).
class WindowPane::ContentPaneListener : public QObject, public WindowViewListener
{
public:
    explicit ContentPaneListener(WindowPane *pane)
        : mPane(pane)
    {}

    void actionPerformed(const WindowEvent &event) override
    {
        guarded([this, &event] {
            // The help switch runs before the handler, which therefore sees the new mode: from 3
            // the frame goes back to 1, from 1 or 2 it goes to 3. Events raised by the switch
            // itself are dropped, as the pane is already busy.
            if (event.command == kShowHelpCommand) {
                if (mPane->inDoublePaneHelp())
                    mPane->hideTaskWindow();
                else
                    mPane->showHelpContext();
            }
            mPane->handleActionEvent(event);
        });
    }
    void stateChanged(const WindowEvent &event) override
    {
        guarded([this, &event] { mPane->handleChangeEvent(event); });
    }
    void changedUpdate(const WindowEvent &event) override
    {
        guarded([this, &event] { mPane->handleDocumentChange(event); });
    }
    void insertUpdate(const WindowEvent &event) override
    {
        guarded([this, &event] { mPane->handleDocumentInsert(event); });
    }
    void removeUpdate(const WindowEvent &event) override
    {
        guarded([this, &event] { mPane->handleDocumentRemove(event); });
    }
    void focusGained(const WindowEvent &event) override
    {
        guarded([this, &event] { mPane->handleFocusGain(event); });
    }
    void focusLost(const WindowEvent &event) override
    {
        guarded([this, &event] { mPane->handleFocusLoss(event); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != mPane)
            return false;
        if (event->type() == QEvent::Resize) {
            // A frame that is not on the screen yet has not laid out its sides.
            if (mPane->isVisible())
                copySideSizes(
                    mPane->mSizes, mPane->mContentForm, mPane->mContextForm, mPane->inSinglePaneMode());
        } else if (event->type() == QEvent::Close) {
            // A refusal takes two steps: ignore tells Qt that the window stays, and returning true
            // keeps the event from the frame's own closeEvent, which by default would accept it
            // again. After an agreed drop the event goes on and Qt closes the window.
            if (!mPane->dropWindow()) {
                event->ignore();
                return true;
            }
        }
        return false;
    }

private:
    // The lock is tested before the BusyScope is made, because the scope sets the flag that
    // windowPaneLocked reads; the other way round no event would pass.
    template<typename Dispatch> void guarded(Dispatch dispatch)
    {
        if (mPane->windowPaneLocked())
            return;
        BusyScope busy(mPane);
        dispatch();
    }

    WindowPane *mPane; // not owned
};

// Routes the context side's events to that side's own handlers, under the pane's guard.
class WindowPane::ContextPaneListener : public WindowViewListener
{
public:
    explicit ContextPaneListener(WindowPane *pane)
        : mPane(pane)
    {}

    void actionPerformed(const WindowEvent &event) override
    {
        guarded([&event](TaskWindow *side) { side->handleActionEvent(event); });
    }
    void stateChanged(const WindowEvent &event) override
    {
        guarded([&event](TaskWindow *side) { side->handleChangeEvent(event); });
    }
    void changedUpdate(const WindowEvent &event) override
    {
        guarded([&event](TaskWindow *side) { side->handleDocumentChange(event); });
    }
    void insertUpdate(const WindowEvent &event) override
    {
        guarded([&event](TaskWindow *side) { side->handleDocumentInsert(event); });
    }
    void removeUpdate(const WindowEvent &event) override
    {
        guarded([&event](TaskWindow *side) { side->handleDocumentRemove(event); });
    }
    void focusGained(const WindowEvent &event) override
    {
        guarded([&event](TaskWindow *side) { side->handleFocusGain(event); });
    }
    void focusLost(const WindowEvent &event) override
    {
        guarded([&event](TaskWindow *side) { side->handleFocusLoss(event); });
    }

private:
    // The context side is null until construct has made it. The busy flag belongs to the pane, so
    // a context handler also holds off events from the content side while it runs.
    template<typename Dispatch> void guarded(Dispatch dispatch)
    {
        if (mPane->windowPaneLocked() || !mPane->mContextForm)
            return;
        BusyScope busy(mPane);
        dispatch(mPane->mContextForm);
    }

    WindowPane *mPane; // not owned
};

WindowPane::WindowPane()
{
    construct(nullptr, QString(), QString());
}

WindowPane::WindowPane(const QString &title)
{
    construct(nullptr, title, QString());
}

WindowPane::WindowPane(QWidget *owner, const QString &title, const QString &iconName)
{
    construct(owner, title, iconName);
}

WindowPane::~WindowPane()
{
    // The sides' widgets may still raise focus events while they go; hushed, they reach no handler
    // of a pane that is half destroyed, and no listener after it is gone.
    mWindowLockLocked = true;
    // The subclass part is already gone here and dropWindowPane is pure virtual in this class, so
    // a close event must no longer lead to dropWindow.
    removeEventFilter(mContentPaneListener.get());
    // Deleted now instead of by the QWidget destructor, which runs after the listeners, being
    // members, are destroyed. Only direct children are collected, since each takes its descendants
    // with it; a recursive list would hold pointers to widgets already deleted.
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

// The listeners are made before the sides, because each TaskWindow is handed its listener at
// creation. Virtual methods called from here, such as setWindowText, run as defined in this class,
// since the subclass is not constructed yet.
void WindowPane::construct(QWidget *parentPane, const QString &title, const QString &iconName)
{
    GuiThreadCheck::assertGuiThread("WindowPane::construct");
    setWindowFlag(Qt::Window);
    mParentPane = parentPane;
    mContentPaneListener = std::make_unique<ContentPaneListener>(this);
    mContextPaneListener = std::make_unique<ContextPaneListener>(this);

    mContentPane = new QSplitter(Qt::Horizontal);
    mContentPane->setChildrenCollapsible(false);

    mContentForm = new TaskWindow(this, mContentPaneListener.get());
    mContentForm->loadWindow();
    mContextForm = new TaskWindow(this, mContextPaneListener.get());
    mContextForm->loadWindow();
    mContentPane->addWidget(mContentForm);
    mContentPane->addWidget(mContextForm);
    // Extra width goes to the content side.
    mContentPane->setStretchFactor(0, 1);
    mContentPane->setStretchFactor(1, 0);

    if (!title.isNull())
        setWindowText(title);
    if (!iconName.isNull())
        setWindowIcon(iconName);

    installEventFilter(mContentPaneListener.get());

    auto *frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    frameLayout->addWidget(mContentPane);
}

WindowViewListener *WindowPane::contentPaneListener() const
{
    return mContentPaneListener.get();
}

WindowViewListener *WindowPane::contextPaneListener() const
{
    return mContextPaneListener.get();
}

WindowForm *WindowPane::loadWindowForm(WindowViewListener *listener)
{
    GuiThreadCheck::assertGuiThread("WindowPane::loadWindowForm");
    auto *form = new WindowForm(listener, QString(""));
    form->loadWindow();
    return form;
}

WindowForm *WindowPane::loadWindowForm(const QString &text)
{
    GuiThreadCheck::assertGuiThread("WindowPane::loadWindowForm");
    auto *form = new WindowForm(mContentPaneListener.get(), orEmpty(text));
    form->loadWindow();
    return form;
}

WindowForm *WindowPane::loadWindowForm()
{
    return loadWindowForm(QString(""));
}

// The context side is hidden before packing, or packFrame would still add its width. Its form
// stays in it; hideTaskWindow is the call that takes the form off as well.
void WindowPane::setSinglePane()
{
    GuiThreadCheck::assertGuiThread("WindowPane::setSinglePane");
    mContentPane->setHandleWidth(0);
    mContextForm->hide();
    packFrame(this, mContentPane, mContentForm, mContextForm, mSizes);
    mWindowPaneMode = 1;
}

// The context side is shown before packing so that its width is counted. The mode is written last,
// so code run by showWindowView still reads the former one.
void WindowPane::setDoublePane()
{
    GuiThreadCheck::assertGuiThread("WindowPane::setDoublePane");
    mContentPane->setHandleWidth(0);
    mContextForm->show();
    packFrame(this, mContentPane, mContentForm, mContextForm, mSizes);
    mContextForm->showWindowView();
    mWindowPaneMode = 2;
}

void WindowPane::showHelpContext()
{
    GuiThreadCheck::assertGuiThread("WindowPane::showHelpContext");
    setContextForm(mHelpWindowView);
    setDoublePane();
    // setDoublePane has just written 2; without this the next show-help action would open the page
    // again instead of closing it.
    mWindowPaneMode = 3;
}

void WindowPane::hideTaskWindow()
{
    GuiThreadCheck::assertGuiThread("WindowPane::hideTaskWindow");
    mContextForm->dropWindowForm();
    setSinglePane();
}

void WindowPane::setContentForm(WindowForm *form)
{
    GuiThreadCheck::assertGuiThread("WindowPane::setContentForm");
    mContentForm->loadWindowForm(form);
    // The minimum goes on the form, so one recorded after this call has no effect until a form is
    // set again.
    if (form && !mSizes.minimumContentSize().isEmpty())
        form->setMinimumSize(mSizes.minimumContentSize());
}

void WindowPane::setContextForm(WindowForm *form)
{
    GuiThreadCheck::assertGuiThread("WindowPane::setContextForm");
    mContextForm->loadWindowForm(form);
    if (form && !mSizes.defaultContextSize().isEmpty())
        form->setMinimumSize(mSizes.defaultContextSize());
    mContextForm->updateGeometry();
}

void WindowPane::setContentSize(const QSize &size)
{
    mSizes.setContentSize(size);
}

void WindowPane::setContextSize(const QSize &size)
{
    mSizes.setContextSize(size);
}

// Only recorded; showWindow applies it when it resets the current sizes to the defaults.
void WindowPane::setDefaultContentSize(int width, int height)
{
    mSizes.setDefaultContentSize(QSize(width, height));
}

void WindowPane::setMinimumContentSize(int width, int height)
{
    mSizes.setMinimumContentSize(QSize(width, height));
}

void WindowPane::setMaximumContentSize(int width, int height)
{
    mSizes.setMaximumContentSize(QSize(width, height));
}

TaskbarForm *WindowPane::getContentTaskbar() const
{
    return mContentForm->getTaskbar();
}

ToolbarForm *WindowPane::getContentToolbar() const
{
    return mContentForm->getToolbar();
}

TaskbarForm *WindowPane::getContextTaskbar() const
{
    return mContextForm->getTaskbar();
}

ToolbarForm *WindowPane::getContextToolbar() const
{
    return mContextForm->getToolbar();
}

void WindowPane::showTaskbar()
{
    GuiThreadCheck::assertGuiThread("WindowPane::showTaskbar");
    mContentForm->showTaskbar();
    mContextForm->showTaskbar();
}

void WindowPane::showToolbar()
{
    GuiThreadCheck::assertGuiThread("WindowPane::showToolbar");
    mContentForm->showToolbar();
    mContextForm->showToolbar();
}

QPushButton *WindowPane::loadToolButton(const QIcon &icon, const QString &toolTip, const QString &command)
{
    GuiThreadCheck::assertGuiThread("WindowPane::loadToolButton");
    ToolbarForm *toolbar = getContentToolbar();
    return toolbar ? toolbar->loadToolButton(icon, toolTip, command) : nullptr;
}

QPushButton *WindowPane::loadTaskButton(const QIcon &icon, const QString &toolTip, const QString &command)
{
    GuiThreadCheck::assertGuiThread("WindowPane::loadTaskButton");
    ToolbarForm *toolbar = getContentToolbar();
    return toolbar ? toolbar->loadTaskButton(icon, toolTip, command) : nullptr;
}

QByteArray WindowPane::loadHelpResource(const QString &pageName) const
{
    return SystemResources::getSystemBytes(QStringLiteral("help/") + pageName);
}

bool WindowPane::loadHelpWindowPane(int width, int height)
{
    GuiThreadCheck::assertGuiThread("WindowPane::loadHelpWindowPane");
    mSizes.setContextLimits(QSize(width, height));
    // A repeated call only updates the limits; the page keeps the preferred size it was built
    // with.
    if (mHelpWindowTpa)
        return true;
    // Kept by the frame until the context side takes it, so an unused help form goes with the pane.
    mHelpWindowView = loadWindowForm();
    mHelpWindowView->setParent(this);
    mHelpWindowView->hide();
    mHelpWindowView->addLayoutColumn(2);
    mHelpWindowView->addLayoutColumn(-1);
    mHelpWindowView->addLayoutColumn(2);
    mHelpWindowView->addLayoutRow(2);
    mHelpWindowView->addLayoutRow(-1);
    mHelpWindowView->addLayoutRow(2);
    // For a context side of 300 x 400 the page asks for 256 x 396; the 4 taken off the height
    // equal the two outer rows of 2.
    mHelpWindowTpa = new SizedHelpPage(QSize(width - 44, height - 4), mHelpWindowView);
    mHelpWindowTpa->setReadOnly(true);
    mHelpWindowTpa->setAcceptRichText(true);
    mHelpWindowView->grid().addComponent(mHelpWindowTpa, QStringLiteral("1,1"));
    return mHelpWindowTpa != nullptr;
}

void WindowPane::loadHelpWindowLink(const QString &pageName)
{
    GuiThreadCheck::assertGuiThread("WindowPane::loadHelpWindowLink");
    if (!mHelpWindowTpa)
        return;
    const QString path = QStringLiteral("help/") + pageName;
    std::unique_ptr<QIODevice> page = SystemResources::getResourceInputStream(path);
    if (!page)
        return;
    const QByteArray bytes = page->readAll();
    // readAll returns an empty array both for an empty page and for a failed read. At the end of
    // the data it was an empty page, which clears the pane; otherwise the read failed and the page
    // shown before stays.
    if (bytes.isEmpty() && !page->atEnd()) {
        Console::log(QStringLiteral("WindowPane: cannot read the help page ") + path + QStringLiteral(": ")
                     + page->errorString());
        return;
    }
    mHelpWindowTpa->setHtml(QString::fromUtf8(bytes));
}

void WindowPane::setWindowText(const QString &text)
{
    GuiThreadCheck::assertGuiThread("WindowPane::setWindowText");
    mWindowText = text;
    setWindowTitle(text);
}

void WindowPane::setWindowIcon(const QString &iconName)
{
    GuiThreadCheck::assertGuiThread("WindowPane::setWindowIcon");
    mWindowIcon = ResourcePack::getImageIcon(iconName);
    // The qualified name is needed because this class's own setWindowIcon, which takes a name,
    // hides the QWidget one.
    QWidget::setWindowIcon(mWindowIcon);
}

// The busy scope drops events that widgets raise while they are being filled. A failed load leaves
// the mode and the layout as they were.
bool WindowPane::loadWindow()
{
    GuiThreadCheck::assertGuiThread("WindowPane::loadWindow");
    BusyScope busy(this);
    mWindowPaneLoaded = loadWindowPane();
    if (mWindowPaneLoaded)
        setSinglePane();
    return mWindowPaneLoaded;
}

void WindowPane::showWindow()
{
    GuiThreadCheck::assertGuiThread("WindowPane::showWindow");
    if (!mWindowPaneLoaded && !loadWindow())
        return;
    if (!showWindowPane())
        return;
    // This comes after showWindowPane, so current sizes set there give way to the defaults.
    mSizes.resetToDefaults();
    packFrame(this, mContentPane, mContentForm, mContextForm, mSizes);
    // The parent is held in a QPointer and reads as null once that window is deleted; the screen
    // is used then.
    QRect reference;
    if (mParentPane)
        reference = mParentPane->frameGeometry();
    else if (QScreen *where = screen())
        reference = where->availableGeometry();
    move(UiUtils::getLocationRelativeTo(size(), reference));
    show();
}

bool WindowPane::hideWindow()
{
    GuiThreadCheck::assertGuiThread("WindowPane::hideWindow");
    if (!mWindowPaneLoaded || !hideWindowPane())
        return false;
    hide();
    return true;
}

// Does not hide the frame. After an agreed drop the next showWindow loads the pane again.
bool WindowPane::dropWindow()
{
    GuiThreadCheck::assertGuiThread("WindowPane::dropWindow");
    BusyScope busy(this);
    const bool dropped = dropWindowPane();
    mWindowPaneLoaded = !dropped;
    return dropped;
}

void WindowPane::keyPressEvent(QKeyEvent *event)
{
    // Enter on the numeric keypad carries KeypadModifier, so it is masked out; Return with Shift,
    // Ctrl or Alt goes on to QWidget.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        for (QPushButton *button : findChildren<QPushButton *>()) {
            // The search also reaches dialogs parented to this frame; comparing window() keeps
            // their default buttons out. It ends at the first match, as the click may delete
            // buttons still in the list.
            if (button->isDefault() && button->isVisible() && button->isEnabled()
                && button->window() == window()) {
                button->click();
                event->accept();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvella
