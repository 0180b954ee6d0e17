// The portfolio designer's wizard as the photographer works it: naming a portfolio, moving groups
// into it, choosing how to order, and the tasks that run behind the console's buttons.

#include "proofing/ui/ProofTabbedForm.h"

#include "base/AppState.h"
#include "base/settings/PreferencesFile.h"
#include "framework/WindowEvent.h"
#include "framework/WizardPane.h"
#include "framework/TaskbarForm.h"
#include "image/ImageData.h"
#include "lab/OrvelLab.h"
#include "project/group/ImageGroup.h"
#include "proofing/ProofDesign.h"
#include "proofing/ProofLayout.h"
#include "proofing/DigitalUpload.h"
#include "proofing/SystemOrder.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "proofing/ui/CoverDesigner.h"
#include "proofing/ui/FolioViewerForm.h"
#include "proofing/ui/ProofDesignStepForm.h"
#include "proofing/ui/ProofDesignTool.h"
#include "widgets/NumericField.h"

#include "support/EventWait.h"
#include "support/LabUploadServing.h"
#include "support/OrderPartReading.h"
#include "support/FileFixtures.h"
#include "support/PortfolioFixture.h"
#include "support/ProofWizardDriver.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>
#include <QTreeView>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace orvella {
namespace {

using test::ProofWizardDriver;

// Works the five-step portfolio wizard through its real widgets and checks what it shows, stores
// and starts. ProofTabbedFormTest fills a project with three groups, opens the designer through
// ProofDesignTool and presses the console's buttons through a ProofWizardDriver; its
// portfolioOnOrderStep takes a test straight to the last step. ProofTabbedFormUploadTest adds fake
// lab servers, so that an upload can finish, stall or be stopped. Layouts and orders are made in
// the background, so the tests wait for a mode before they check the result. A message is answered
// by a watcher that must exist before the click that raises it.
const QString kTitle = QStringLiteral("Proofing Designer");

// Every label text of a window, joined: what the photographer reads in a message.
QString labelTexts(const QWidget *window)
{
    QStringList texts;
    // The search goes through all depths and takes hidden labels too, so callers look for a part
    // of the joined text and do not compare the whole.
    for (const QLabel *label : window->findChildren<QLabel *>())
        texts.append(label->text());
    return texts.join(QLatin1Char('\n'));
}

// Each file below the folder with a digest of its bytes.
std::map<QString, QByteArray> folderSnapshot(const QString &folder)
{
    // Keyed by the path relative to the folder, so two snapshots are equal only if no file was
    // added, removed, renamed or changed.
    std::map<QString, QByteArray> files;
    // Hidden files and subfolders are included, or a stray change in one of them would go
    // unnoticed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // The digest stands in for the content, which keeps the map small however large the
        // pictures are.
        files[QDir(folder).relativeFilePath(path)] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
    }
    return files;
}

// Each test gets its own project, order folder and designer. The window and the form belong to the
// tool, so the plain pointers to them are good only while m_tool lives.
class ProofTabbedFormTest : public test::PortfolioFixture
{
protected:
    void SetUp() override
    {
        PortfolioFixture::SetUp();
        m_user = test::ScriptedUser::install();
        // The counts 3, 2 and 0 come back in the tests, for example in the tip "Image Count: 3".
        // The empty group covers the case of no images.
        m_ceremony = addGroup(QStringLiteral("Ceremony"), 3);
        m_party = addGroup(QStringLiteral("Party"), 2);
        m_empty = addGroup(QStringLiteral("Empty"), 0);
        m_orders = pathInHome(QStringLiteral("Orders"));
        ASSERT_TRUE(QDir().mkpath(m_orders));
        // Orders saved as files go where this preference points, so it has to name a folder in the
        // test's home before a designer makes an order.
        PreferencesFile::putPreference(QStringLiteral("order-file-dir"), m_orders);
    }

    void TearDown() override
    {
        // The driver refers to the form, and the form goes with the tool, so the driver is dropped
        // first.
        m_driver.reset();
        m_tool.reset();
        // Windows closed with deleteLater are destroyed here, while the project they show still
        // exists; the base class clears that up last.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Counted after the windows are gone, so that a warning raised while they are being
        // destroyed fails the test too.
        EXPECT_EQ(m_threadWarnings.seen(), 0);
        PortfolioFixture::TearDown();
    }

    // A group holding a composite image among its images.
    std::shared_ptr<ImageGroup> addCompositeGroup(const QString &name)
    {
        const std::shared_ptr<ImageGroup> group = addGroup(name, 1);
        // With the one plain image this makes two in the group. The composite is what brings up
        // the designer's warning when the group is moved in.
        group->addImage(addComposite(name + QStringLiteral("-page")), false);
        return group;
    }

    // A portfolio "Jones" of the party's images on the plain sheets, stored before the designer
    // opens.
    void storeJones()
    {
        // A local layout, written to disk and destroyed again, so the designer can know "Jones"
        // only from the stored files.
        ProofLayout jones(&project(), newDesign(), QStringLiteral("Jones"));
        jones.setCanvasPath(canvasFolder());
        jones.setLayoutPath(layoutsFolder());
        ASSERT_TRUE(jones.loadDesign(folioTemplate(QStringLiteral("Plain12"))));
        // One group, which the test that opens "Jones" counts again after loading.
        jones.addLayoutGroup(m_party);
        ASSERT_TRUE(QDir().mkpath(jonesFolder()));
        ASSERT_TRUE(jones.saveLayout(jonesFolder()));
    }

    // A stored portfolio has a folder of its own name below the layouts folder.
    QString jonesFolder() const { return layoutsFolder() + QStringLiteral("/Jones"); }

