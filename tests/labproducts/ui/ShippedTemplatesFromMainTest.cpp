/*
 * Drives the real windows over the installed demo lab and starter library to check which shipped
 * templates each designer offers. Both tests first open a demo lab project, then wait for the
 * template lists to fill before reading names from them. The sizes a dialog proposes are captured
 * while it is open and compared as text afterwards.
 */
#include "designer/FullScreenDesignerWindow.h"
#include "templates/ui/DigitalTemplateThumbs.h"

#include "DigitalProductsFixture.h"
#include "shell/ImageMainTools.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>

namespace orvella::test {

// A fresh data home started on the installation beside the tests (the demo lab's lab.zip and the
// starter library), with a project of the demo lab open: the shipped templates reach both
// designers.
class ShippedTemplatesFromMainTest : public DigitalProductsFixture
{
protected:
    // The asserts here end only this helper, not the calling test. The last wait holds the test
    // back until the second image menu entry is enabled, so that menu choices are not made too
    // early.
    void openDemoLabProject()
    {
        start();
        m_project = newProject(QStringLiteral("Wedding"));
        ASSERT_TRUE(openOnWorker(m_project).isNull());
        window().createMenuBar();
        ASSERT_TRUE(waitUntil([this] { return window().getImageMainMenu()->actions().at(1)->isEnabled(); }));
    }

    static QStringList names(const std::vector<std::shared_ptr<DigitalTemplateThumb>> &records)
    {
        QStringList shown;
        for (const auto &record : records)
            shown.append(record->getName());
        return shown;
    }
};

TEST_F(ShippedTemplatesFromMainTest, TheDesignerWindowListsTheStarterLibraryAndNewCompositeProposesTenByEight)
{
    openDemoLabProject();
    chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Composite Designer")});
    FullScreenDesignerWindow *designer = window().tools().designerWindow();
    ASSERT_NE(designer, nullptr);
    DigitalTemplateThumbs *browser = designer->getTemplateThumbs();
    ASSERT_NE(browser, nullptr);
    // The list fills some time after the window opens, so wait for eight entries, as many as the
    // names checked below.
    ASSERT_TRUE(waitUntil([browser] { return browser->shownTemplates().size() >= 8; }));
    const QStringList shown = names(browser->shownTemplates());
    for (const char *name : {"Classic Portrait 8x10", "Titled Landscape 10x8", "Double Portrait 5x7",
                             "Square Pair 10x10", "Triptych 10x8", "Four Square 10x10", "Story Board 11x14",
                             "Six Up 11x14"})
        EXPECT_TRUE(shown.contains(QLatin1String(name))) << name;
    EXPECT_FALSE(shown.contains(QStringLiteral("Greeting Card 5x7"))) << "lab products stay in their tab";
    QStringList groups;
    for (int i = 0; i < browser->groupCombo()->count(); ++i)
        groups.append(browser->groupCombo()->itemText(i));
    EXPECT_EQ(groups, (QStringList{QStringLiteral("All Templates"), QStringLiteral("Classic Layouts"),
                                   QStringLiteral("Collages")}));

    QStringList proposed;
    // The watch has to exist before the menu entry is chosen, because the dialog is read and
    // cancelled from inside this callback. Fields 1 and 2 must hold width and height, so a new
    // line edit ahead of them shifts the result.
    const std::unique_ptr<WindowWatch> watch = whenWindowShows(QStringLiteral("New Composite"), [&](QWidget *dialog) {
        const QList<QLineEdit *> fields = dialog->findChildren<QLineEdit *>();
        proposed = {fields.at(1)->text(), fields.at(2)->text()};
        clickButton(dialog, QStringLiteral("Cancel"));
    });
    chooseMenuItem(designer, {QStringLiteral("File"), QStringLiteral("New Composite")});
    EXPECT_EQ(proposed, (QStringList{QStringLiteral("10"), QStringLiteral("8")}));
    // Cancelling must leave the designer without a canvas.
    EXPECT_EQ(designer->designer().getDigitalCanvas(), nullptr);
}

TEST_F(ShippedTemplatesFromMainTest, TheDigitalProductsTabOffersTheDemoLabsProductsAtTheirSizes)
{
    openDemoLabProject();
    showDigitalProducts();
    ASSERT_TRUE(waitUntil([this] { return shownNames().size() >= 3; }));
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Four Photo Collage 8x10"), QStringLiteral("Greeting Card 5x7"),
                                         QStringLiteral("Three Photo Panel 11x14")}))
        << "in the order of their folder names";
    // The proposed size has to match the product's name: 5 by 7 for the 5x7 card.
    QStringList proposed;
    chooseTemplate(QStringLiteral("Greeting Card 5x7"), QStringLiteral("Card"), false, &proposed);
    EXPECT_EQ(proposed, (QStringList{QStringLiteral("5"), QStringLiteral("7")}));
}

} // namespace orvella::test
