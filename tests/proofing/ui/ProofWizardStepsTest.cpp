// The portfolio wizard's Design and Options steps, worked as the photographer works them: the
// template filters in cascade, "Customize", the viewer, the image options, the style dialogs and
// the lab services, over a catalogue with several styles, page sizes and spans.

#include "proofing/ui/ProofDesignStepForm.h"
#include "proofing/ui/ProofOptionsStepForm.h"

#include "framework/LineStyleDialog.h"
#include "framework/TabbedForm.h"
#include "framework/TextStyleDialog.h"
#include "framework/WindowEvent.h"
#include "framework/WindowViewListener.h"
#include "framework/WizardPane.h"
#include "proofing/ProofLayout.h"
#include "proofing/ui/FolioViewerForm.h"
#include "widgets/LineStyleButton.h"
#include "widgets/TextStyleButton.h"

#include "support/EventWait.h"
#include "support/PortfolioFixture.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvella {
namespace {

using test::ScriptedUser;

// Portfolio (1): "10x8" in spans 6 and 12, one of them with a cover; Individual (2): "10x8",
// "8x8" and a "5x5" whose product the lab does not sell, so it cannot be loaded. Borders and
// group captions only for portfolios; "Box" only for portfolios.
constexpr char kStepsCatalog[]
    = "<portfolio type=\"rendered\" image-quality=\"250\"><product-set>"
      "<product-type iden=\"1\" name=\"Portfolio\"/><product-type iden=\"2\" name=\"Individual\"/>"
      "</product-set><portfolio-templates>"
      "<portfolio-template type=\"1\" productid=\"8x10\" file=\"Book12\" size=\"10x8\" cover=\"yes\">Book"
      "</portfolio-template>"
      "<portfolio-template type=\"1\" productid=\"8x10\" file=\"Plain12\" size=\"10x8\" cover=\"no\">Plain"
      "</portfolio-template>"
      "<portfolio-template type=\"1\" productid=\"8x10\" file=\"Six\" size=\"10x8\" cover=\"no\">Six"
      "</portfolio-template>"
      "<portfolio-template type=\"2\" productid=\"10x8\" file=\"Single\" size=\"10x8\" cover=\"no\">Single"
      "</portfolio-template>"
      "<portfolio-template type=\"2\" productid=\"8x8\" file=\"Square\" size=\"8x8\" cover=\"no\">Square"
      "</portfolio-template>"
      "<portfolio-template type=\"2\" productid=\"99x99\" file=\"Broken\" size=\"5x5\" cover=\"no\">Broken"
      "</portfolio-template>"
      "</portfolio-templates><portfolio-services>"
      "<portfolio-service type=\"3\" group=\"Coating\"><service-option id=\"11\" seq=\"1\">Lustre"
      "</service-option><service-option id=\"13\" seq=\"2\">Gloss</service-option></portfolio-service>"
      "<portfolio-service type=\"1\" group=\"Box\"><service-option id=\"21\" seq=\"1\">Linen"
      "</service-option><service-option id=\"22\" seq=\"2\">Leather</service-option></portfolio-service>"
      "</portfolio-services>"
      "<portfolio-optionals><proof-borders type=\"1\"/><proof-captions type=\"3\"/>"
      "<proof-grouping type=\"1\"/></portfolio-optionals></portfolio>";

// The wizard's part for these tests: every event of the step's widgets goes to the step.
template<typename Form> class StepRouter : public WindowViewListener
{
public:
    // Null until the fixture has built the form: the form takes its listener in the constructor,
    // so the router must exist first and learn of the form afterwards.
    Form *form = nullptr;

    void actionPerformed(const WindowEvent &event) override
    {
        // An event raised while the form is still being constructed finds no form here and is
        // dropped.
        if (form)
            form->handleStepCommand(event);
    }
    // The remaining notifications are swallowed, so a step under test reacts to action commands
    // alone.
    void stateChanged(const WindowEvent &) override {}
    void changedUpdate(const WindowEvent &) override {}
    void insertUpdate(const WindowEvent &) override {}
    void removeUpdate(const WindowEvent &) override {}
    void focusGained(const WindowEvent &) override {}
    void focusLost(const WindowEvent &) override {}
};

// The Options step as the wizard holds it: the one step of a tabbed form in a wizard window, whose
// every event reaches the step through the wizard, as the portfolio wizard routes them.
class OptionsWizardForm : public TabbedForm
{
public:
    // Catalogue and design are borrowed and merely kept here; the step that needs them is built
    // later, in loadWindowView(), so both must still be alive then.
    OptionsWizardForm(WindowViewListener *listener, const FolioProofCatalog *catalog, ProofDesign *design)
        : TabbedForm(listener)
        , m_catalog(catalog)
        , m_design(design)
    {}