    // The designer opened as the main window opens it; the wizard on its first step.
    void openDesigner()
    {
        // A test may open the designer twice. The old tool and its window must be fully gone
        // first, or the wait below could find the earlier window, which has the same title.
        m_tool.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_tool = std::make_unique<ProofDesignTool>(project(), *m_catalog, nullptr);
        ASSERT_TRUE(m_tool->loadDesignTool());
        m_window = qobject_cast<WizardPane *>(test::waitForWindow(kTitle));
        ASSERT_NE(m_window, nullptr);
        // Typed keys need a window that has the focus, so the helper goes on only once the window
        // is active.
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
        // The cast gives null for a form of another type, which the assertion turns into a plain
        // failure in place of a crash later on.
        m_form = qobject_cast<ProofTabbedForm *>(m_window->wizardForm());
        ASSERT_NE(m_form, nullptr);
        ASSERT_TRUE(m_form->isVisible());
        // Made anew for each window, because a driver is tied to the one form it was given.
        m_driver = std::make_unique<ProofWizardDriver>(*m_form);
    }

    // The name list is a combo box that can be typed into; its line edit takes the keys.
    QLineEdit *nameField() const { return m_form->controls().layoutNameList->lineEdit(); }

    void typeName(const QString &name) { test::typeInto(nameField(), name); }

    // A new portfolio named in the name field and created with "Create".
    void createPortfolio(const QString &name)
    {
        // The name comes first, because "Create" stays disabled until the field holds a usable
        // one.
        typeName(name);
        test::click(m_form->createButton());
        ASSERT_NE(m_form->currentLayout(), nullptr);
    }

    // A click on the tree's row showing the text (below the top row when it is a group's).
    void clickRow(QTreeView *tree, const QString &text) { ProofWizardDriver::clickRow(tree, text); }

    // Returns the tip that the tree gives for a row, or an empty text when none appears.
    QString tipOver(QTreeView *tree, const QModelIndex &index)
    {
        const QRect cell = tree->visualRect(index);
        // The event goes straight to the viewport, with the cell's centre in both local and screen
        // coordinates, so no mouse has to rest there and no delay has to pass.
        QHelpEvent help(QEvent::ToolTip, cell.center(), tree->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(tree->viewport(), &help);
        const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        // The tip is taken down again so that it does not stay over the tree for the next step.
        QToolTip::hideText();
        return tip;
    }

    void moveIn(const QString &group) { m_driver->moveIn(group); }

    // A new portfolio "Smith" with the ceremony's images, on the Order step once its layout is made.
    void portfolioOnOrderStep()
    {
        createPortfolio(QStringLiteral("Smith"));
        // The design is loaded on the layout directly, since the tests that call this helper are
        // not about choosing one.
        ASSERT_TRUE(m_form->currentLayout()->loadDesign(folioTemplate(QStringLiteral("Book12"))));
        m_driver->pressNext();
        // The group has to go in here: "Next" stays closed on the Groups step while the portfolio
        // has none.
        moveIn(QStringLiteral("Ceremony"));
        // Steps count from 0, so 4 is the fifth one, Order.
        m_driver->goToStep(4);
        // Entering the Order step with a changed design starts making the layout; the buttons a
        // caller needs open when the form is back in this mode.
        ASSERT_TRUE(m_driver->waitForMode(ProofTabbedForm::ModeEditLayout));
    }

    QString briefing() const { return m_window->getContentTaskbar()->briefingBar()->text(); }

    // Collects Qt's thread warnings for the whole test; TearDown expects none.
    test::QtThreadWarnings m_threadWarnings;
    std::shared_ptr<test::ScriptedUser> m_user;
    std::shared_ptr<ImageGroup> m_ceremony;
    std::shared_ptr<ImageGroup> m_party;
    std::shared_ptr<ImageGroup> m_empty;
    QString m_orders;
    // Owns the window and its form. Resetting it leaves m_window and m_form pointing at nothing
    // usable until openDesigner sets them again.
    std::unique_ptr<ProofDesignTool> m_tool;
    WizardPane *m_window = nullptr;   // the tool's
    ProofTabbedForm *m_form = nullptr; // the window's
    // Refers to *m_form, so it must go before the tool.
    std::unique_ptr<ProofWizardDriver> m_driver;
};

TEST_F(ProofTabbedFormTest, EachStepShowsItsPanelHelpPageAndBriefing)
{
    openDesigner();
    EXPECT_EQ(m_window->size(), QSize(650, 600));
    createPortfolio(QStringLiteral("Smith"));
    ASSERT_TRUE(m_form->currentLayout()->loadDesign(folioTemplate(QStringLiteral("Book12"))));
    const QStringList captions{"Product", "Groups", "Design", "Options", "Order"};
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        // At the top of turn 2 the wizard still stands on Groups, step 1. The group is moved in
        // there, because the press that follows would otherwise find "Next" closed.
        if (step == 2)
            moveIn(QStringLiteral("Ceremony"));
        if (step > 0)
            m_driver->pressNext();
        // The last step starts making the layout by itself, so its panel and briefing are checked
        // once that work is over.
        if (step == 4) {
            ASSERT_TRUE(m_driver->waitForMode(ProofTabbedForm::ModeEditLayout));
        }
        EXPECT_EQ(m_form->step(), step);
        const QTabWidget *tabs = m_form->tabbedPane();
        // One tab at a time: the step's panel replaces the one before it, and the others do not
        // stay beside it.
        ASSERT_EQ(tabs->count(), 1);
        EXPECT_EQ(tabs->tabText(0), captions.at(step));
        // The page is loaded into a text document of its own, so that both sides have been through
        // the same HTML reading and their plain texts can be compared.
        QTextDocument page;
        page.setHtml(QString::fromUtf8(m_window->loadHelpResource(QStringLiteral("folio-wizard-%1.htm").arg(step))));
        // Guards the comparison below: two missing pages would both be empty and so count as
        // equal.
        ASSERT_FALSE(page.toPlainText().isEmpty());
        EXPECT_EQ(m_window->helpWindowTpa()->toPlainText(), page.toPlainText());
        // Pages are numbered from 0 but the briefing from 1: step 0 loads folio-wizard-0.htm and
        // reads "Step 1 of 5".
        const QString expected = QStringLiteral("Step %1 of 5").arg(step + 1);
        EXPECT_TRUE(test::waitUntil([&] { return briefing() == expected; })) << briefing().toStdString();
    }
}

