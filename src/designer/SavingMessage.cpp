/*
 * Keeps a modal message painted while slow work runs elsewhere. runWhileShown shows the dialog,
 * starts a worker with the given steps and waits in a local event loop; the worker's finished
 * quits that loop, and the dialog is then hidden. The caller is blocked throughout, so the steps
 * may refer to its local variables.
 */
#include "designer/SavingMessage.h"

#include "base/BackgroundWorker.h"
#include "base/Console.h"
#include "base/UiUtils.h"
#include "framework/TableLayout.h"
#include "widgets/ResourcePack.h"

#include <QEventLoop>
#include <QLabel>
#include <QPointer>

namespace orvella {

namespace {

// The steps on their own thread; its end, on the GUI thread, ends the waiting loop.
class SavingSteps : public BackgroundWorker
{
public:
    SavingSteps(std::function<void()> steps, QEventLoop &loop)
        : m_steps(std::move(steps))
        , m_loop(&loop)
    {}

protected:
    QVariant construct() override
    {
        // The loop waits for finished, which a throwing construct would skip.
        try {
            m_steps();
        } catch (const std::exception &failure) {
            // The failure ends here in the log and runWhileShown returns as usual; a caller that
            // must know of it has to record it inside the steps.
            Console::errorLog(QStringLiteral(" SAVING FAILED ") + QString::fromUtf8(failure.what()));
        }
        return QVariant();
    }
    void finished() override
    {
        // The loop lives on the stack of runWhileShown and may be gone if it was ended by
        // something other than this quit.
        if (m_loop)
            m_loop->quit();
    }

private:
    std::function<void()> m_steps;
    QPointer<QEventLoop> m_loop;
};

} // namespace

SavingMessage::SavingMessage(QWidget *owner)
    : QDialog(owner && owner->window() ? owner->window() : nullptr)
{
    setWindowTitle(QStringLiteral("Saving"));
    setModal(true);
    auto *layout = new TableLayout({10, TableLayout::PREFERRED, 10, TableLayout::PREFERRED, 10},
                                   {10, TableLayout::PREFERRED, 10}, this);
    auto *hourglass = new QLabel(this);
    hourglass->setPixmap(ResourcePack::getImageIcon(QStringLiteral("hourglass.gif")).pixmap(32, 32));
    layout->addWidget(hourglass, QStringLiteral("1,1,c,c"));
    layout->addWidget(new QLabel(QStringLiteral("Please wait..."), this), QStringLiteral("3,1,l,c"));
    setCursor(Qt::WaitCursor);
}

void SavingMessage::runWhileShown(QWidget *owner, const std::function<void()> &steps)
{
    SavingMessage message(owner);
    // Uses the size hint because the dialog has not been laid out yet; without a parent the window
    // system chooses the place.
    if (QWidget *parent = message.parentWidget())
        message.move(UiUtils::getLocationRelativeTo(message.sizeHint(), parent->frameGeometry()));
    message.show();
    QEventLoop loop;
    auto worker = std::make_shared<SavingSteps>(steps, loop);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    message.unsetCursor();
    message.hide();
}

} // namespace orvella