    // The order matters: the base class loads first because the step takes the grid's listener,
    // the step's widgets are loaded before it is given a design, and refresh comes last so that it
    // can fill those widgets from the design.
    bool loadWindowView() override
    {
        TabbedForm::loadWindowView();
        // The step reports to the grid's listener, not to the listener this form was given. That
        // sends its events round through the wizard and back in at handleActionEvent().
        options = new ProofOptionsStepForm(grid().listener(), m_catalog);
        options->loadWindow();
        options->setFolioDesign(m_design);
        addTabbedForm(options);
        setSinglePaneMode();
        options->refresh();
        return true;
    }

    // Uses the step without a null check, so no action event may arrive before loadWindowView()
    // has created it.
    void handleActionEvent(const WindowEvent &event) override { options->handleStepCommand(event); }

    // Null until loadWindowView() has run; the wizard test reaches the step's widgets through it.
    ProofOptionsStepForm *options = nullptr;

private:
    const FolioProofCatalog *m_catalog;
    ProofDesign *m_design;
};

// Shared ground for the tests: SetUp() writes a lab archive, newLayout() makes portfolios over it,
// and a step form is shown on one of their designs. The tests then work the real widgets and
// compare three things: what the lists show, what the design holds, and how often designModified
// was signalled.
class ProofWizardStepsTest : public test::PortfolioFixture
{
protected:
    void SetUp() override
    {
        PortfolioFixture::SetUp();
        // The spans the filters offer are not in the catalogue text; they follow from the sheets
        // built here. A sheet of 4 by 3 gives span 12, 3 by 2 gives 6, and 1 by 1 gives 1.
        const QByteArray twelve = test::LabArchiveFixture::templateArchive(sheetXml(10.0, 8.0, 4, 3));
        const QByteArray six = test::LabArchiveFixture::templateArchive(sheetXml(10.0, 8.0, 3, 2));
        const QByteArray one = test::LabArchiveFixture::templateArchive(sheetXml(10.0, 8.0, 1, 1));
        const QByteArray square = test::LabArchiveFixture::templateArchive(sheetXml(8.0, 8.0, 1, 1));
        // Each entry is a template file, its sheet archive and its cover archive, where {} means
        // no cover. "Book12" alone has one, matching cover="yes" in the catalogue. "Broken" does
        // get a proper sheet, so its failure to load comes from its product, 99x99, and not from a
        // missing archive.
        writeLabZip(kStepsCatalog,
                    {{"Book12", twelve, one},
                     {"Plain12", twelve, {}},
                     {"Six", six, {}},
                     {"Single", one, {}},
                     {"Square", square, {}},
                     {"Broken", one, {}}});
    }

    void TearDown() override
    {
        // The forms go before the layouts, because they hold pointers to the layouts and their
        // designs.
        m_design.reset();
        m_options.reset();
        m_layouts.clear();
        // Delivers the pending deleteLater() calls now, so that those objects are gone before the
        // base fixture takes down what they may still use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PortfolioFixture::TearDown();
    }

    // A portfolio over a new design; with a template file the design has taken that template.
    ProofLayout *newLayout(const QString &name, const QString &templateFile = QString())
    {
        auto layout = std::make_unique<ProofLayout>(&project(), newDesign(name), name);
        layout->setCanvasPath(canvasFolder());
        layout->setLayoutPath(layoutsFolder());
        // Tests for null, not for empty: leaving the argument out gives a null string and a design
        // without a template, which is what the cascade test needs to see the first one being
        // picked.
        if (!templateFile.isNull()) {
            EXPECT_TRUE(layout->loadDesign(folioTemplate(templateFile)));
        }
        // The vector owns the layout and the caller gets a plain pointer, good until TearDown().
        // Adding a second layout may move the owning pointers but not the layouts, so the first
        // pointer stays valid.
        m_layouts.push_back(std::move(layout));
        return m_layouts.back().get();
    }