TEST_F(ProofTabbedFormTest, TheProductStepCreatesTrimmedNamesAndOpensTypedOnes)
{
    // Stored before the designer opens, so that "Jones" is a known name when it is typed further
    // down.
    storeJones();
    openDesigner();
    QPushButton *create = m_form->createButton();
    EXPECT_EQ(m_form->controls().layoutNameList->itemText(0), ProofTabbedForm::kNewLayoutName);
    EXPECT_FALSE(create->isEnabled());
    EXPECT_FALSE(ProofWizardDriver::pressable(m_driver->nextButton()));

    // The entry that invites a new name is not itself a name, even when it is typed letter by
    // letter.
    typeName(ProofTabbedForm::kNewLayoutName);
    EXPECT_FALSE(create->isEnabled());
    // The blanks at both ends are cut off on creation, in the portfolio's name as well as in the
    // field. A valid name alone does not open "Next"; a portfolio has to exist.
    typeName(QStringLiteral("  Smith  "));
    EXPECT_TRUE(create->isEnabled());
    EXPECT_FALSE(ProofWizardDriver::pressable(m_driver->nextButton()));
    test::click(create);
    ASSERT_NE(m_form->currentLayout(), nullptr);
    EXPECT_EQ(m_form->currentLayout()->getLayoutName(), QStringLiteral("Smith"));
    EXPECT_EQ(m_form->controls().layoutNameList->currentText(), QStringLiteral("Smith"));
    EXPECT_FALSE(create->isEnabled());
    EXPECT_TRUE(ProofWizardDriver::pressable(m_driver->nextButton()));

    // A new name clears the current portfolio until it is created; a stored one opens at once.
    typeName(QStringLiteral("Jon"));
    // "Jon" is the beginning of the stored "Jones", so this also shows that a partial match opens
    // nothing.
    EXPECT_EQ(m_form->currentLayout(), nullptr);
    EXPECT_TRUE(create->isEnabled());
    EXPECT_FALSE(ProofWizardDriver::pressable(m_driver->nextButton()));
    typeName(QStringLiteral("Jones"));
    // No press of "Create" here: the last letter completes a stored name, and the portfolio is
    // loaded while typing.
    ASSERT_NE(m_form->currentLayout(), nullptr);
    EXPECT_EQ(m_form->currentLayout()->getLayoutName(), QStringLiteral("Jones"));
    EXPECT_EQ(m_form->currentLayout()->getGroupSetCnt(), 1);
    EXPECT_FALSE(create->isEnabled());
    EXPECT_TRUE(ProofWizardDriver::pressable(m_driver->nextButton()));
    typeName(QString());
    EXPECT_FALSE(create->isEnabled());

    // Names a folder cannot carry are refused with the reason.
    for (const QString &bad : {QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("!!!")}) {
        SCOPED_TRACE(bad.toStdString());
        typeName(bad);
        bool told = false;
        // A refusal may come under either of two titles. Both are watched and set the same flag,
        // so the test does not fix which name gets which message.
        const auto watch = test::whenWindowShows(QStringLiteral("No Special Characters"), [&](QWidget *message) {
            told = true;
            test::clickButton(message, QStringLiteral("OK"));
        });
        const auto other = test::whenWindowShows(QStringLiteral("Choose Different Name"), [&](QWidget *message) {
            told = true;
            test::clickButton(message, QStringLiteral("OK"));
        });
        // The watchers above press OK on the message, so the test can go on after this click.
        test::click(create);
        EXPECT_TRUE(told);
        EXPECT_EQ(m_form->currentLayout(), nullptr);
    }

    // Cancel on the first step closes the designer.
    ASSERT_EQ(m_driver->stopButton()->text(), QStringLiteral("Cancel"));
    // The button's text is checked first, because the same console button also serves as "Stop"
    // and "Close" in other states.
    m_driver->pressStop();
    EXPECT_TRUE(test::waitForWindowGone(kTitle));
}

TEST_F(ProofTabbedFormTest, TheOrderHistorySaysWhenThereIsNoProductOrNoOrderYet)
{
    openDesigner();
    // Finds the first label that can really be seen. isVisible alone is not enough, since a label
    // that is covered or clipped away still reports true; its visible region is then empty.
    const auto shownNote = [this] {
        for (const QLabel *label : m_form->controls().orderHistoryForm->findChildren<QLabel *>()) {
            if (label->isVisible() && !label->visibleRegion().isEmpty())
                return label->text();
        }
        return QString();
    };
    EXPECT_TRUE(test::waitUntil([&] { return shownNote() == "No product chosen yet."; })) << shownNote().toStdString();
    createPortfolio(QStringLiteral("Smith"));
    // The portfolio now exists but has never been ordered, which calls for a different note than
    // having none.
    EXPECT_TRUE(test::waitUntil([&] { return shownNote() == "No orders of this product yet."; }))
        << shownNote().toStdString();
}

