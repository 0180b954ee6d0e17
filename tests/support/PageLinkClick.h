#pragma once

#include "support/EventWait.h"

#include <QDeadlineTimer>
#include <QRectF>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <optional>

namespace orvella::test {

// The box of the page's element of that id in the view, once the page has laid it out; none
// when it did not appear within the deadline. GUI thread.
inline std::optional<QRectF> pageElementBox(QWebEngineView &view, const QString &id, int deadlineMs = 30000)
{
    QRectF box;
    bool placed = false;
    bool asked = false;
    const bool found = waitUntil(
        [&] {
            // One question at a time, and none once answered: its answer must not outlive this call.
            if (!placed && !asked) {
                asked = true;
                view.page()->runJavaScript(
                    QStringLiteral("(function(){var e=document.getElementById('%1');if(!e)return null;"
                                   "var r=e.getBoundingClientRect();return [r.x,r.y,r.width,r.height];})()")
                        .arg(id),
                    [&](const QVariant &answer) {
                        const QVariantList list = answer.toList();
                        if (list.size() == 4 && list[2].toDouble() > 0) {
                            box = QRectF(list[0].toDouble(), list[1].toDouble(), list[2].toDouble(),
                                         list[3].toDouble());
                            placed = true;
                        }
                        asked = false;
                    });
            }
            return placed;
        },
        deadlineMs);
    // A question still open when the deadline passed is answered before the locals go.
    waitUntil([&] { return !asked; }, deadlineMs);
    if (!found)
        return std::nullopt;
    return box;
}

// Clicks the page's element of that id with a real mouse click on the view, once the page has
// laid it out; false when it did not appear within the deadline. GUI thread.
inline bool clickPageElement(QWebEngineView &view, const QString &id, int deadlineMs = 30000)
{
    const std::optional<QRectF> box = pageElementBox(view, id, deadlineMs);
    if (!box || !view.focusProxy())
        return false;
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, box->center().toPoint());
    return true;
}

// Clicks the element until the click shows its effect: a click that reaches the view before the
// page takes input is lost. False when the effect did not come within the deadline.
inline bool clickPageElementUntil(QWebEngineView &view,
                                  const QString &id,
                                  const std::function<bool()> &effect,
                                  int deadlineMs = 30000)
{
    const QDeadlineTimer deadline(deadlineMs);
    while (!deadline.hasExpired()) {
        if (clickPageElement(view, id, int(deadline.remainingTime())) && waitUntil(effect, 10000))
            return true;
    }
    return effect();
}

} // namespace orvella::test