    // Leaves refresh() to the test, unlike showOptionsStep(). A test can thus attach its spy first
    // and count what the first refresh changes.
    ProofDesignStepForm &showDesignStep(ProofLayout *layout)
    {
        m_design = std::make_unique<ProofDesignStepForm>(&m_designRouter, m_catalog->getFolioCatalog());
        // Set before loadWindow(), so that a command raised during loading already reaches the
        // form.
        m_designRouter.form = m_design.get();
        EXPECT_TRUE(m_design->loadWindow());
        m_design->setFolioLayout(layout, layout->folioDesign());
        m_design->resize(650, 520);
        m_design->show();
        // The tests ask isVisible() and compare widget positions, which mean something only once
        // the window is really up.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_design.get()));
        return *m_design;
    }

    ProofOptionsStepForm &showOptionsStep(ProofDesign *design)
    {
        m_options = std::make_unique<ProofOptionsStepForm>(&m_optionsRouter, m_catalog->getFolioCatalog());
        m_optionsRouter.form = m_options.get();
        EXPECT_TRUE(m_options->loadWindow());
        m_options->setFolioDesign(design);
        // Refreshes before any spy can be attached, so what the first refresh stores in the
        // design, such as the default "Linen" for "Box", is not counted as a change by the tests.
        m_options->refresh();
        m_options->resize(650, 400);
        m_options->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_options.get()));
        return *m_options;
    }

    static QStringList entries(const QComboBox *list)
    {
        QStringList texts;
        for (int index = 0; index < list->count(); ++index)
            texts.append(list->itemText(index));
        return texts;
    }

    // The lists' entries and choices, top to bottom: "Portfolio|10x8|6,12|Six" style.
    static std::string shown(const ProofDesignStepForm &form)
    {
        // Style and size give just the current entry; span and template give all entries, then a
        // colon and the current one. With span 12 chosen the result is
        // "Portfolio|10x8|6,12:12|Book,Plain:Book".
        const QString text = form.typeList()->currentText() + "|" + form.sizeList()->currentText() + "|"
                             + entries(form.spanList()).join(",") + ":" + form.spanList()->currentText() + "|"
                             + entries(form.templateList()).join(",") + ":"
                             + form.templateList()->currentText();
        return text.toStdString();
    }

    // Key presses on the closed list, as a person makes them: Home and End jump to the ends,
    // the arrows step through the entries between.
    static void choose(QComboBox *list, const QString &text)
    {
        const int target = list->findText(text);
        // A failed assertion here leaves this helper but not the calling test, which goes on with
        // the list unchanged.
        ASSERT_GE(target, 0) << text.toStdString();
        // Jumping to an end also avoids selecting what lies between. To get from "10x8" to "8x8"
        // in the list 10x8, 5x5, 8x8, End skips "5x5", whose template would be refused.
        if (target == 0 || target == list->count() - 1) {
            test::pressKey(list, target == 0 ? Qt::Key_Home : Qt::Key_End);
            return;
        }
        // Each arrow press selects the next entry, so the form sees every entry on the way as a
        // choice of its own.
        while (list->currentIndex() != target) {
            const int before = list->currentIndex();
            test::pressKey(list, before < target ? Qt::Key_Down : Qt::Key_Up);
            // Without this check the loop would run forever on a list that ignores the key or is
            // set back to its old entry by the form.
            ASSERT_NE(list->currentIndex(), before) << "the list did not move";
        }
    }

    // Picks messages by title and keeps their order, so that other dialogs shown in the same test
    // do not disturb the check.
    static std::vector<ScriptedUser::Shown> shownTitled(const QString &title)
    {
        std::vector<ScriptedUser::Shown> found;
        for (const ScriptedUser::Shown &one : ScriptedUser::current().shown()) {
            if (one.message.title == title)
                found.push_back(one);
        }
        return found;
    }

    // Members are destroyed in reverse order of declaration, so the forms below would go first,
    // then the routers they report to, and the layouts last. Keep this order when adding members.
    std::vector<std::unique_ptr<ProofLayout>> m_layouts;
    StepRouter<ProofDesignStepForm> m_designRouter;
    StepRouter<ProofOptionsStepForm> m_optionsRouter;
    std::unique_ptr<ProofDesignStepForm> m_design;
    std::unique_ptr<ProofOptionsStepForm> m_options;
};

