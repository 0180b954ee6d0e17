#pragma once

#include "framework/GuiThreadCheck.h"
#include "lighttable/ImageCompare.h"
#include "lighttable/ImageCompareComparePanel.h"
#include "lighttable/ImageCompareDisplayPanel.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "widgets/OvComboBox.h"

#include "editor/ImageEditorFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <set>

namespace orvella::test {

// The main window over an EditorTestProject of flat-coloured 1100 x 733 proxies (a00.jpg, a01.jpg,
// ...), its light table in front, and the compare view opened from it as a person opens it. Every
// test ends with no widget touched off the GUI thread and no cross-thread warning from Qt.
class ImageCompareFixture : public ImageEditorFixture
{
protected:
    void SetUp() override
    {
        ImageEditorFixture::SetUp();
        m_violations = GuiThreadCheck::violationCount();
        m_threadWarnings = std::make_unique<QtThreadWarnings>();
    }

    void TearDown() override
    {
        for (QWidget *frame : compareFrames())
            delete frame;
        EXPECT_EQ(GuiThreadCheck::violationCount(), m_violations) << "a widget was touched off the GUI thread";
        EXPECT_EQ(m_threadWarnings->seen(), 0) << "Qt warned of a cross-thread use";
        m_threadWarnings.reset();
        ImageEditorFixture::TearDown();
    }

    static QStringList imageNames(int count)
    {
        QStringList names;
        for (int index = 0; index < count; ++index)
            names << QStringLiteral("a%1.jpg").arg(index, 2, 10, QLatin1Char('0'));
        return names;
    }

    void openCompareProject(int images, const std::function<void(EditorTestProject &)> &prepare = {})
    {
        openEditorProject(imageNames(images), prepare);
        clickTab(QStringLiteral("Light Table"));
        panel()->setSelectedGroup(&kit->project->getAllGroup());
    }

    LightTablePanel *panel() const { return ImageMain::getLightTablePanel(); }
    const std::shared_ptr<ImageData> &image(int index) const { return kit->images[std::size_t(index)]; }

    // Clicks the images' cells on the grid, Ctrl held after the first; the first click leaves the
    // earlier selection.
    void selectOnLightTable(const std::vector<int> &indices)
    {
        LightTable *table = panel()->getLightTable();
        ASSERT_TRUE(waitUntil([&] { return table->model() && table->getImages().size() == kit->images.size(); }));
        for (std::size_t at = 0; at < indices.size(); ++at) {
            const auto &shown = table->getImages();
            const auto found = std::find(shown.begin(), shown.end(), image(indices[at]));
            ASSERT_NE(found, shown.end());
            const int index = int(found - shown.begin());
            const int columns = std::max(table->getColumnCount(), 1);
            const QModelIndex cell = table->model()->index(index / columns, index % columns);
            table->scrollTo(cell);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, at == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              table->visualRect(cell).center());
        }
        ASSERT_EQ(panel()->getSelectedImages().size(), indices.size());
    }

    static std::vector<QWidget *> compareFrames()
    {
        std::vector<QWidget *> frames;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("compareImages"))
                frames.push_back(widget);
        }
        return frames;
    }

    // The open compare view, once its frame is shown and laid out; null when none opened.
    static ImageCompare *openedCompare()
    {
        for (QWidget *frame : compareFrames()) {
            if (!frame->isVisible())
                continue;
            for (QWidget *child : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (auto *view = dynamic_cast<ImageCompare *>(child)) {
                    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
                    QCoreApplication::processEvents();
                    return view;
                }
            }
        }
        return nullptr;
    }

    // " Compare " on the light table over the images.
    ImageCompare *compareByButton(const std::vector<int> &indices)
    {
        selectOnLightTable(indices);
        click(panel()->findChild<QPushButton *>(QStringLiteral("compare")));
        return openedCompare();
    }

    static std::vector<ImageCompare::DisplayPanel *> shownPanes(const ImageCompare &view)
    {
        return view.getShownPanes();
    }

    static QToolButton *paneButton(const ImageCompare::DisplayPanel &pane, const QString &name)
    {
        return pane.findChild<QToolButton *>(name);
    }

    // Clicks the middle of the pane's image, which makes it the target.
    static void clickImage(ImageCompare::DisplayPanel &pane)
    {
        ImageCompare::ComparePanel *surface = pane.getSurface();
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, surface->getImageRect().center());
    }

    // Chooses the item of the box by its keys, from its first item down.
    static void chooseItem(QComboBox *box, const QString &text)
    {
        const int wanted = box->findText(text);
        ASSERT_GE(wanted, 0) << text.toStdString();
        QTest::keyClick(box, Qt::Key_Home);
        for (int step = 0; step < wanted; ++step)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentIndex(), wanted);
    }

private:
    int m_violations = 0;
    std::unique_ptr<QtThreadWarnings> m_threadWarnings;
};

} // namespace orvella::test
