/*
 * Puts a label into a view's viewport or onto a pane and ties a keeper object to it that filters
 * that widget's events. The keeper is a child of the label and the label a child of the widget, so
 * Qt's parent ownership frees both. For a view the keeper also follows the model and settles place
 * and visibility in one refresh; for a pane it sets the geometry alone. The label's object name is
 * how later calls find a view's line again.
 */
#include "widgets/EmptyNote.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace orvella {

namespace {

const char kEmptyNoteName[] = "emptyNote";
constexpr int kEmptyNoteMargin = 6;

// Keeps the line over the view's top and shown exactly while the model is empty.
class EmptyNoteKeeper : public QObject
{
public:
    EmptyNoteKeeper(QAbstractItemView *view, QLabel *note)
        : QObject(note)
        , m_view(view)
        , m_note(note)
    {
        view->viewport()->installEventFilter(this);
        watch(view->model());
        refresh();
    }

    void watch(QAbstractItemModel *model)
    {
        // Without this, a model the view has left would go on triggering refreshes, and a return
        // to it would connect everything twice.
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        if (!model)
            return;
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model, signal, this, [this] { refresh(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { refresh(); });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { refresh(); });
    }

    void refresh()
    {
        if (!m_view)
            return;
        // Must come before the row count below: the view's root index belongs to its current
        // model, so m_model has to be that same model.
        if (m_view->model() != m_model)
            watch(m_view->model());
        const QRect inside = m_view->viewport()->rect().adjusted(
            kEmptyNoteMargin, kEmptyNoteMargin, -kEmptyNoteMargin, -kEmptyNoteMargin);
        // The height follows from the text wrapped at the inner width: a viewport 200 wide leaves
        // 200 - 2 * 6 = 188 for the label.
        m_note->setGeometry(inside.x(), inside.y(), inside.width(), m_note->heightForWidth(inside.width()));
        // Counts only the rows under the view's root, so a view rooted at an empty branch shows
        // the line even if the model has rows elsewhere. No model counts as empty.
        m_note->setVisible(!m_model || m_model->rowCount(m_view->rootIndex()) == 0);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            refresh();
        // A view tells no one of a model set later; its next paint shows it, and the line follows
        // once that paint is over.
        else if (event->type() == QEvent::Paint && m_view && m_view->model() != m_model)
            QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QAbstractItemView> m_view;
    QLabel *m_note;
    QPointer<QAbstractItemModel> m_model;
};

// Keeps the line across a plain pane, inside its contents and clear of its edge.
class EmptyNotePaneKeeper : public QObject
{
public:
    EmptyNotePaneKeeper(QWidget *pane, QLabel *note)
        : QObject(note)
        , m_note(note)
    {
        pane->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            const auto *pane = static_cast<QWidget *>(watched);
            m_note->setGeometry(pane->contentsRect().adjusted(
                kEmptyNoteMargin, kEmptyNoteMargin, -kEmptyNoteMargin, -kEmptyNoteMargin));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel *m_note;
};

} // namespace

QLabel *EmptyNote::make(const QString &text, QWidget *parent)
{
    auto *note = new QLabel(text, parent);
    note->setObjectName(QLatin1String(kEmptyNoteName));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    QFont italic = note->font();
    italic.setItalic(true);
    note->setFont(italic);
    return note;
}

void EmptyNote::attach(QAbstractItemView *view, const QString &text)
{
    QWidget *viewport = view->viewport();
    if (auto *note = viewport->findChild<QLabel *>(QLatin1String(kEmptyNoteName), Qt::FindDirectChildrenOnly)) {
        note->setText(text);
        // The keeper declares no Q_OBJECT, so dynamic_cast picks it out of the children; its
        // refresh fits the label's height to the new text.
        for (QObject *child : note->children()) {
            if (auto *keeper = dynamic_cast<EmptyNoteKeeper *>(child))
                keeper->refresh();
        }
        return;
    }
    QLabel *note = make(text, viewport);
    // Clicks reach the view under the line.
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    new EmptyNoteKeeper(view, note);
}

QLabel *EmptyNote::overPane(QWidget *pane, const QString &text, Qt::Alignment alignment)
{
    QLabel *note = make(text, pane);
    note->setAlignment(alignment);
    // Clicks reach the pane under the line.
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    new EmptyNotePaneKeeper(pane, note);
    return note;
}

QLabel *EmptyNote::shownOn(const QAbstractItemView *view)
{
    auto *note = view->viewport()->findChild<QLabel *>(QLatin1String(kEmptyNoteName), Qt::FindDirectChildrenOnly);
    // isVisibleTo leaves the view's own visibility out, so a view on a hidden tab still reports
    // its line.
    return note && note->isVisibleTo(view) ? note : nullptr;
}

} // namespace orvella
