// The Proofing Designer as a newcomer meets it: the demo lab that a fresh installation starts
// with, Tools > "Proofing" in the main window, a portfolio of one group through the five steps by
// mouse and keys, and the order it uploads to the lab read back as the lab receives it.

#include "proofing/ui/ProofTabbedForm.h"

#include "framework/WizardPane.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/ProofLayout.h"
#include "proofing/ui/ProofDesignStepForm.h"
#include "proofing/ui/ProofOptionsStepForm.h"
#include "shell/ImageMain.h"

#include "editor/ImageEditorFixture.h"
#include "shell/ImageMainState.h"
#include "support/EventWait.h"
#include "support/FakeLabUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/HostileArchives.h"
#include "support/LabUploadServing.h"
#include "support/NoiseOriginals.h"
#include "support/OutsideTool.h"
#include "support/ProofWizardDriver.h"
#include "support/UiDriver.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>

namespace orvella {
namespace {

using test::ProofWizardDriver;

// Every wait only guards against a hang, so a loaded machine passes.
constexpr int designerRoadDeadlineMs = 120000;

class ProofDesignerRoadTest : public test::ImageEditorFixture
{
protected:
    void SetUp() override
    {
        ImageEditorFixture::SetUp();
        ASSERT_TRUE(m_maker.isListening());
        ASSERT_TRUE(m_lab.isListening());
        m_session = std::make_unique<test::LabUploadSession>(m_maker, m_lab);
    }

    void TearDown() override
    {
        m_lab.release();
        ImageEditorFixture::TearDown();
        m_session.reset();
    }

    // The main window over the installation of the built program, with a project of the demo lab:
    // the images a to i (originals beside them) in the group "Ceremony".
    void openDemoProject()
    {
        IoResult<std::shared_ptr<OrvelLab>> demo = OrvelLab::loadLab();
        ASSERT_TRUE(demo) << demo.errorMessage().toStdString();
        ASSERT_EQ(demo.value()->getLabName(), QStringLiteral("Northbrook Demo Photo Lab"));
        const std::shared_ptr<OrvelLab> lab = demo.value();
        ImageMainState::setLabReader([lab] { return IoResult<std::shared_ptr<OrvelLab>>(lab); });
        QStringList names;
        for (char letter = 'a'; letter <= 'i'; ++letter)
            names << QString(QLatin1Char(letter)) + QStringLiteral(".jpg");
        ASSERT_NO_FATAL_FAILURE(openEditorProject(
            names,
            [&](test::EditorTestProject &project) {
                ASSERT_NO_FATAL_FAILURE(
                    test::writeNoiseOriginals(project, pathInHome(QStringLiteral("originals"))));
            },
            lab));
        auto group = std::make_shared<ImageGroup>(QStringLiteral("Ceremony"), kit->project.get());
        for (const std::shared_ptr<ImageData> &image : kit->images)
            group->addImage(image, false);
        kit->project->addGroup(group, false);
    }

    test::FakeWebServer m_maker;
    test::FakeLabUploadServer m_lab;
    std::unique_ptr<test::LabUploadSession> m_session;
};

TEST_F(ProofDesignerRoadTest, APortfolioOfAGroupGoesThroughEveryStepToTheLab)
{
    ASSERT_NO_FATAL_FAILURE(openDemoProject());
    test::chooseMenuItem(&window(), {QStringLiteral("Tools"), QStringLiteral("Proofing")});
    auto *designer
        = qobject_cast<WizardPane *>(test::waitForWindow(QStringLiteral("Proofing Designer"), 10000));
    ASSERT_NE(designer, nullptr);
    designer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(designer));
    auto *form = qobject_cast<ProofTabbedForm *>(designer->wizardForm());
    ASSERT_NE(form, nullptr);
    ProofWizardDriver driver(*form);

    // Product: a new portfolio by its name.
    test::typeInto(form->controls().layoutNameList->lineEdit(), QStringLiteral("Smith Wedding"));
    test::click(form->createButton());
    ASSERT_NE(form->currentLayout(), nullptr);

    // Groups: the ceremony moved in.
    driver.pressNext();
    ASSERT_EQ(form->step(), 1);
    ASSERT_NO_FATAL_FAILURE(driver.moveIn(QStringLiteral("Ceremony")));
    ASSERT_EQ(form->currentLayout()->getGroups().size(), 1u);