// The cases form a chain: each starts from the lists the previous one left behind, so they cannot
// be reordered or removed singly.
TEST_F(ProofWizardStepsTest, TheFiltersRefillInCascadeAndEachChoiceAppliesItsTemplate)
{
    ProofLayout *layout = newLayout(QStringLiteral("Smith"));
    ProofDesign &design = *layout->folioDesign();
    ProofDesignStepForm &step = showDesignStep(layout);
    QSignalSpy modified(&step, &ProofDesignStepForm::designModified);

    // A new design takes the first template of the first style, size and span.
    step.refresh();
    EXPECT_EQ(entries(step.typeList()), QStringList({"Portfolio", "Individual"}));
    // "Six" stands last among the portfolio templates in the catalogue, yet it is taken, because
    // the spans are sorted and 6 comes before 12.
    EXPECT_EQ(shown(step), "Portfolio|10x8|6,12:6|Six:Six");
    EXPECT_EQ(design.designProduct().getTemplatePath(), "Six");
    EXPECT_TRUE(design.isTemplateLoaded());
    // Picking a template for a new design counts as one change; the counter in the loop below
    // starts from it.
    EXPECT_EQ(modified.count(), 1);

    using List = QComboBox *(ProofDesignStepForm::*)() const;
    struct Case
    {
        const char *what;
        // A getter and not the widget itself, so the table names the list and the loop asks the
        // form for it when the case runs.
        List list;
        const char *choice;
        const char *lists;
        const char *templateFile;
        // Serves twice: whether the template has a cover, and so whether "Customize" and the cover
        // picture are to be seen.
        bool cover;
    };
    // A choice resets the lists below it to their first entries and nothing is remembered. Going
    // back to "Portfolio" after "Plain" in span 12 therefore gives span 6 and "Six" again.
    const Case cases[] = {
        {"span",
         &ProofDesignStepForm::spanList,
         "12",
         "Portfolio|10x8|6,12:12|Book,Plain:Book",
         "Book12",
         true},
        {"template",
         &ProofDesignStepForm::templateList,
         "Plain",
         "Portfolio|10x8|6,12:12|Book,Plain:Plain",
         "Plain12",
         false},
        {"style",
         &ProofDesignStepForm::typeList,
         "Individual",
         "Individual|10x8|1:1|Single:Single",
         "Single",
         false},
        {"size", &ProofDesignStepForm::sizeList, "8x8", "Individual|8x8|1:1|Square:Square", "Square", false},
        {"style back",
         &ProofDesignStepForm::typeList,
         "Portfolio",
         "Portfolio|10x8|6,12:6|Six:Six",
         "Six",
         false},
    };
    int changes = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        choose((step.*c.list)(), QString::fromLatin1(c.choice));
        EXPECT_EQ(shown(step), c.lists);
        EXPECT_EQ(design.designProduct().getTemplatePath(), QString::fromLatin1(c.templateFile));
        EXPECT_TRUE(design.isTemplateLoaded());
        // Exactly one signal per choice, although a change of style also refills the size, span
        // and template lists; the refilling must not be reported as choices.
        EXPECT_EQ(modified.count(), ++changes);
        EXPECT_EQ(step.customizeButton()->isVisible(), c.cover);
        EXPECT_EQ(step.customizeButton()->isEnabled(), c.cover);

        // The viewer: cover left and sheet right, or the sheet alone in the middle, at most 180 px.
        const FolioViewerForm *viewer = step.folioViewer();
        ASSERT_TRUE(viewer->sheetLabel()->isVisible());
        EXPECT_EQ(viewer->coverLabel()->isVisible(), c.cover);
        const QSize sheet = viewer->sheetLabel()->pixmap().size();
        // The longer side must equal the limit exactly, whichever side that is, so a picture left
        // smaller fails as well.
        EXPECT_EQ(std::max(sheet.width(), sheet.height()), FolioViewerForm::kPictureSize);
        if (c.cover) {
            const QSize cover = viewer->coverLabel()->pixmap().size();
            EXPECT_EQ(std::max(cover.width(), cover.height()), FolioViewerForm::kPictureSize);
        }
        const int middle = viewer->width() / 2;
        if (c.cover) {
            EXPECT_LT(viewer->coverLabel()->geometry().right(), middle);
            EXPECT_GT(viewer->sheetLabel()->geometry().left(), middle);
        } else {
            // Two pixels of slack absorb the rounding when widths are halved to whole numbers.
            EXPECT_NEAR(viewer->sheetLabel()->geometry().center().x(), middle, 2);
        }
    }
    EXPECT_EQ(entries(step.typeList()), QStringList({"Portfolio", "Individual"}));
    choose(step.typeList(), QStringLiteral("Individual"));
    // The catalogue names 8x8 before 5x5, so this is text order: "10x8" sorts before "5x5" by its
    // first character. "5x5" is offered although its template cannot be loaded; that shows only
    // when it is chosen.
    EXPECT_EQ(entries(step.sizeList()), QStringList({"10x8", "5x5", "8x8"}));

    // Choosing what is chosen changes nothing.
    const int before = int(modified.count());
    // Sends the list's command by hand with its entry unchanged, so the step itself has to notice
    // that there is nothing to apply.
    m_designRouter.actionPerformed(
        WindowEvent{step.sizeList(), QString(), QStringLiteral("load-size-filter")});
    EXPECT_EQ(modified.count(), before);
}

