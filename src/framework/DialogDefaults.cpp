#include "framework/DialogDefaults.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QPushButton>

namespace orvella {

namespace {

// A dialog learns its main button when the button is marked default inside it. A button is marked
// again each time it shows: one marked while its panel was still being built, outside any dialog,
// is by then in its dialog, and one on a page of tabs takes the mark back from another page's.
class DialogDefaultsMainMark final : public QObject
{
public:
    explicit DialogDefaultsMainMark(QPushButton *main)
        : QObject(main)
        , m_main(main)
    {
        main->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_main && event->type() == QEvent::Show && qobject_cast<QDialog *>(m_main->window())) {
            m_main->setDefault(false);
            m_main->setDefault(true);
        }
        return false;
    }

private:
    QPushButton *m_main; // not owned: the button owns this mark
};

// Marks the main button of a form default whenever the focus goes into the form.
class DialogDefaultsFormMark final : public QObject
{
public:
    DialogDefaultsFormMark(QWidget *form, QPushButton *main)
        : QObject(main)
        , m_form(form)
        , m_main(main)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (now && m_form && m_form->isAncestorOf(now))
                m_main->setDefault(true);
        });
    }

private:
    QPointer<QWidget> m_form;
    QPushButton *m_main; // not owned: the button owns this mark
};

} // namespace

void DialogDefaults::setMainActionOf(QWidget *form, QPushButton *main)
{
    setMainAction(main);
    new DialogDefaultsFormMark(form, main);
}

void DialogDefaults::setMainAction(QPushButton *main)
{
    main->setAutoDefault(true);
    main->setDefault(true);
    new DialogDefaultsMainMark(main);
}

void DialogDefaults::keepOffReturn(QPushButton *button)
{
    button->setDefault(false);
    button->setAutoDefault(false);
}

} // namespace orvella
