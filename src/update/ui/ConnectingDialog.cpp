/*
 * Builds the small fixed-size dialog that an update run fills with rows, and reports a close event
 * to the run through a callback.
 */
#include "update/ui/ConnectingDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>

namespace orvella {

ConnectingDialog::ConnectingDialog(QWidget *owner, bool modal, std::function<void()> onUserClose)
    : QDialog(owner)
    , m_onUserClose(std::move(onUserClose))
    , m_grid(new QGridLayout(this))
{
    setWindowTitle(QStringLiteral("Connecting..."));
    setModal(modal);
    m_grid->setHorizontalSpacing(5);
    m_grid->setVerticalSpacing(5);
    setFixedSize(WIDTH, HEIGHT);
    const QRect reference = owner ? owner->frameGeometry()
                                  : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect());
    // The half width is cut to a whole number, 325 / 2 = 162.
    move(reference.center().x() - WIDTH / 2, reference.center().y() - 140);
}

void ConnectingDialog::addRow(QWidget *widget)
{
    m_grid->addWidget(widget, m_grid->rowCount(), 0);
}

void ConnectingDialog::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    // The base class handles the event first; an empty callback is allowed and skipped.
    if (m_onUserClose)
        m_onUserClose();
}

} // namespace orvella