    // Design: the lab's portfolio sheets, the first one taken; a key moves on to twelve a sheet.
    driver.pressNext();
    ASSERT_EQ(form->step(), 2);
    ProofDesignStepForm &design = *form->controls().designStep;
    EXPECT_EQ(design.typeList()->currentText(), QStringLiteral("Proof Portfolio"));
    EXPECT_EQ(design.sizeList()->currentText(), QStringLiteral("10x8"));
    EXPECT_EQ(design.templateList()->currentText(), QStringLiteral("Gallery 6 with Cover"));
    test::pressKey(design.spanList(), Qt::Key_Down);
    EXPECT_EQ(design.spanList()->currentText(), QStringLiteral("12"));
    EXPECT_EQ(design.templateList()->currentText(), QStringLiteral("Classic 12 with Cover"));
    EXPECT_TRUE(design.customizeButton()->isEnabled()) << "the sheet has a cover";

    // Options: the paper and the binding the lab offers for a portfolio; Glossy chosen.
    driver.pressNext();
    ASSERT_EQ(form->step(), 3);
    std::vector<QComboBox *> services = form->controls().optionsStep->serviceLists();
    ASSERT_EQ(services.size(), 2u);
    EXPECT_EQ(services[0]->currentText(), QStringLiteral("Lustre"));
    test::pressKey(services[0], Qt::Key_Down);
    EXPECT_EQ(services[0]->currentText(), QStringLiteral("Glossy"));

    // Order: the pages are laid out first; then the upload to the lab.
    driver.pressNext();
    ASSERT_EQ(form->step(), 4);
    ASSERT_TRUE(driver.waitForMode(ProofTabbedForm::ModeEditLayout, designerRoadDeadlineMs));
    test::click(form->controls().uploadOrderButton);
    ASSERT_TRUE(form->controls().uploadOrderButton->isChecked());
    bool told = false;
    const auto watch = test::whenWindowShows(QStringLiteral("Product Order"), [&](QWidget *message) {
        told = true;
        test::clickButton(message, QStringLiteral("OK"));
    });
    driver.pressMake();
    ASSERT_TRUE(driver.waitForMode(ProofTabbedForm::ModeViewOrders, designerRoadDeadlineMs));
    EXPECT_TRUE(told);
    ASSERT_TRUE(test::waitUntil([&] { return m_lab.isIdle() && !m_lab.assembledFile().isEmpty(); },
                                designerRoadDeadlineMs));

    // What the lab holds: one part of the nine originals and the order, whose pages are the
    // cover and one sheet, each a 10 x 8 inch page document that the lab renders, described at
    // the 8x10 print's size turned to the landscape sheet, 95 pixels an inch.
    const QString held = pathInHome(QStringLiteral("held.zip"));
    ASSERT_TRUE(test::writeArchive(held, m_lab.assembledFile()));
    const test::OutsideToolRun listing = test::runOutsideTool(QStringLiteral("zipinfo"), {"-1", held});
    ASSERT_EQ(listing.exitCode, 0) << listing.output.toStdString();
    QStringList entries = listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    entries.sort();
    QStringList expected;
    for (const std::shared_ptr<ImageData> &image : kit->images)
        expected << image->getName();
    expected << QStringLiteral("order.xml");
    expected.sort();
    EXPECT_EQ(entries, expected);

    const test::OutsideToolRun order
        = test::runOutsideTool(QStringLiteral("unzip"), {"-p", held, "order.xml"});
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(order.output.toUtf8().constData())) << order.output.toStdString();
    const pugi::xml_node root = document.child("orvella-order");
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.child_value("order-type"), "proof");
    EXPECT_STREQ(root.child_value("order-name"), "Smith+Wedding");
    QStringList pages;
    for (const pugi::xml_node &info : root.children("image-info")) {
        const QString name = QString::fromUtf8(info.child_value("name"));
        if (!name.endsWith(QLatin1String(".comp")))
            continue;
        const pugi::xml_node page = info.child("DigitalTemplate");
        pages << QString::fromUtf8(info.child_value("original-size-width")) + QLatin1Char('x')
                     + QString::fromUtf8(info.child_value("original-size-height")) + QLatin1Char(' ')
                     + QString::fromUtf8(page.child_value("TemplateWidth")) + QLatin1Char('x')
                     + QString::fromUtf8(page.child_value("TemplateHeight"));
    }
    EXPECT_EQ(pages, (QStringList{"950x760 10.0x8.0", "950x760 10.0x8.0"}));
    EXPECT_STREQ(
        root.select_node("lab-order-services/order-service[description='Glossy']/id").node().text().get(),
        "31");
}

} // namespace
} // namespace orvella