TEST_F(ProofWizardStepsTest, ATemplateThatCannotBeLoadedLeavesThePreviousChoiceInForce)
{
    // The design starts with a loaded template, so there is a previous choice to fall back on.
    ProofLayout *layout = newLayout(QStringLiteral("Smith"), QStringLiteral("Single"));
    ProofDesign &design = *layout->folioDesign();
    ProofDesignStepForm &step = showDesignStep(layout);
    step.refresh();
    ASSERT_EQ(shown(step), "Individual|10x8|1:1|Single:Single");
    QSignalSpy modified(&step, &ProofDesignStepForm::designModified);

    // "5x5" is a product the lab does not sell.
    ASSERT_EQ(entries(step.sizeList()), QStringList({"10x8", "5x5", "8x8"}));
    // A single key press instead of choose(): the form sets the list back to "10x8", so choose()
    // would find the index where it was and fail with "the list did not move".
    test::pressKey(step.sizeList(), Qt::Key_Down);
    EXPECT_EQ(shown(step), "Individual|10x8|1:1|Single:Single");
    EXPECT_EQ(design.designProduct().getTemplatePath(), "Single");
    EXPECT_TRUE(design.isTemplateLoaded());
    // The refused load must not have cost the design anything: its product is still set and the
    // sheet's working file is still on disk.
    EXPECT_NE(design.getProduct(), nullptr);
    EXPECT_TRUE(QFile::exists(design.getSheetCanvasFolder() + "/template.xml"));
    EXPECT_EQ(modified.count(), 0);
    EXPECT_FALSE(step.folioViewer()->sheetLabel()->pixmap().isNull());

    // The message is waited for, since it may appear after the key press has been handled, while
    // the lists are expected to be back at once.
    ASSERT_TRUE(test::waitUntil([&] { return !shownTitled(QStringLiteral("Template Error")).empty(); }));
    EXPECT_EQ(shownTitled(QStringLiteral("Template Error")).front().message.text,
              "The template \"Broken\" could not be loaded. The design keeps its template.");
}

