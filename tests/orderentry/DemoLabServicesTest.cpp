// The demo lab that a fresh installation starts with offers what a lab offers on the finishing
// screens: its paper, finishing and mounting services for the entire order and per print size,
// and the paper chosen there reaches the lab's order document.

#include "base/AppState.h"
#include "base/settings/DataHome.h"
#include "image/CropSet.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "order/OrderData.h"
#include "orderentry/FinishingServicesPanel.h"
#include "orderentry/OrderServicesDisplay.h"

#include "support/BuiltInstallation.h"
#include "support/ModalDialogRun.h"
#include "support/OrderDataBuilder.h"
#include "support/OrderTestProject.h"
#include "support/ProjectFixture.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <string>

namespace orvella {
namespace {

// The toggles below the root, top to bottom: the text of each and whether it is ticked; only
// those shown when asked.
QStringList demoLabToggles(const QWidget &root, bool shownOnly)
{
    // Push buttons such as Save & Close are also QAbstractButtons, so the two casts below keep
    // just check boxes and radio buttons.
    QList<QAbstractButton *> toggles;
    for (QAbstractButton *button : root.findChildren<QAbstractButton *>()) {
        // isVisible() is false for a child of a window that isn't on screen. With shownOnly set,
        // root must therefore be showing, or the list comes back empty.
        if ((!shownOnly || button->isVisible())
            && (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)))
            toggles << button;
    }
    // Unlaid-out toggles keep the order they were made in, which is the order they are shown in.
    std::stable_sort(toggles.begin(), toggles.end(), [](const QAbstractButton *a, const QAbstractButton *b) {
        // Each y is mapped to the window because toggles in different parents have coordinates
        // that can't be compared directly.
        return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    QStringList texts;
    // A ticked toggle gets a suffix, so one string comparison covers text, order and state: a
    // ticked Lustre reads "Lustre [x]".
    for (const QAbstractButton *toggle : toggles)
        texts << toggle->text() + (toggle->isChecked() ? QStringLiteral(" [x]") : QString());
    return texts;
}

// The demo catalogue as the installation reads it (the lab.zip built beside the tests), bound to
// a project with a.jpg and b.jpg.
class DemoLabServicesTest : public test::ProjectFixture
{
protected:
    // The install variable has to point at the copied archive before loadLab runs. A failed ASSERT
    // leaves SetUp early and skips the test body, but TearDown still runs, so the variable's old
    // state is recorded before the first ASSERT.
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // Kept apart from the value because qgetenv returns an empty array both for an unset
        // variable and for an empty one.
        m_hadInstallDir = qEnvironmentVariableIsSet(DataHome::INSTALL_DIR_VARIABLE);
        m_previousInstallDir = qgetenv(DataHome::INSTALL_DIR_VARIABLE);
        const QString install = pathInHome(QStringLiteral("install"));
        ASSERT_TRUE(test::BuiltInstallation::copyInto(install, {test::BuiltInstallation::labArchive()}).ok());
        qputenv(DataHome::INSTALL_DIR_VARIABLE, QFile::encodeName(install));
        const IoResult<std::shared_ptr<OrvelLab>> loaded = OrvelLab::loadLab();
        ASSERT_TRUE(loaded.ok()) << loaded.errorMessage().toStdString();
        kit = std::make_unique<test::OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/Demo")));
        // The kit, its project and AppState are all given the same loaded lab, so the sizes the
        // tests order come from the catalogue whose services they check.
        kit->lab = loaded.value();
        kit->project->setLab(kit->lab);
        AppState::setLab(kit->lab, kit->lab->getLabID(), kit->lab->getLabName());
        first = kit->addImage(QStringLiteral("a.jpg"));
        second = kit->addImage(QStringLiteral("b.jpg"));
    }

    // Puts the process environment back as it was found, since later tests in the same run share
    // it. A null kit, left by a SetUp that stopped early, is harmless to reset.
    void TearDown() override
    {
        AppState::resetForTests();
        kit.reset();
        if (m_hadInstallDir)
            qputenv(DataHome::INSTALL_DIR_VARIABLE, m_previousInstallDir);
        else
            qunsetenv(DataHome::INSTALL_DIR_VARIABLE);
        ProjectFixture::TearDown();
    }

    // Orders one print of the image's first crop. The size is checked first so that an ID missing
    // from the catalogue fails with its name; the ASSERT leaves just this helper, not the calling
    // test.
    void order(const std::shared_ptr<ImageData> &image, const QString &sizeId)
    {
        ASSERT_NE(kit->size(sizeId), nullptr) << sizeId.toStdString();
        kit->order().updateQty(image, kit->firstCrop(*image), kit->size(sizeId), 1, false);
    }

    // Picks a row with a real mouse click rather than by setting the current row. visualItemRect
    // is in viewport coordinates, so the click goes to the viewport and not to the list itself.
    static void chooseEntry(const QDialog &dialog, const QString &text)
    {
        auto *list = dialog.findChild<QListWidget *>();
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        ASSERT_EQ(list->currentItem(), found.first());
    }

    std::unique_ptr<test::OrderTestProject> kit;
    std::shared_ptr<ImageData> first;
    std::shared_ptr<ImageData> second;

private:
    bool m_hadInstallDir = false;
    QByteArray m_previousInstallDir;
};

// Two images in two sizes give the list three rows: the entire order, then one for each ordered
// size.
TEST_F(DemoLabServicesTest, FinishingServicesOffersPaperAndFinishesForTheEntireOrderAndEachSize)
{
    order(first, QStringLiteral("4x6"));
    order(second, QStringLiteral("8x10"));
    OrderServicesDisplay display(*kit->lab, nullptr, &kit->order());
    test::whileModalShown(display, [](QDialog &dialog) {
        auto *list = dialog.findChild<QListWidget *>();
        ASSERT_NE(list, nullptr);
        QStringList entries;
        for (int row = 0; row < list->count(); ++row)
            entries << list->item(row)->text();
        EXPECT_EQ(entries, (QStringList{"Entire Order", "4x6", "8x10"}));
        // Mounting is chosen per size only.
        EXPECT_EQ(demoLabToggles(dialog, true),
                  (QStringList{"Lustre [x]", "Glossy", "*Black and White", "*Sepia", "Colour Proofing"}));
        // Per size, Mount on Board takes the place of Colour Proofing and the two finishes lose
        // their asterisk. The toggles are read afresh after each choice.
        for (const char *size : {"4x6", "8x10"}) {
            SCOPED_TRACE(size);
            chooseEntry(dialog, QString::fromLatin1(size));
            EXPECT_EQ(demoLabToggles(dialog, true),
                      (QStringList{"Lustre [x]", "Glossy", "Black and White", "Sepia", "Mount on Board"}));
        }
    });
}

// Follows one choice from the click through the order's paper ID to the lab's XML.
TEST_F(DemoLabServicesTest, GlossyChosenForTheEntireOrderIsTheOrdersPaperInTheOrderDocument)
{
    order(first, QStringLiteral("4x6"));
    OrderServicesDisplay display(*kit->lab, nullptr, &kit->order());
    test::whileModalShown(display, [](QDialog &dialog) {
        QAbstractButton *glossy = test::findButton(&dialog, QStringLiteral("Glossy"));
        ASSERT_NE(glossy, nullptr);
        // On its mark: the toggle may stretch past its text.
        QTest::mouseClick(glossy, Qt::LeftButton, {}, QPoint(8, glossy->height() / 2));
        EXPECT_TRUE(glossy->isChecked());
        EXPECT_FALSE(test::findButton(&dialog, QStringLiteral("Lustre"))->isChecked());
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    // Choosing the paper for the whole order brings up exactly one message with this title.
    EXPECT_EQ(test::ScriptedUser::current().shownTitled(QStringLiteral("Order Level Paper Type")).size(), 1u);
    EXPECT_EQ(kit->order().getMasterPaperTypeID(), QStringLiteral("31"));

    // Built after the dialog has closed, so the data is taken from an order that already holds the
    // new paper.
    OrderData data = test::OrderDataBuilder(kit->lab, kit->order()).build();
    const std::unique_ptr<pugi::xml_document> document
        = kit->order().getLabOrderXml(*kit->project, data, QString());
    QStringList papers;
    // Collects each order-service in the document, so a leftover Lustre entry or a second Glossy
    // one would fail the comparison as surely as a missing one.
    for (const pugi::xpath_node &node : document->select_nodes("//lab-order-services/order-service"))
        papers << QString::fromUtf8(node.node().child_value("id")) + QLatin1Char(' ')
                      + QString::fromUtf8(node.node().child_value("description"));
    EXPECT_EQ(papers, QStringList{QStringLiteral("31 Glossy")});
}

TEST_F(DemoLabServicesTest, PrintServicesOfferMountOnBoardForA4x6PrintButNotForWallets)
{
    // The two lists differ in their last entry alone: a 4x6 print offers Mount on Board and W does
    // not.
    const struct
    {
        const char *sizeId;
        QStringList toggles;
    } cases[] = {
        {"4x6", {"Lustre [x]", "Glossy", "*Black and White", "*Sepia", "Mount on Board"}},
        {"W", {"Lustre [x]", "Glossy", "*Black and White", "*Sepia"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sizeId);
        // Both cases use the same image, so the previous size is removed first; otherwise the W
        // case would still have the 4x6 print on order.
        kit->order().removeImageOrders(*first);
        order(first, QString::fromLatin1(c.sizeId));
        FinishingServicesPanel panel(*kit->lab, first, kit->firstCrop(*first), &kit->order(), false);
        // The panel is never shown, so asking for shown toggles alone would give an empty list.
        EXPECT_EQ(demoLabToggles(panel, false), c.toggles);
    }
}

} // namespace
} // namespace orvella