TEST_F(ProofTabbedFormTest, TheGroupsStepAsksBeforeCompositesAndMovesGroupsBothWays)
{
    // Added before the designer opens, so that its tree lists the group from the start.
    const std::shared_ptr<ImageGroup> pages = addCompositeGroup(QStringLiteral("Pages"));
    openDesigner();
    createPortfolio(QStringLiteral("Smith"));
    m_driver->pressNext();
    ASSERT_EQ(m_form->step(), 1);
    EXPECT_FALSE(ProofWizardDriver::pressable(m_driver->nextButton()));
    QTreeView *folio = m_form->controls().portfolioTree;
    const QModelIndex top = folio->model()->index(0, 0);
    EXPECT_EQ(tipOver(folio, top), QStringLiteral("Page Count: 0"));

    // Cancel on the warning leaves the group out.
    const auto cancel = test::whenWindowShows(QStringLiteral("WARNING - Composite Images Found !"),
                                              [](QWidget *warning) { test::clickButton(warning, QStringLiteral("Cancel")); });
    moveIn(QStringLiteral("Pages"));
    // Proves that the warning appeared, so the group is missing because of Cancel and not because
    // the click went astray.
    EXPECT_TRUE(cancel->fired());
    EXPECT_EQ(m_form->currentLayout()->getGroupSetCnt(), 0);
    EXPECT_FALSE(ProofWizardDriver::pressable(m_driver->nextButton()));

    // This group has three plain images and no composite, so it goes in without a question.
    moveIn(QStringLiteral("Ceremony"));
    ASSERT_EQ(m_form->currentLayout()->getGroupSetCnt(), 1);
    EXPECT_TRUE(m_form->isDesignModified());
    EXPECT_TRUE(ProofWizardDriver::pressable(m_driver->nextButton()));
    // The ceremony left the project's list; the selection stays on its row.
    QTreeView *projectTree = m_form->controls().projectTree;
    const QModelIndexList selected = projectTree->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    // The row now shows "Empty" and not "Party", although SetUp adds "Party" first: the
    // expectation rests on the tree's order, not on the order of the addGroup calls.
    EXPECT_EQ(selected.front().data().toString(), QStringLiteral("Empty"));

    // The top row is fetched again, since an index taken before the model changed must not be used
    // afterwards.
    const QModelIndex folioTop = folio->model()->index(0, 0);
    const QModelIndex ceremony = folio->model()->index(0, 0, folioTop);
    EXPECT_EQ(ceremony.data().toString(), QStringLiteral("Ceremony"));
    EXPECT_EQ(tipOver(folio, ceremony), QStringLiteral("Image Count: 3"));
    clickRow(projectTree, QStringLiteral("Empty"));
    EXPECT_EQ(tipOver(projectTree, projectTree->selectionModel()->selectedIndexes().front()),
              QStringLiteral("Image Count: 0"));

    // Out again with "<".
    clickRow(folio, QStringLiteral("Ceremony"));
    // One button serves both directions. Selecting a row in the portfolio's tree turns it to "<",
    // so the row must be clicked before the text is checked or the button is pressed.
    ASSERT_EQ(m_form->controls().moveButton->text(), QStringLiteral("<"));
    test::click(m_form->controls().moveButton);
    EXPECT_EQ(m_form->currentLayout()->getGroupSetCnt(), 0);
    EXPECT_FALSE(ProofWizardDriver::pressable(m_driver->nextButton()));
    // Moving groups about and cancelling leave the project's own group as it was: one plain image
    // and one composite.
    EXPECT_EQ(pages->getImageDataList().size(), 2u);
}

TEST_F(ProofTabbedFormTest, TheOrderStepRunsTheLayoutFirstAndSwitchesTheSizeFieldByMethod)
{
    openDesigner();
    createPortfolio(QStringLiteral("Smith"));
    ASSERT_TRUE(m_form->currentLayout()->loadDesign(folioTemplate(QStringLiteral("Book12"))));
    m_driver->pressNext();
    moveIn(QStringLiteral("Ceremony"));
    // Stops one step short, so that the press into the Order step can be watched by itself.
    m_driver->goToStep(3);
    // Entering the step after a change starts the layout generation with the console shut.
    m_driver->pressNext();
    // Checked right after the press and without a wait, because the mode changes back as soon as
    // the layout is made.
    EXPECT_EQ(m_form->mode(), ProofTabbedForm::ModeMakeDesign);
    EXPECT_TRUE(m_driver->consoleDisabled());
    EXPECT_FALSE(m_form->isEnabled());
    ASSERT_TRUE(m_driver->waitForMode(ProofTabbedForm::ModeEditLayout));
    // Making the layout clears the mark left by moving the group in; with the mark gone there is
    // nothing to make again.
    EXPECT_FALSE(m_form->isDesignModified());
    EXPECT_TRUE(ProofWizardDriver::pressable(m_driver->makeButton()));
    EXPECT_EQ(m_driver->makeButton()->text(), QStringLiteral("Order"));

    ProofLayout &layout = *m_form->currentLayout();
    // The upload limit belongs to the current lab, so it is read from there and not written into
    // the test.
    const qint64 labLimit = AppState::getLab()->getMaxUploadSize();
    test::click(m_form->controls().saveOrderButton);
    EXPECT_EQ(layout.getOrderMethod(), DigitalLayout::ORDER_METHOD_FILES);
    // The field counts in MiB and the layout in bytes: 700 x 1048576 = 734003200.
    EXPECT_EQ(layout.getMaxOrderPartSize(), 734003200);
    EXPECT_EQ(m_form->controls().maximumSizeField->text(), QStringLiteral("700"));
    EXPECT_TRUE(m_form->controls().maximumSizeField->isEnabled());
    test::click(m_form->controls().uploadOrderButton);
    EXPECT_EQ(layout.getOrderMethod(), DigitalLayout::ORDER_METHOD_SEND);
    EXPECT_EQ(layout.getMaxOrderPartSize(), labLimit);
    // The lab's limit is shown as whole MiB, any remainder cut off by the integer division.
    EXPECT_EQ(m_form->controls().maximumSizeField->text(), QString::number(labLimit / 1048576));
    // With an upload the size is the lab's to set, so the field shows it but cannot be changed.
    EXPECT_FALSE(m_form->controls().maximumSizeField->isEnabled());

    // Less than one MiB is refused with the reason, and nothing starts.
    test::click(m_form->controls().saveOrderButton);
    test::typeInto(m_form->controls().maximumSizeField, QStringLiteral("0"));
    QString told;
    const auto watch = test::whenWindowShows(QStringLiteral("Maximum File Size"), [&](QWidget *message) {
        told = labelTexts(message);
        test::clickButton(message, QStringLiteral("OK"));
    });
    m_driver->pressMake();
    EXPECT_TRUE(told.contains(QStringLiteral("Use whole numbers"))) << told.toStdString();
    // The mode is still editing, so neither the order nor an upload was started by the press.
    EXPECT_EQ(m_form->mode(), ProofTabbedForm::ModeEditLayout);

    // The contact buttons show the portfolio's names.
    layout.setStudioContactName(QStringLiteral("Ann Lee"));
    layout.setShipToName(QStringLiteral("Bo Smith"));
    // The names were set on the layout without the form's knowledge; choosing the other order
    // method makes it write the button texts again.
    test::click(m_form->controls().uploadOrderButton);
    EXPECT_EQ(m_form->controls().contactButton->text(), QStringLiteral("Contact: Ann Lee"));
    EXPECT_EQ(m_form->controls().shipToButton->text(), QStringLiteral("Ship To: Bo Smith"));
}