TEST_F(ProofWizardStepsTest, ARefreshKeepsTheDesignsOwnTemplateAndItsCustomisedCover)
{
    ProofLayout *smith = newLayout(QStringLiteral("Smith"), QStringLiteral("Book12"));
    ProofDesign &design = *smith->folioDesign();
    // What the cover designer leaves in the working cover.
    const QString mark = design.getCoverCanvasFolder() + "/customised.txt";
    // An empty file stands for the customised artwork. Its survival shows that refresh() left the
    // working cover alone and did not lay the template down again.
    QFile marker(mark);
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    ProofDesignStepForm &step = showDesignStep(smith);
    QSignalSpy modified(&step, &ProofDesignStepForm::designModified);
    QSignalSpy customize(&step, &ProofDesignStepForm::coverDesignerRequested);
    step.refresh();
    // Span 12 and "Book" come from the design. A step falling back on the first entries would show
    // 6 and "Six", as it does for a new design.
    EXPECT_EQ(shown(step), "Portfolio|10x8|6,12:12|Book,Plain:Book");
    EXPECT_TRUE(QFile::exists(mark));
    EXPECT_EQ(modified.count(), 0);
    EXPECT_TRUE(step.folioViewer()->coverLabel()->isVisible());
    step.refresh();
    EXPECT_TRUE(QFile::exists(mark));

    test::click(step.customizeButton());
    // The step merely asks for the cover designer by signal; opening it is left to whoever
    // listens.
    EXPECT_EQ(customize.count(), 1);

    // Another portfolio: the lists follow its design.
    ProofLayout *jones = newLayout(QStringLiteral("Jones"), QStringLiteral("Square"));
    step.setFolioLayout(jones, jones->folioDesign());
    step.refresh();
    EXPECT_EQ(shown(step), "Individual|8x8|1:1|Square:Square");
    EXPECT_FALSE(step.customizeButton()->isVisible());
    // The viewer's folioDesign() returns the layout, not the ProofDesign inside it, hence the
    // comparison with jones.
    EXPECT_EQ(step.folioViewer()->folioDesign(), jones);
    // Neither the repeated refresh, the request for the designer nor the switch to another
    // portfolio is a change to a design.
    EXPECT_EQ(modified.count(), 0);

    // No portfolio: nothing to choose.
    step.setFolioLayout(nullptr, nullptr);
    step.refresh();
    EXPECT_EQ(step.folioViewer()->folioDesign(), nullptr);
    EXPECT_FALSE(step.customizeButton()->isVisible());
}

TEST_F(ProofWizardStepsTest, TheOptionsFollowTheCatalogueAndTheBoxes)
{
    ProofLayout *layout = newLayout(QStringLiteral("Smith"), QStringLiteral("Book12"));
    ProofDesign &design = *layout->folioDesign();
    ProofOptionsStepForm &step = showOptionsStep(&design);
    QSignalSpy modified(&step, &ProofOptionsStepForm::designModified);

    // A portfolio: borders and both captions are supported, all off.
    EXPECT_TRUE(step.imageBordersBox()->isEnabled());
    EXPECT_FALSE(step.imageBordersBox()->isChecked());
    EXPECT_FALSE(step.lineStyleButton()->isEnabled());
    EXPECT_TRUE(step.imageCaptionBox()->isEnabled());
    EXPECT_FALSE(step.textStyleButton()->isEnabled());
    // Group captions are supported here but depend on image captions, so the box stays disabled
    // until those are ticked.
    EXPECT_FALSE(step.groupCaptionBox()->isEnabled());
    EXPECT_TRUE(step.cropButton(0)->isChecked());

    test::click(step.imageBordersBox());
    EXPECT_TRUE(design.imageOptions().getImageBorders());
    EXPECT_TRUE(step.lineStyleButton()->isEnabled());
    test::click(step.imageBordersBox());
    EXPECT_FALSE(design.imageOptions().getImageBorders());
    EXPECT_FALSE(step.lineStyleButton()->isEnabled());

    test::click(step.imageCaptionBox());
    EXPECT_TRUE(design.imageOptions().getImageCaption());
    EXPECT_TRUE(step.textStyleButton()->isEnabled());
    // Stops the test if the box is disabled, because the click below would then do nothing and the
    // later checks would mislead.
    ASSERT_TRUE(step.groupCaptionBox()->isEnabled());
    test::click(step.groupCaptionBox());
    EXPECT_TRUE(design.imageOptions().getGroupCaption());

    // Image captions off clear and disable group captions.
    test::click(step.imageCaptionBox());
    EXPECT_FALSE(design.imageOptions().getImageCaption());
    EXPECT_FALSE(design.imageOptions().getGroupCaption());
    EXPECT_FALSE(step.groupCaptionBox()->isChecked());
    EXPECT_FALSE(step.groupCaptionBox()->isEnabled());
    EXPECT_FALSE(step.textStyleButton()->isEnabled());
    // Building the state afresh from the design must give the same result as the click did.
    step.refresh();
    EXPECT_FALSE(step.groupCaptionBox()->isEnabled());
    // Five clicks, five signals: borders on and off, image captions on, group captions on, image
    // captions off. The last one clears two options but is reported once.
    EXPECT_EQ(modified.count(), 5);

    // The crop buttons store 0, 1 and 2.
    for (const int crop : {1, 2, 0}) {
        test::click(step.cropButton(crop));
        EXPECT_EQ(design.getCropSet(), crop);
        EXPECT_TRUE(step.cropButton(crop)->isChecked());
    }
    EXPECT_EQ(modified.count(), 8);
    // Set behind the form's back, so the button can follow only if refresh() reads the design
    // again.
    design.setCropSet(2);
    step.refresh();
    EXPECT_TRUE(step.cropButton(2)->isChecked());

    // An individual product: no borders, no group captions, whatever the boxes say.
    ProofLayout *single = newLayout(QStringLiteral("Jones"), QStringLiteral("Single"));
    // Borders are switched on in the design although this style has none, to show that the
    // catalogue decides whether the box is enabled, not the stored option.
    single->folioDesign()->imageOptions().setImageBorders(true);
    single->folioDesign()->imageOptions().setImageCaption(true);
    step.setFolioDesign(single->folioDesign());
    step.refresh();
    EXPECT_FALSE(step.imageBordersBox()->isEnabled());
    EXPECT_FALSE(step.lineStyleButton()->isEnabled());
    EXPECT_TRUE(step.imageCaptionBox()->isChecked());
    EXPECT_TRUE(step.textStyleButton()->isEnabled());
    EXPECT_FALSE(step.groupCaptionBox()->isEnabled());
}

