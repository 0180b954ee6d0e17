// The Proofing Designer on a real desktop: from the main window of a fresh home with the demo lab,
// Tools > "Proofing" chosen by real input, a portfolio of the project's group through the five
// steps by the pointer and the keys, and the order sent to the test kit's lab. What the lab
// received is read by outside programs, as the lab reads it: the zip tested whole, its document
// checked, and every page of the portfolio described by its own name and size.

#include "framework/QtUserDialogs.h"
#include "framework/WizardPane.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "proofing/ProofLayout.h"
#include "proofing/ui/FolioViewerForm.h"
#include "proofing/ui/ProofTabbedForm.h"

#include "desktop/DesktopFixture.h"
#include "support/FakeLabUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/HostileArchives.h"
#include "support/LabUploadServing.h"
#include "support/OrderPartReading.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"
#include "support/desktop/RealClick.h"
#include "support/desktop/RealInput.h"
#include "support/desktop/RealMessage.h"
#include "support/desktop/ScreenPaintCheck.h"
#include "support/desktop/XServerView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <X11/keysym.h>

namespace orvella::test {
namespace {

// Every wait of the road; it only guards against a hang, so a loaded machine passes.
constexpr int portfolioDeadlineMs = 120000;
constexpr int portfolioPhotos = 9;
const QString portfolioGroup = QStringLiteral("Ceremony");
const QString portfolioName = QStringLiteral("Smith Wedding");
const QString portfolioDesigner = QStringLiteral("Proofing Designer");

class PortfolioLabDesktopTest : public DesktopFixture
{
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        ASSERT_TRUE(m_maker.isListening());
        ASSERT_TRUE(m_lab.isListening());
        m_session = std::make_unique<LabUploadSession>(m_maker, m_lab);
        ASSERT_TRUE(startOnDesktop(portfolioDeadlineMs));
        m_project = newProject(QStringLiteral("Smith"));
        auto group = std::make_shared<ImageGroup>(portfolioGroup, m_project.get());
        for (int index = 0; index < portfolioPhotos; ++index) {
            const QString name = QStringLiteral("IMG_%1.JPG").arg(7301 + index);
            const std::shared_ptr<ImageData> photo = importCardPhoto(*m_project, name, cardLandscape(index));
            ASSERT_TRUE(photo);
            group->addImage(photo, false);
            m_names << name;
        }
        m_project->addGroup(group, false);
        ASSERT_TRUE(openOnWorker(m_project).isNull());
        ASSERT_TRUE(showForRealInput(portfolioDeadlineMs));
    }

    void TearDown() override
    {
        m_lab.release();
        DesktopFixture::TearDown();
        m_session.reset();
    }

    bool isManaged(const QWidget &shown) const { return m_screen.isManaged(shown.winId()); }

    // One of the console's buttons (Back, Stop, Make, Next) pressed by the pointer.
    void press(QPushButton *button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(test::waitUntil([button] { return button->isVisible() && button->isEnabled(); },
                                    portfolioDeadlineMs))
            << button->text().toStdString() << " cannot be pressed";
        ASSERT_TRUE(realClick(m_input, *button, portfolioDeadlineMs));
    }

    void pressNextTo(ProofTabbedForm &form, int step)
    {
        ASSERT_NO_FATAL_FAILURE(press(form.window()->wizardPaneNextBtn()));
        ASSERT_TRUE(test::waitUntil([&] { return form.step() == step; }, portfolioDeadlineMs))
            << "the wizard stayed on step " << form.step();
    }

    bool waitForMode(const ProofTabbedForm &form, int mode) const
    {
        return test::waitUntil([&] { return form.mode() == mode; }, portfolioDeadlineMs);
    }

