/*
 * Answers a colour chooser by polling from a timer on the GUI thread, which keeps firing inside a
 * modal dialog's own event loop. A watch therefore has to exist before the call that opens the
 * chooser, and it answers one chooser at most. The factories at the end differ only in whether
 * they hand the watch a colour.
 */
#include "support/ColorChooserAnswer.h"

#include "widgets/CustomColorChooserDialog.h"
#include "widgets/CustomSwatchPanel.h"

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace orvella::test {

namespace {

class ColorChooserWatch : public ColorChooserAnswer
{
public:
    explicit ColorChooserWatch(std::optional<QColor> color)
        : m_color(std::move(color))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(20);
    }

    bool fired() const override { return m_fired; }
    QString answeredTitle() const override { return m_title; }

private:
    void look()
    {
        CustomColorChooserDialog *dialog = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *chooser = qobject_cast<CustomColorChooserDialog *>(window); chooser && chooser->isVisible())
                dialog = chooser;
        }
        if (!dialog)
            return;
        // Stopped before events are processed below, which could otherwise run this method again
        // for the same dialog.
        m_timer.stop();
        m_fired = true;
        m_title = dialog->windowTitle();
        QCoreApplication::processEvents();
        // Without a colour, or when the palette lacks it, the dialog is cancelled, so it still
        // gets an answer.
        if (m_color && pickFromPalette(*dialog, *m_color))
            click(dialog->okButton());
        else
            click(dialog->cancelButton());
    }

    // Clicks the palette cell of the colour; false, a test failure, when no cell holds it.
    static bool pickFromPalette(const CustomColorChooserDialog &dialog, const QColor &color)
    {
        auto *panel = qobject_cast<CustomSwatchPanel *>(dialog.chooser()->widget(0));
        CustomSwatchPanel::MainSwatchPanel *grid = panel ? panel->mainSwatchPanel() : nullptr;
        if (!grid) {
            ADD_FAILURE() << "the colour chooser has no palette";
            return false;
        }
        // The palette is the first tab; it is brought to the front before its cells are clicked.
        if (QTabBar *tabs = dialog.chooser()->tabBar(); dialog.chooser()->currentIndex() != 0)
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
        // Scans row by row, so the first match lies on the cell's top edge: a hit at (30, 15) is
        // clicked at (32, 17). The comparison includes alpha.
        for (int y = 0; y < grid->height(); ++y) {
            for (int x = 0; x < grid->width(); ++x) {
                if (grid->getColorForLocation(x, y).rgba() == color.rgba()) {
                    // A step into the cell, clear of its edge.
                    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(x + 2, y + 2));
                    return true;
                }
            }
        }
        ADD_FAILURE() << "the palette has no cell of " << color.name().toStdString();
        return false;
    }

    // Empty means cancel.
    std::optional<QColor> m_color;
    QTimer m_timer;
    QString m_title;
    bool m_fired = false;
};

} // namespace

std::unique_ptr<ColorChooserAnswer> ColorChooserAnswer::choose(const QColor &color)
{
    return std::make_unique<ColorChooserWatch>(color);
}

std::unique_ptr<ColorChooserAnswer> ColorChooserAnswer::cancel()
{
    return std::make_unique<ColorChooserWatch>(std::nullopt);
}

} // namespace orvella::test
