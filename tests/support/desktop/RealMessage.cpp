#include "support/desktop/RealMessage.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"
#include "support/desktop/RealClick.h"
#include "support/desktop/ScreenPaintCheck.h"
#include "support/desktop/XServerView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPointer>

#include <algorithm>

namespace orvella::test {

std::unique_ptr<WindowWatch> answerRealMessage(RealInput &input,
                                               const XServerView &screen,
                                               const QString &title,
                                               const QString &button,
                                               int deadlineMs,
                                               RealMessageSeen &seen)
{
    return whenWindowShows(title, [&input, &screen, button, deadlineMs, &seen](QWidget *shown) {
        const QPointer<QWidget> box(shown);
        for (const QLabel *label : shown->findChildren<QLabel *>())
            seen.text += label->text();
        const QDeadlineTimer deadline(deadlineMs);
        const auto remaining = [&deadline] {
            return int(std::max<qint64>(1, deadline.remainingTime()));
        };
        // Another message may come over this one between the look and the click, or between the
        // press and the release: the click is kept from it then, and made again once this one is
        // on top. It counts once the message has gone.
        while (box && box->isVisible() && !deadline.hasExpired()) {
            const bool ready = waitUntil(
                [&] {
                    return box && screen.isManaged(box->winId())
                           && (box->windowModality() == Qt::NonModal
                               || QApplication::activeModalWidget() == box);
                },
                remaining());
            QAbstractButton *answer = box ? findButton(box, button) : nullptr;
            if (!ready || !answer)
                break;
            seen.painted = bool(showsWhatItPaints(screen, *box));
            seen.clicked = realClick(input, *answer, remaining())
                           && waitUntil([&box] { return !box || !box->isVisible(); }, remaining());
        }
        // A message the pointer could not answer is closed, so that the road goes on to fail.
        if (box && box->isVisible()) {
            seen.clicked = false;
            box->close();
        }
    });
}

} // namespace orvella::test