TEST_F(ProofWizardStepsTest, TheServiceListsOfferWhatTheProductSupportsAndStoreTheChoice)
{
    ProofLayout *layout = newLayout(QStringLiteral("Smith"), QStringLiteral("Book12"));
    ProofDesign &design = *layout->folioDesign();
    // "Coating" gets its last option, "Gloss", before the step is shown, while "Box" is left
    // unset. One list thus tests a stored choice and the other the default.
    design.setServiceItem(QStringLiteral("Coating"),
                          m_catalog->getFolioCatalog()->getServices().front().options.back());
    ProofOptionsStepForm &step = showOptionsStep(&design);
    QSignalSpy modified(&step, &ProofOptionsStepForm::designModified);

    // Reads the choice from the design, not from the list on screen; an empty string means nothing
    // is stored under that name.
    const auto chosen = [&design](const QString &list) {
        for (const auto &[name, item] : design.getServices()) {
            if (name == list)
                return item.text;
        }
        return QString();
    };
    std::vector<QComboBox *> lists = step.serviceLists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(entries(lists[0]), QStringList({"Lustre", "Gloss"}));
    EXPECT_EQ(lists[0]->currentText(), "Gloss");
    EXPECT_EQ(entries(lists[1]), QStringList({"Linen", "Leather"}));
    EXPECT_EQ(lists[1]->currentText(), "Linen");
    // A service without a choice gets its first option, and that is stored in the design and not
    // just displayed.
    EXPECT_EQ(chosen("Box"), "Linen");

    choose(lists[1], QStringLiteral("Leather"));
    EXPECT_EQ(chosen("Box"), "Leather");
    choose(lists[0], QStringLiteral("Lustre"));
    EXPECT_EQ(chosen("Coating"), "Lustre");
    EXPECT_EQ(modified.count(), 2);

    // Rebuilt from the design's choices; an individual product has no box.
    step.refresh();
    // Refresh rebuilds the lists, so the pointers taken before it must be fetched again and not
    // used any longer.
    lists = step.serviceLists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0]->currentText(), "Lustre");
    EXPECT_EQ(lists[1]->currentText(), "Leather");
    ProofLayout *single = newLayout(QStringLiteral("Jones"), QStringLiteral("Single"));
    step.setFolioDesign(single->folioDesign());
    step.refresh();
    lists = step.serviceLists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(entries(lists[0]), QStringList({"Lustre", "Gloss"}));
    // Still the two choices made by hand: rebuilding the lists for either design is not reported
    // as a change.
    EXPECT_EQ(modified.count(), 2);
}