TEST_F(ProofTabbedFormTest, TheOrderStepShowsNoPictureWhileTheChangedLayoutIsMadeAgain)
{
    openDesigner();
    portfolioOnOrderStep();
    const FolioViewerForm *viewer = m_form->controls().orderViewer;
    // The viewer must show a sheet at the start, or the empty picture expected later would prove
    // nothing.
    ASSERT_FALSE(viewer->sheetLabel()->pixmap().isNull());

    // The worker rewrites the layout's pictures while it runs: the step reads none of them until
    // the layout is made, where it read them at once and could meet one half written.
    m_driver->goToStep(1);
    // A second group changes the design, so coming back to the Order step has to make the layout
    // again.
    moveIn(QStringLiteral("Party"));
    m_driver->goToStep(4);
    // The empty pictures mean something only while the work is running, so the test stops here if
    // it has already ended.
    ASSERT_EQ(m_form->mode(), ProofTabbedForm::ModeMakeDesign);
    EXPECT_TRUE(viewer->sheetLabel()->pixmap().isNull());
    EXPECT_TRUE(viewer->coverLabel()->pixmap().isNull());

    ASSERT_TRUE(m_driver->waitForMode(ProofTabbedForm::ModeEditLayout));
    EXPECT_FALSE(viewer->sheetLabel()->pixmap().isNull());
}

TEST_F(ProofTabbedFormTest, TheContactButtonsOpenTheirDialogsOnThePortfolio)
{
    openDesigner();
    portfolioOnOrderStep();
    // A case with a field name types into the line edit that has this object name; the other one
    // just opens its dialog and confirms it.
    const struct
    {
        QPushButton *button;
        QString title;
        QString fieldName;
    } cases[] = {{m_form->controls().contactButton,
                  QStringLiteral("Contact Information & Notes"),
                  QStringLiteral("studioContactName")},
                 {m_form->controls().shipToButton, QStringLiteral("Drop Shipping Information"), QString()}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.title.toStdString());
        bool shown = false;
        const auto watch = test::whenWindowShows(each.title, [&](QWidget *dialog) {
            // Set inside the watcher, so a click that opens no dialog fails the check below.
            shown = true;
            if (!each.fieldName.isEmpty())
                test::typeInto(dialog->findChild<QLineEdit *>(each.fieldName), QStringLiteral("Ann Lee"));
            test::clickButton(dialog, QStringLiteral("OK"));
        });
        test::click(each.button);
        EXPECT_TRUE(shown);
    }
    // The text typed in the dialog reached the portfolio through OK, and the button picked it up
    // without the step being entered again.
    EXPECT_EQ(m_form->currentLayout()->getStudioContactName(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(m_form->controls().contactButton->text(), QStringLiteral("Contact: Ann Lee"));
}

TEST_F(ProofTabbedFormTest, SavingToFileOrdersEndToEndAndLeavesOtherPortfoliosAlone)
{
    storeJones();
    const std::map<QString, QByteArray> jonesBefore = folderSnapshot(jonesFolder());
    // Two empty snapshots would be equal, so the comparison at the end needs files to compare.
    ASSERT_FALSE(jonesBefore.empty());
    openDesigner();
    // Index 1, because the entry for a new name holds index 0.
    EXPECT_EQ(m_form->controls().layoutNameList->findText(QStringLiteral("Jones")), 1);
    portfolioOnOrderStep();
    test::click(m_form->controls().saveOrderButton);

    QString told;
    // Set up before the press, since the message comes when the background work ends, at some
    // point during the wait.
    const auto watch = test::whenWindowShows(QStringLiteral("Product Generated"), [&](QWidget *message) {
        told = labelTexts(message);
        test::clickButton(message, QStringLiteral("OK"));
    });
    m_driver->pressMake();
    // Two minutes are the outer limit for making the prints and writing the order; the wait ends
    // as soon as the mode is reached.
    ASSERT_TRUE(m_driver->waitForMode(ProofTabbedForm::ModeViewOrders, 120000));
    EXPECT_TRUE(told.contains(QStringLiteral("Product order has been generated and saved."))) << told.toStdString();
    // Once the order is made there is nothing left to cancel, so the button offers to close.
    EXPECT_EQ(m_driver->stopButton()->text(), QStringLiteral("Close"));
    EXPECT_TRUE(ProofWizardDriver::pressable(m_driver->stopButton()));

    ProofLayout &layout = *m_form->currentLayout();
    ASSERT_EQ(layout.getOrderSummary().size(), 1u);
    // The first order's folder is the portfolio's name followed by "00", below the folder that
    // SetUp put into the preferences.
    const QString folder = QDir(m_orders).filePath(QStringLiteral("Smith00"));
    EXPECT_EQ(layout.getOrderSummary().front()->getOrderResult(), folder);
    // Sealed parts, each with its order.xml.
    const QStringList parts = test::namesIn(folder);
    ASSERT_FALSE(parts.isEmpty());
    for (const QString &part : parts)
        EXPECT_EQ(test::orderPartEntries(QDir(folder).filePath(part)).count(QStringLiteral("order.xml")), 1)
            << part.toStdString();
    // The generated pages are gone from the portfolio's work folder.
    for (const ProofLayout::CompositeEntry &entry : layout.getKeyImageIterator())
        EXPECT_TRUE(layout.getLayoutFile(entry.name).isNull()) << entry.name.toStdString();
    // The same names and digests as before the designer opened, so making an order for "Smith"
    // touched no file of "Jones".
    EXPECT_EQ(folderSnapshot(jonesFolder()), jonesBefore);
    EXPECT_TRUE(QFileInfo::exists(layoutsFolder() + QStringLiteral("/Smith/digital-layout.xml")));

    // Closed and opened again, the portfolio's history shows the order's date and folder.
    m_driver->pressStop();
    ASSERT_TRUE(test::waitForWindowGone(kTitle));
    // A new tool and window hold nothing from the first session, so the history shown next has to
    // come from what was stored.
    openDesigner();
    typeName(QStringLiteral("Smith"));
    ASSERT_NE(m_form->currentLayout(), nullptr);
    const QString history = labelTexts(m_form->controls().orderHistoryForm);
    EXPECT_TRUE(history.contains(folder)) << history.toStdString();
    // The date is formatted with the same locale and short form as the history uses, so the test
    // does not depend on the machine's language.
    EXPECT_TRUE(history.contains(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)))
        << history.toStdString();
}

