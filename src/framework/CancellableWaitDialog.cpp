/*
 * Shows the wait window from its constructor and ends in one of two ways: reject hides it and
 * reports the cancel, while finish drops the callback and deletes it.
 */
#include "framework/CancellableWaitDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace orvella {

CancellableWaitDialog::CancellableWaitDialog(QWidget *owner,
                                             const QString &title,
                                             const QString &message,
                                             std::function<void()> onCancel)
    : QDialog(owner)
    , m_onCancel(std::move(onCancel))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setFixedSize(WIDTH, HEIGHT);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(message, this));
    auto *bar = new QProgressBar(this);
    // No share of the work is known: the bar only shows that it goes on.
    bar->setRange(0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    connect(m_cancel, &QPushButton::clicked, this, &CancellableWaitDialog::reject);
    if (owner) {
        // An owner frame of 1000 by 800 at 0,0 has its centre at 499,399, so the dialog goes to
        // 337,349.
        const QRect reference = owner->frameGeometry();
        move(reference.center().x() - WIDTH / 2, reference.center().y() - HEIGHT / 2);
    }
    show();
}

void CancellableWaitDialog::finish()
{
    m_onCancel = nullptr;
    hide();
    deleteLater();
}

void CancellableWaitDialog::reject()
{
    // The callback is emptied before it runs, so a second reject made from inside it cannot report
    // the cancel twice.
    if (std::function<void()> cancel = std::exchange(m_onCancel, nullptr))
        cancel();
    QDialog::reject();
}

} // namespace orvella