TEST_F(ProofWizardStepsTest, TheStyleDialogsSetTheDesignsStylesOnOkOnly)
{
    ProofLayout *layout = newLayout(QStringLiteral("Smith"), QStringLiteral("Book12"));
    ProofDesign &design = *layout->folioDesign();
    // Both options are switched on first, since the style buttons are disabled while borders or
    // captions are off.
    design.imageOptions().setImageBorders(true);
    design.imageOptions().setImageCaption(true);
    ProofOptionsStepForm &step = showOptionsStep(&design);
    QSignalSpy modified(&step, &ProofOptionsStepForm::designModified);

    struct Case
    {
        const char *title;
        QWidget *button;
        bool ok;
    };
    // Cancel comes before OK for each dialog, so the cancelled size meets a design that does not
    // have it yet and a wrongly applied one would raise the count too early.
    const Case cases[] = {
        {"Line Style Editor", step.lineStyleButton(), false},
        {"Line Style Editor", step.lineStyleButton(), true},
        {"Text Style Editor", step.textStyleButton(), false},
        {"Text Style Editor", step.textStyleButton(), true},
    };
    int changes = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.ok ? " OK" : " Cancel"));
        // Must be set up before the click: the dialog opens and is answered while the click is
        // being handled, as the check of fired() right after it expects. That also keeps the
        // captured case valid for as long as the handler needs it.
        const auto answer = test::whenWindowShows(QString::fromLatin1(c.title), [&](QWidget *window) {
            if (auto *lines = qobject_cast<LineStyleDialog *>(window)) {
                choose(lines->lineSizeBox(), QStringLiteral("3.0"));
                // The fore button is OK and the back button is Cancel, here and in the text
                // dialog.
                test::click(c.ok ? lines->dialogForeBtn() : lines->dialogBackBtn());
            } else if (auto *texts = qobject_cast<TextStyleDialog *>(window)) {
                choose(texts->fontSizeBox(), QStringLiteral("12.0"));
                test::click(c.ok ? texts->dialogForeBtn() : texts->dialogBackBtn());
            }
        });
        test::click(c.button);
        // Without this, a dialog that did not open would let the Cancel cases pass, as they expect
        // no change.
        EXPECT_TRUE(answer->fired());
        if (c.ok)
            ++changes;
        EXPECT_EQ(modified.count(), changes);
    }
    EXPECT_FLOAT_EQ(design.getLineStyle().getLineSize(), 3.0f);
    // The button keeps a style of its own to show, so it is checked alongside the design; the two
    // must not drift apart.
    EXPECT_FLOAT_EQ(step.lineStyleButton()->lineStyle().getLineSize(), 3.0f);
    EXPECT_FLOAT_EQ(design.getTextStyle().getFontSize(), 12.0f);
    EXPECT_FLOAT_EQ(step.textStyleButton()->textStyle().getFontSize(), 12.0f);
}

// Unlike the tests above, the events take the full way through the wizard. The dialog's OK comes
// in while the wizard is still handling the click that opened the dialog, and it must not be lost
// on that account.
TEST_F(ProofWizardStepsTest, InTheWizardALineStyleOkLandsThoughItArrivesWhileTheWizardIsBusy)
{
    ProofLayout *layout = newLayout(QStringLiteral("Smith"), QStringLiteral("Book12"));
    ProofDesign &design = *layout->folioDesign();
    design.imageOptions().setImageBorders(true);
    WizardPane wizard(QStringLiteral("Proofing Designer"));
    auto *steps = new OptionsWizardForm(wizard.contentPaneListener(), m_catalog->getFolioCatalog(), &design);
    wizard.setWizardForm(steps);
    wizard.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    // The step exists only after the wizard has loaded the form, so the spy cannot be attached any
    // earlier.
    QSignalSpy modified(steps->options, &ProofOptionsStepForm::designModified);

    const auto answer = test::whenWindowShows(QStringLiteral("Line Style Editor"), [](QWidget *window) {
        auto *lines = qobject_cast<LineStyleDialog *>(window);
        // Ends just this handler on failure; the check of the line size below then fails too.
        ASSERT_NE(lines, nullptr);
        choose(lines->lineSizeBox(), QStringLiteral("4.0"));
        test::click(lines->dialogForeBtn());
    });
    test::click(steps->options->lineStyleButton());
    EXPECT_TRUE(answer->fired());
    EXPECT_FLOAT_EQ(design.getLineStyle().getLineSize(), 4.0f);
    // One signal for the one OK: passing through the wizard must neither swallow the change nor
    // report it twice.
    EXPECT_EQ(modified.count(), 1);

    // The wizard's own events reach the step too.
    test::click(steps->options->cropButton(DesignImageOptions::CROP_CENTRE));
    EXPECT_EQ(design.getCropSet(), DesignImageOptions::CROP_CENTRE);
    // Closes the window while the design is still alive; the layout that holds it goes later, in
    // TearDown().
    wizard.dropWindow();
}

} // namespace
} // namespace orvella