TEST_F(ProofTabbedFormTest, EveryFailureIsShownAndReturnsTheWizardToEditing)
{
    openDesigner();
    portfolioOnOrderStep();
    const struct
    {
        int mode;
        QString message;
    } cases[] = {{ProofTabbedForm::ModeMakeDesign, QStringLiteral(" Failed to generate layout!")},
                 {ProofTabbedForm::ModeMakeLayout, QStringLiteral(" Failed to generate prints!")},
                 {ProofTabbedForm::ModeMakeOrders, QStringLiteral(" Failed to generate order!")},
                 {ProofTabbedForm::ModeMakeUpload, QStringLiteral(" Failed to upload order!")}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.message.toStdString());
        // Puts the form into its working state with no worker behind it, so a failure can be
        // reported at a chosen moment.
        m_form->setMakeLayoutMode();
        // The panel and the console are drawn for the Order step by hand, as no step change does
        // it here.
        m_form->updateContent(4);
        m_form->updateConsole(4);
        // The button must be closed beforehand; otherwise finding it open at the end would not
        // show that the failure opened it.
        ASSERT_FALSE(ProofWizardDriver::pressable(m_driver->makeButton()));
        QString told;
        const auto watch = test::whenWindowShows(QStringLiteral("Generation Error"), [&](QWidget *message) {
            told = labelTexts(message);
            test::clickButton(message, QStringLiteral("OK"));
        });
        // Called directly in place of a failing task. The watcher is already there to close the
        // message that it shows.
        m_form->failedGeneration(each.message);
        // The passed texts begin with a blank; trimming it makes the check independent of how the
        // message sets the text.
        EXPECT_TRUE(told.contains(each.message.trimmed())) << told.toStdString();
        EXPECT_EQ(m_form->mode(), ProofTabbedForm::ModeEditLayout);
        EXPECT_TRUE(m_form->isEnabled());
        EXPECT_TRUE(ProofWizardDriver::pressable(m_driver->makeButton()));
        EXPECT_TRUE(ProofWizardDriver::pressable(m_driver->backButton()));
        EXPECT_EQ(m_driver->stopButton()->text(), QStringLiteral("Cancel"));
    }
}

TEST_F(ProofTabbedFormTest, CustomizeOpensTheCoverDesignerOverADisabledWizard)
{
    openDesigner();
    createPortfolio(QStringLiteral("Smith"));
    ASSERT_TRUE(m_form->currentLayout()->loadDesign(folioTemplate(QStringLiteral("Book12"))));
    m_driver->pressNext();
    moveIn(QStringLiteral("Ceremony"));
    m_driver->pressNext();
    ASSERT_EQ(m_form->step(), 2);
    // Both endings have to hand the wizard back in the same state. The second turn also shows that
    // the cover designer can be opened again after it was closed.
    for (const QString &ending : {QStringLiteral("Save & Close"), QStringLiteral("Cancel")}) {
        SCOPED_TRACE(ending.toStdString());
        test::clickButton(m_form->controls().designStep, QStringLiteral("Customize"));
        QWidget *cover = test::waitForWindow(QStringLiteral("Edit Cover Page"));
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(cover->size(), QSize(800, 800));
        EXPECT_EQ(m_form->mode(), ProofTabbedForm::ModeEditDesign);
        // The wizard is locked while the cover is being edited, so that the design cannot change
        // under the open designer.
        EXPECT_FALSE(m_form->isEnabled());
        EXPECT_TRUE(m_driver->consoleDisabled() || m_driver->stopButton()->text() == QStringLiteral("Cancel"));
        EXPECT_FALSE(ProofWizardDriver::pressable(m_driver->nextButton()));
        // The briefing is waited for, as it may change a moment after the window appears.
        EXPECT_TRUE(test::waitUntil([&] { return briefing() == QStringLiteral("Editing design..."); }));
        test::clickButton(cover, ending);
        EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("Edit Cover Page")));
        EXPECT_EQ(m_form->mode(), ProofTabbedForm::ModeEditLayout);
        EXPECT_TRUE(m_form->isEnabled());
        // The closed designer is also forgotten here, so no pointer to it is left for the next
        // opening.
        EXPECT_EQ(m_form->designers().cover(), nullptr);
        EXPECT_TRUE(ProofWizardDriver::pressable(m_driver->nextButton()));
    }
}

