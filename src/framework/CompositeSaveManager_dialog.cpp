/*
 * Keeps the caller waiting until the running composite saves have finished, with a small progress
 * window on screen meanwhile. The threads are listed once, so the bar's range, its value and the
 * wait all concern the same saves; with none running, no window appears.
 */
#include "templates/CompositeSaveManager.h"

#include "base/UiUtils.h"
#include "framework/GuiThreadCheck.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QProgressBar>

#include <memory>

namespace orvella {

void CompositeSaveManager::waitForSaveFinish(QWidget *parent)
{
    GuiThreadCheck::assertGuiThread("CompositeSaveManager::waitForSaveFinish");
    const Threads live = getActiveThreads();
    if (live.empty())
        return;
    const auto dialog = std::make_unique<QDialog>(parent);
    dialog->setObjectName(QStringLiteral("FinalizingComposites"));
    dialog->setWindowTitle(QStringLiteral("Finalizing Composites"));
    dialog->setModal(false);
    auto *bar = new QProgressBar(dialog.get());
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(0, getProgress(live).toWrite);
    auto *layout = new QHBoxLayout(dialog.get());
    layout->addWidget(bar);
    dialog->setFixedSize(250, 50);
    if (parent)
        dialog->move(UiUtils::getLocationRelativeTo(dialog->size(), parent->frameGeometry()));
    dialog->show();
    waitForThreads(live, [this, &live, bar] {
        bar->setValue(getProgress(live).written);
        // repaint draws the new value at once, where update would leave it to a later paint event.
        bar->repaint();
    });
    dialog->hide();
}

} // namespace orvella
