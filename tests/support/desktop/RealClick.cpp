#include "support/desktop/RealClick.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"
#include "support/desktop/RealInput.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace orvella::test {

namespace {

// Notes which widget the press of the button went to and whether its release arrived there,
// through the whole application. The release may go to a popup that the press opened. A modal
// window that blocks the widget's window between the press and the release takes the release:
// Qt drops it, and the widget, pressed, never clicks. Another window's release is not this one's.
class ReleaseWatch final : public QObject
{
public:
    explicit ReleaseWatch(QWidget &target)
        : m_target(&target)
    {
        qApp->installEventFilter(this);
    }
    ~ReleaseWatch() override { qApp->removeEventFilter(this); }

    bool reachedTarget() const { return m_reached; }
    bool released() const { return m_released; }
    // The modal window that blocked the widget's window after the press and before its release.
    QString keptBy() const { return m_keptBy; }
    QString elsewhere() const { return m_elsewhere; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType() || !m_target)
            return QObject::eventFilter(watched, event);
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (m_reached && (isTargetOrItsChild(*widget) || widget->window()->windowType() == Qt::Popup))
                m_released = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (isTargetOrItsChild(*widget))
                m_reached = true;
            else
                m_elsewhere = QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" \"")
                              + widget->objectName() + QStringLiteral("\" in the window \"")
                              + widget->window()->windowTitle() + QLatin1Char('"');
            break;
        case QEvent::WindowBlocked:
            if (m_reached && !m_released && widget == m_target->window()) {
                const QWidget *modal = QApplication::activeModalWidget();
                const QString title = modal ? modal->windowTitle() : QString();
                m_keptBy = title.isEmpty() ? QStringLiteral("(untitled)") : title;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool isTargetOrItsChild(const QWidget &widget) const
    {
        return &widget == m_target || m_target->isAncestorOf(&widget);
    }

    QPointer<QWidget> m_target;
    bool m_reached = false;
    bool m_released = false;
    QString m_keptBy;
    QString m_elsewhere;
};

// The modal window that keeps input from the widget's window; null when none does.
QWidget *realClickBlockedBy(const QWidget &widget)
{
    QWidget *modal = QApplication::activeModalWidget();
    for (const QWidget *window = widget.window(); modal && window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (window == modal)
            return nullptr;
    }
    return modal;
}

QAction *realClickActionIn(const QList<QAction *> &actions, const QString &text)
{
    for (QAction *action : actions) {
        if (!action->isSeparator() && shownText(action->text()) == text)
            return action;
    }
    return nullptr;
}

} // namespace

::testing::AssertionResult realClick(RealInput &input, QWidget &widget, int deadlineMs, QPoint at)
{
    const QString name = QString::fromLatin1(widget.metaObject()->className()) + QStringLiteral(" \"")
                         + widget.objectName() + QStringLiteral("\"");
    const QPointer<QWidget> target(&widget);
    const bool shown = waitUntil(
        [&] {
            const QWindow *handle = target ? target->window()->windowHandle() : nullptr;
            return target && target->isVisible() && handle && handle->isExposed();
        },
        deadlineMs);
    if (!shown)
        return ::testing::AssertionFailure() << name.toStdString() << " is not shown";
    if (!widget.isEnabled())
        return ::testing::AssertionFailure() << name.toStdString() << " is disabled";
    if (const QWidget *modal = realClickBlockedBy(widget))
        return ::testing::AssertionFailure() << name.toStdString() << " is blocked by the modal window \""
                                             << modal->windowTitle().toStdString() << '"';
    const ReleaseWatch watch(widget);
    input.moveTo(widget.mapToGlobal(at.x() < 0 ? widget.rect().center() : at));
    input.click();
    // A modal window that shows before the click arrives takes it from the widget's window. Its
    // title is kept, not the window: the wait's last events may answer and delete it.
    std::optional<QString> blocking;
    const bool ended = waitUntil(
        [&] {
            if (watch.reachedTarget() && watch.released())
                return true;
            const QWidget *modal = (target && !watch.reachedTarget()) ? realClickBlockedBy(*target) : nullptr;
            blocking = modal ? std::optional<QString>(modal->windowTitle()) : std::nullopt;
            return modal != nullptr || !watch.keptBy().isNull();
        },
        deadlineMs);
    if (ended && watch.released())
        return ::testing::AssertionSuccess();
    if (blocking)
        return ::testing::AssertionFailure()
               << "the click on " << name.toStdString() << " was kept from it by the modal window \""
               << blocking->toStdString() << '"';
    if (!watch.keptBy().isNull())
        return ::testing::AssertionFailure()
               << "the release of the click on " << name.toStdString()
               << " was kept from it by the modal window \"" << watch.keptBy().toStdString() << '"';
    if (watch.reachedTarget())
        return ::testing::AssertionFailure()
               << "the click on " << name.toStdString() << " was never released";
    return ::testing::AssertionFailure()
           << "the click on " << name.toStdString() << " went "
           << (watch.elsewhere().isEmpty() ? std::string("nowhere")
                                           : "to " + watch.elsewhere().toStdString());
}

::testing::AssertionResult
realMenuChoice(RealInput &input, QMainWindow &window, const QStringList &path, int deadlineMs)
{
    QMenuBar *bar = window.menuBar();
    QAction *title = realClickActionIn(bar->actions(), path.value(0));
    if (!title || !title->menu())
        return ::testing::AssertionFailure() << "no menu " << path.value(0).toStdString();
    if (!title->isEnabled())
        return ::testing::AssertionFailure() << "the menu " << path.value(0).toStdString() << " is disabled";
    // A bar filled a moment ago is laid out by the next events; until then its later titles lie
    // outside it.
    if (!waitUntil([bar, title] { return bar->rect().contains(bar->actionGeometry(title)); }, deadlineMs))
        return ::testing::AssertionFailure()
               << "the menu " << path.value(0).toStdString() << " is not in the bar";
    ::testing::AssertionResult clicked
        = realClick(input, *bar, deadlineMs, bar->actionGeometry(title).center());
    if (!clicked)
        return clicked;
    return realPopupChoice(input, *title->menu(), path.mid(1), deadlineMs);
}

::testing::AssertionResult
realPopupChoice(RealInput &input, QMenu &popup, const QStringList &path, int deadlineMs)
{
    QMenu *menu = &popup;
    for (qsizetype step = 0; step < path.size() && menu; ++step) {
        if (!waitUntil([menu] { return menu->isVisible(); }, deadlineMs))
            return ::testing::AssertionFailure()
                   << "the menu " << menu->title().toStdString() << " did not open";
        QAction *item = realClickActionIn(menu->actions(), path.at(step));
        if (!item || !item->isEnabled()) {
            menu->close();
            return ::testing::AssertionFailure()
                   << "the item " << path.at(step).toStdString() << " is " << (item ? "disabled" : "missing");
        }
        // A chosen item closes its menu, which may go with its items.
        QMenu *submenu = item->menu();
        ::testing::AssertionResult clicked
            = realClick(input, *menu, deadlineMs, menu->actionGeometry(item).center());
        if (!clicked)
            return clicked;
        menu = submenu;
    }
    return ::testing::AssertionSuccess();
}

} // namespace orvella::test