TEST_F(ProofTabbedFormTest, SaveAndCloseOnTheCoverShowsTheEditedCoverInTheViewer)
{
    openDesigner();
    createPortfolio(QStringLiteral("Smith"));
    ASSERT_TRUE(m_form->currentLayout()->loadDesign(folioTemplate(QStringLiteral("Book12"))));
    m_driver->pressNext();
    moveIn(QStringLiteral("Ceremony"));
    m_driver->pressNext();
    ASSERT_EQ(m_form->step(), 2);
    // This label belongs to the Design step's viewer, which stays in place behind the cover
    // designer, so the same pointer serves before and after the edit.
    QLabel *cover = m_form->controls().designStep->folioViewer()->coverLabel();
    ASSERT_NE(cover, nullptr);
    // Kept as an image of its own, because the label's picture is replaced later.
    const QImage before = cover->pixmap().toImage();

    test::clickButton(m_form->controls().designStep, QStringLiteral("Customize"));
    ASSERT_NE(test::waitForWindow(QStringLiteral("Edit Cover Page")), nullptr);
    // The edit is made on the open designer's canvas, not on the stored cover, so saving is what
    // has to carry it over to the viewer.
    DigitalCanvas *canvas = m_form->designers().cover()->editedCanvas();
    ASSERT_NE(canvas, nullptr);
    // A black band across the top of the cover, as a studio's name would put there.
    auto *text = static_cast<TextLayer *>(canvas->addLayer(std::make_unique<TextLayer>(
        canvas, canvas->getNextLayerSequenceNum(), QRectF(0.05, 0.05, 0.9, 0.3), m_kit->project.get(),
        Qt::black, false)));
    // The text is set before updateString is called, so that the call works on the new words.
    text->getTextImage().setText(QStringLiteral("The Smith Family"));
    text->getTextImage().updateString();
    test::clickButton(m_form->designers().cover(), QStringLiteral("Save & Close"));
    ASSERT_TRUE(test::waitForWindowGone(QStringLiteral("Edit Cover Page")));

    // The viewer may draw the cover some time after the window has gone. An empty picture also
    // differs from the old one, so it is ruled out separately.
    EXPECT_TRUE(test::waitUntil([&] {
        const QImage shown = cover->pixmap().toImage();
        return !shown.isNull() && shown != before;
    }));
}

TEST_F(ProofTabbedFormTest, ACoverDesignerThatCannotOpenLeavesTheFormEditable)
{
    openDesigner();
    // Starts from "Book12", which has a cover, with the layout made and the console open, so any
    // button found closed afterwards was closed by the attempt.
    portfolioOnOrderStep();
    // Book12's cover is its own; a design without a cover has none to edit.
    ASSERT_TRUE(m_form->currentLayout()->loadDesign(folioTemplate(QStringLiteral("Plain12"))));
    // The command is given to the form directly, without a button. With no cover to edit, the form
    // has to go back to editing and not stay locked for a window that never opens.
    m_form->handleActionEvent(WindowEvent{nullptr, QString(), QStringLiteral("load-cover-designer")});
    EXPECT_EQ(m_form->designers().cover(), nullptr);
    EXPECT_EQ(m_form->mode(), ProofTabbedForm::ModeEditLayout);
    EXPECT_TRUE(m_form->isEnabled());
    EXPECT_TRUE(ProofWizardDriver::pressable(m_driver->makeButton()));
}

// The order sent to the lab: the fake lab API and its upload server.
class ProofTabbedFormUploadTest : public ProofTabbedFormTest
{
protected:
    void SetUp() override
    {
        ProofTabbedFormTest::SetUp();
        // A server that could not get a port would show up later as a long wait, so it is checked
        // before anything connects.
        ASSERT_TRUE(m_web.isListening());
        ASSERT_TRUE(m_server.isListening());
        // Built after the base fixture and over both servers, so it is in force before a test
        // opens the designer.
        m_session = std::make_unique<test::LabUploadSession>(m_web, m_server);
    }

    void TearDown() override
    {
        // Lets go of a reply that a test may still be holding, so that no upload is left waiting
        // for it while the tool is closed.
        m_server.release();
        m_driver.reset();
        // The tool goes before the session, so no upload is still running when its lab is taken
        // away. The base class resets both pointers again, which does nothing once they are empty.
        m_tool.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_session.reset();
        ProofTabbedFormTest::TearDown();
    }

    test::FakeLabUploadServer &server() { return m_server; }

    test::FakeWebServer m_web;
    test::FakeLabUploadServer m_server;
    // Uses the two servers above, so it is declared after them and would be destroyed before them.
    std::unique_ptr<test::LabUploadSession> m_session;
};