    FakeWebServer m_maker;
    FakeLabUploadServer m_lab;
    std::unique_ptr<LabUploadSession> m_session;
    std::shared_ptr<ImageProject> m_project;
    QStringList m_names;
};

TEST_F(PortfolioLabDesktopTest, APortfolioOfTheGroupReachesTheLabWithEveryPageNamedAndSized)
{
    ASSERT_TRUE(realMenuChoice(
        m_input, window(), {QStringLiteral("Tools"), QStringLiteral("Proofing")}, portfolioDeadlineMs));
    auto *designer = qobject_cast<WizardPane *>(waitForWindow(portfolioDesigner, portfolioDeadlineMs));
    ASSERT_NE(designer, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return isManaged(*designer); }, portfolioDeadlineMs));
    auto *form = qobject_cast<ProofTabbedForm *>(designer->wizardForm());
    ASSERT_NE(form, nullptr);

    // Product: the prompt in the name field selected by its keys and the portfolio's name typed
    // over it, then Create.
    QLineEdit *name = form->controls().layoutNameList->lineEdit();
    ASSERT_EQ(name->text(), ProofTabbedForm::kNewLayoutName);
    ASSERT_TRUE(realClick(m_input, *name, portfolioDeadlineMs));
    m_input.tapKeyWith(XK_Control_L, XK_a);
    m_input.typeText(portfolioName);
    ASSERT_TRUE(test::waitUntil([&] { return name->text() == portfolioName; }, portfolioDeadlineMs))
        << name->text().toStdString();
    ASSERT_TRUE(realClick(m_input, *form->createButton(), portfolioDeadlineMs));
    ASSERT_TRUE(test::waitUntil([&] { return form->currentLayout() != nullptr; }, portfolioDeadlineMs));

    // Groups: the group's row pressed, then ">"; the portfolio's tree shows it.
    ASSERT_NO_FATAL_FAILURE(pressNextTo(*form, 1));
    QTreeView &project = *form->controls().projectTree;
    const QModelIndexList rows = project.model()->match(project.model()->index(0, 0),
                                                        Qt::DisplayRole,
                                                        portfolioGroup,
                                                        1,
                                                        Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(rows.size(), 1);
    ASSERT_TRUE(realClick(
        m_input, *project.viewport(), portfolioDeadlineMs, project.visualRect(rows.front()).center()));
    ASSERT_TRUE(
        test::waitUntil([&] { return form->controls().moveButton->isEnabled(); }, portfolioDeadlineMs));
    ASSERT_EQ(form->controls().moveButton->text(), QStringLiteral(">"));
    ASSERT_TRUE(realClick(m_input, *form->controls().moveButton, portfolioDeadlineMs));
    ASSERT_TRUE(test::waitUntil([&] { return form->currentLayout()->getGroups().size() == 1u; },
                                portfolioDeadlineMs));
    QTreeView &portfolio = *form->controls().portfolioTree;
    EXPECT_EQ(portfolio.model()
                  ->match(portfolio.model()->index(0, 0),
                          Qt::DisplayRole,
                          portfolioGroup,
                          1,
                          Qt::MatchExactly | Qt::MatchRecursive)
                  .size(),
              1);
    m_input.moveTo(designer->frameGeometry().bottomRight() + QPoint(40, 40));
    EXPECT_TRUE(showsWhatItPaints(m_screen, *portfolio.viewport())) << "after the group moved in";

    // Design and Options as the lab offers them; on the Order step the pages are laid out.
    ASSERT_NO_FATAL_FAILURE(pressNextTo(*form, 2));
    ASSERT_NO_FATAL_FAILURE(pressNextTo(*form, 3));
    ASSERT_NO_FATAL_FAILURE(pressNextTo(*form, 4));
    ASSERT_TRUE(waitForMode(*form, ProofTabbedForm::ModeEditLayout)) << "mode " << form->mode();
    EXPECT_TRUE(form->controls().orderViewer->isVisible());
    // The whole window: the viewer draws on its parent's background, which a grab of it alone
    // leaves out.
    EXPECT_TRUE(showsWhatItPaints(m_screen, *designer)) << "the pages laid out";

    // The upload to the lab; the upload's message that the lab has it all, then the designer's.
    ASSERT_TRUE(realClick(m_input, *form->controls().uploadOrderButton, portfolioDeadlineMs));
    ASSERT_TRUE(test::waitUntil([&] { return form->controls().uploadOrderButton->isChecked(); },
                                portfolioDeadlineMs));
    QtUserDialogs::install();
    RealMessageSeen uploaded;
    RealMessageSeen told;
    const std::unique_ptr<WindowWatch> upload = answerRealMessage(m_input,
                                                                  m_screen,
                                                                  QStringLiteral("Upload Successful"),
                                                                  QStringLiteral("OK"),
                                                                  portfolioDeadlineMs,
                                                                  uploaded);
    const std::unique_ptr<WindowWatch> message = answerRealMessage(
        m_input, m_screen, QStringLiteral("Product Order"), QStringLiteral("OK"), portfolioDeadlineMs, told);
    ASSERT_NO_FATAL_FAILURE(press(designer->wizardPaneMakeBtn()));
    const bool viewed = waitForMode(*form, ProofTabbedForm::ModeViewOrders);
    const bool answered = test::waitUntil(
        [&] {
            return upload->fired() && message->fired() && !findWindow(QStringLiteral("Upload Successful"))
                   && !findWindow(QStringLiteral("Product Order"));
        },
        portfolioDeadlineMs);
    ScriptedUser::install();
    ASSERT_TRUE(viewed) << "mode " << form->mode();
    ASSERT_TRUE(answered);
    for (const RealMessageSeen *seen : {&uploaded, &told}) {
        SCOPED_TRACE(seen->text.toStdString());
        EXPECT_TRUE(seen->painted);
        EXPECT_TRUE(seen->clicked);
    }
    EXPECT_TRUE(told.text.contains(QStringLiteral("uploaded"))) << told.text.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return m_lab.isIdle() && !m_lab.assembledFile().isEmpty(); },
                                portfolioDeadlineMs));
    EXPECT_EQ(designer->wizardPaneStopBtn()->text(), QStringLiteral("Close"));
    EXPECT_TRUE(showsWhatItPaints(m_screen, *designer)) << "the order made, the console's Close";

    // What the lab holds: the photos and the order, whose pages carry their names and sizes: each
    // a 10 x 8 inch page, described at the 8x10 print's size turned to the landscape sheet.
    const QString held = pathInHome(QStringLiteral("held.zip"));
    ASSERT_TRUE(writeArchive(held, m_lab.assembledFile()));
    QStringList entries = orderPartEntries(held);
    entries.sort();
    QStringList expected = m_names;
    expected << QStringLiteral("order.xml");
    expected.sort();
    EXPECT_EQ(entries, expected);
    const std::unique_ptr<pugi::xml_document> document
        = orderPartDocument(held, pathInHome(QStringLiteral("read")));
    const pugi::xml_node root = document->child("orvella-order");
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.child_value("order-type"), "proof");
    EXPECT_STREQ(root.child_value("order-name"), "Smith+Wedding");
    QStringList described;
    QStringList sizes;
    for (const pugi::xml_node &info : root.children("image-info")) {
        const QString entry = QString::fromUtf8(info.child_value("name"));
        const pugi::xml_node page = info.child("DigitalTemplate");
        if (!page)
            continue;
        described << entry;
        sizes << QString::fromUtf8(info.child_value("original-size-width")) + QLatin1Char('x')
                     + QString::fromUtf8(info.child_value("original-size-height")) + QLatin1Char(' ')
                     + QString::fromUtf8(page.child_value("TemplateWidth")) + QLatin1Char('x')
                     + QString::fromUtf8(page.child_value("TemplateHeight"));
    }
    EXPECT_EQ(described.join(QStringLiteral(", ")).toStdString(),
              "Smith Wedding00.comp, Smith Wedding01.comp, Smith Wedding02.comp");
    EXPECT_EQ(sizes.join(QStringLiteral(", ")).toStdString(),
              "950x760 10.0x8.0, 950x760 10.0x8.0, 950x760 10.0x8.0");
}

} // namespace
} // namespace orvella::test