TEST_F(ProofTabbedFormUploadTest, TheOrderIsCreatedAndUploaded)
{
    openDesigner();
    portfolioOnOrderStep();
    test::click(m_form->controls().uploadOrderButton);
    QString told;
    const auto watch = test::whenWindowShows(QStringLiteral("Product Order"), [&](QWidget *message) {
        told = labelTexts(message);
        test::clickButton(message, QStringLiteral("OK"));
    });
    m_driver->pressMake();
    ASSERT_TRUE(m_driver->waitForMode(ProofTabbedForm::ModeViewOrders, 120000));
    EXPECT_TRUE(told.contains(QStringLiteral("Product order has been created and uploaded."))) << told.toStdString();
    // The wizard can be done before the server has finished its side, so the test waits for the
    // server to be idle as well.
    EXPECT_TRUE(test::waitUntil([&] { return server().isIdle(); }));
    // Shows that something really reached the server. The exact number of connections is left
    // open.
    EXPECT_GE(server().connectionCount(), 1);
    EXPECT_EQ(m_driver->stopButton()->text(), QStringLiteral("Close"));
}

TEST_F(ProofTabbedFormUploadTest, StopDuringTheUploadCancelsItAndReturnsToEditing)
{
    openDesigner();
    portfolioOnOrderStep();
    test::click(m_form->controls().uploadOrderButton);
    // Asked for before the order starts, so the upload is sure to stall at its next reply and
    // "Stop" does not race against its end.
    server().holdNextReply();
    m_driver->pressMake();
    // The order is made before the upload begins, so the long limit covers both.
    ASSERT_TRUE(test::waitUntil([&] { return server().isHolding(); }, 120000));
    ASSERT_TRUE(m_driver->waitForMode(ProofTabbedForm::ModeMakeUpload));
    // The same console button that reads "Cancel" while editing now stops the upload and leaves
    // the designer open.
    EXPECT_EQ(m_driver->stopButton()->text(), QStringLiteral("Stop"));
    EXPECT_EQ(m_driver->stopButton()->toolTip(), QStringLiteral("Stop upload."));
    EXPECT_FALSE(ProofWizardDriver::pressable(m_driver->makeButton()));
    // A shared pointer of the test's own keeps the upload alive, so it can still be asked after
    // the tool has let go of it.
    const std::shared_ptr<DigitalUpload> upload = m_tool->upload();
    ASSERT_NE(upload, nullptr);

    QString told;
    const auto watch = test::whenWindowShows(QStringLiteral("Generation Error"), [&](QWidget *message) {
        told = labelTexts(message);
        test::clickButton(message, QStringLiteral("OK"));
    });
    m_driver->pressStop();
    // Already cancelled while the server still holds its reply, so the press did not have to wait
    // for the lab.
    EXPECT_TRUE(upload->isCancelled());
    // The held reply is let go after the check above, so that the upload can come to its end.
    server().release();
    ASSERT_TRUE(m_driver->waitForMode(ProofTabbedForm::ModeEditLayout, 120000));
    // A stopped upload is reported with the same message as a failed one, and the order can be
    // tried again.
    EXPECT_TRUE(told.contains(QStringLiteral("Failed to upload order!"))) << told.toStdString();
    EXPECT_TRUE(ProofWizardDriver::pressable(m_driver->makeButton()));
    EXPECT_EQ(m_driver->stopButton()->text(), QStringLiteral("Cancel"));
}

TEST_F(ProofTabbedFormUploadTest, StopDuringAStalledLabLoginEndsItsRequestAndReturnsToEditing)
{
    // A lab that wants its upload login, whose login check stalls.
    test::TestLabOptions options;
    options.labId = QStringLiteral("5");
    const std::shared_ptr<OrvelLab> loginLab = test::makeTestLab(options);
    // The test depends on the login: without it no check would be sent and there would be nothing
    // to stall.
    ASSERT_TRUE(loginLab->getRequreUploadLogin());
    // The lab is made current before the designer opens, so the order goes to it from the start.
    AppState::setLab(loginLab, loginLab->getLabID(), QStringLiteral("Login Lab"));
    openDesigner();
    portfolioOnOrderStep();
    test::click(m_form->controls().uploadOrderButton);
    const auto watch = test::whenWindowShows(QStringLiteral("Generation Error"), [&](QWidget *message) {
        test::clickButton(message, QStringLiteral("OK"));
    });
    const QString labApi = QStringLiteral("/lab_api.php");
    // Held before the press, so that the very first login check meets a lab that does not answer.
    m_web.holdReplies(labApi);
    m_driver->pressMake();
    // Exactly one request is waiting, so the upload has stopped at its login and has not sent a
    // second one.
    ASSERT_TRUE(test::waitUntil([&] { return m_web.heldCount(labApi) == 1; }, 120000));

    m_driver->pressStop();
    // Well within the request's own time-out, and with the answer never let go.
    const bool ended = test::waitUntil(
        [&] { return m_web.heldCount(labApi) == 0 && m_web.endedConnectionCount() == m_web.connectionCount(); },
        30000);
    // Counted before the replies are released, because releasing them would lose the number that
    // the failure message reports.
    const int stillHeld = m_web.heldCount(labApi);
    // Released even when the wait above has failed, so that a stuck request cannot hang the rest
    // of the test. The result is therefore checked after this line.
    m_web.releaseHeld(labApi);
    EXPECT_TRUE(ended) << stillHeld << " login check still waits for its held answer";
    // Closing the connection is not enough; the form also has to get back to editing so that the
    // order can be started again.
    ASSERT_TRUE(m_driver->waitForMode(ProofTabbedForm::ModeEditLayout, 120000));
    EXPECT_TRUE(ProofWizardDriver::pressable(m_driver->makeButton()));
    EXPECT_EQ(m_driver->stopButton()->text(), QStringLiteral("Cancel"));
}

} // namespace
} // namespace orvella
