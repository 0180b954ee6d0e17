/*
 * Exercises the Digital Products tab from the template library through the designer to the order,
 * by clicks and keys on a running window. A typical test writes the library to disk, opens the
 * project, shows the tab, creates a composite from a template and then checks the canvas, the
 * saved files, the order or the title. ScriptedUser is the shared state to watch: it holds the
 * prepared answers and a record of the messages shown, so an answer has to be registered before
 * the action that raises its question. Counts taken from that record add up over a whole test.
 */
#include "base/settings/PreferencesFile.h"
#include "base/settings/MessageSwitches.h"
#include "base/settings/StudioPreferences.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "order/ImageOrder.h"
#include "order/Order.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "designer/EditImage.h"
#include "designer/RulerPanel.h"
#include "framework/GlobalHotkeyManager.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"

#include "support/DarkLook.h"
#include "support/FileFixtures.h"
#include "support/TestFileReading.h"
#include "support/WindowCheck.h"

#include "DigitalProductsFixture.h"
#include "shell/ImageMainMenus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace orvella::test {

class DigitalProductsTest : public DigitalProductsFixture
{
protected:
    // Lab 42's library: three own templates, another lab's, a folder without template.xml, a group
    // naming an own and the other lab's template and a group whose template is missing.
    void writeLibrary()
    {
        // The numbers are page width, page height and image count, followed by the default print
        // size id. Card gets no id, which the test on composites without a default size depends
        // on. It is also written first although its folder sorts last, so the expected order 100,
        // 200, 300 cannot come from the order of writing.
        writeLabTemplate(QStringLiteral("300"), QStringLiteral("Card"), 8.5, 11, 2);
        writeLabTemplate(QStringLiteral("100"), QStringLiteral("Gallery Wrap"), 16, 20, 1, QStringLiteral("16x20"));
        writeLabTemplate(QStringLiteral("200"), QStringLiteral("Press Board"), 8, 10, 4, QStringLiteral("8x10"));
        // Shares size and image count with Press Board, so a filter that ignored the lab would let
        // it through beside that template.
        writeLabTemplate(QStringLiteral("250"), QStringLiteral("Other Lab"), 8, 10, 4, QString(), QStringLiteral("7"));
        QDir().mkpath(QDir(labTemplateDir()).filePath(QStringLiteral("150")));
        // Of the two members just 200 belongs to lab 42, so the group is expected to show Press
        // Board alone.
        writeLabGroup(QStringLiteral("1.xml"), QStringLiteral("Boards"), {QStringLiteral("250"), QStringLiteral("200")});
        writeLabGroup(QStringLiteral("2.xml"), QStringLiteral("Empty"), {QStringLiteral("missing")});
    }

    static QStringList items(const QComboBox *combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts.append(combo->itemText(i));
        return texts;
    }
    // Sets the index in code rather than by clicks. Qt signals a change only when the index
    // differs, so choosing the entry that is already current triggers no new filtering.
    static void choose(QComboBox *combo, const QString &text)
    {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }

    // A new composite of the template, created under the name.
    DigitalCanvas *newProduct(const QString &templateName, const QString &name)
    {
        chooseTemplate(templateName, name);
        // Whatever canvas the designer holds once the dialog has closed, null if there is none;
        // callers assert on it before use.
        return canvas();
    }
};

TEST_F(DigitalProductsTest, TheTabShowsUnlessItsSettingIsFalseAndTheViewItemBringsItBack)
{
    const struct
    {
        const char *setting; // null: absent
        bool shown;
    } cases[] = {{nullptr, true}, {"true", true}, {"false", false}};
    // Each case starts and stops a whole window. The absent case has to come first, since the
    // later ones leave the setting in the preferences file of the same temporary home.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "absent");
        if (c.setting) {
            // Saved to disk before openLabProject, so the window finds the value when it starts.
            StudioPreferences::setShowDigitalProductsTab(QLatin1String(c.setting) == QLatin1String("true"));
            ASSERT_TRUE(PreferencesFile::saveSystemPreferences().ok());
        }
        openLabProject();
        QTabWidget *tabs = window().getTabbedPane();
        // The container exists even when its tab is hidden; indexOf then gives -1 because the tab
        // widget does not hold it as a page.
        const int index = tabs->indexOf(&tab());
        EXPECT_EQ(index >= 0, c.shown);
        if (index >= 0) {
            EXPECT_TRUE(tabs->isTabEnabled(index));
        }
        EXPECT_TRUE(window().menus().viewItems().digitalProducts->isEnabled());
        if (!c.shown) {
            // Bringing the tab back must also turn the stored preference to true, otherwise the
            // tab would be missing again at the next start.
            chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Lab's Digital Products")});
            EXPECT_GE(tabs->indexOf(&tab()), 0);
            EXPECT_TRUE(StudioPreferences::getShowDigitalProductsTab());
        }
        stop();
        // With the project gone, TearDown sees no window and leaves the panels alone; the next
        // round makes a new project.
        m_project.reset();
    }
}

TEST_F(DigitalProductsTest, TheLibraryOffersOnlyTheLabsOwnTemplatesOfTheChosenGroup)
{
    writeLibrary();
    openLabProject();
    showDigitalProducts();
    // Folder 150 has no template.xml and 250 belongs to lab 7, so three of the five folders
    // remain, in folder order.
    EXPECT_EQ(shownNames(),
              (QStringList{QStringLiteral("Gallery Wrap"), QStringLiteral("Press Board"), QStringLiteral("Card")}));
    EXPECT_TRUE(templates().message().isEmpty());
    EXPECT_EQ(items(templates().groupCombo()), (QStringList{QStringLiteral("All Templates"), QStringLiteral("Boards")}))
        << "a group without templates is dropped";
    EXPECT_EQ(templates().ratioCombo(), nullptr);

    choose(templates().groupCombo(), QStringLiteral("Boards"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Press Board")}) << "another lab's template never shows";
    // The group goes back to the full list first, so the image filter is tested by itself. The
    // three templates hold 1, 4 and 2 images, and "4" therefore leaves Press Board.
    choose(templates().groupCombo(), QStringLiteral("All Templates"));
    choose(templates().imagesCombo(), QStringLiteral("4"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Press Board")});
    choose(templates().imagesCombo(), QStringLiteral("All"));
    EXPECT_EQ(shownNames().size(), 3);
    EXPECT_EQ(popupItems(QStringLiteral("Card")), QStringList{QStringLiteral("Load Template")});
}

TEST_F(DigitalProductsTest, ALabWithoutTemplatesSaysItHasSetUpNoProducts)
{
    // No library is written beforehand, so the folders checked at the end can only come from the
    // application itself.
    openLabProject();
    showDigitalProducts();
    EXPECT_TRUE(shownNames().isEmpty());
    EXPECT_EQ(templates().message(), QString::fromLatin1(LabDigitalTemplateThumbs::NO_PRODUCTS_TEXT));
    EXPECT_TRUE(QFileInfo(labTemplateDir()).isDir()) << "the lab's folders are made";
    EXPECT_TRUE(QFileInfo(AllLabTemplatesGroup::getLabGroupsDir(QStringLiteral("42"))).isDir());
}

// On the dark theme the designer keeps its light grey, and what stands on it reads as on a light
// window: dark captions, a light quantity field, frames and boxes that stand out.
TEST_F(DigitalProductsTest, TheDesignersLightGreyCarriesALightPaletteOnTheDarkTheme)
{
    // Created before the window, so the widgets are built under the dark theme, and kept for the
    // whole test.
    const DarkLook look;
    writeLibrary();
    openLabProject();
    showDigitalProducts();
    ASSERT_NE(newProduct(QStringLiteral("Gallery Wrap"), QStringLiteral("Wrap One")), nullptr);
    const QImage panel = labDesigner().grab().toImage();
    // Column 1 in the second row from the bottom lies in the margin, where the designer's own
    // background shows instead of a child widget.
    EXPECT_EQ(panel.pixelColor(1, panel.height() - 2), QColor(240, 240, 240));
    // Lightness runs from 0 to 255, so below 64 is the darkest quarter and above 192 the lightest.
    // Ranges leave room for small palette changes that an exact colour would not.
    EXPECT_LT(labDesigner().quantityField()->palette().color(QPalette::Text).lightness(), 64);
    EXPECT_GT(labDesigner().quantityField()->palette().color(QPalette::Base).lightness(), 192);
    const QLabel *caption = labDesigner().findChild<QLabel *>();
    ASSERT_NE(caption, nullptr);
    EXPECT_LT(caption->palette().color(QPalette::WindowText).lightness(), 64);
    const QStringList faint = WindowCheck::faintIndicators(labDesigner().window());
    EXPECT_TRUE(faint.isEmpty()) << faint.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DigitalProductsTest, ATemplateProposesItsSizeAndNeverReLaysTheOpenComposite)
{
    writeLibrary();
    openLabProject();
    showDigitalProducts();
    // Prepared at the start because choosing a further template while a composite is open can
    // raise this question. The values are the button's index, the state of the tick box and a
    // text.
    ScriptedUser::current().answer(QStringLiteral("Save Composite?"), {2, false, QString()});
    QStringList proposed;
    chooseTemplate(QStringLiteral("Press Board"), QStringLiteral("Board One"), true, &proposed);
    EXPECT_EQ(proposed, (QStringList{QStringLiteral("8"), QStringLiteral("10")}));
    ASSERT_NE(canvas(), nullptr);
    EXPECT_EQ(canvas()->getDescription(), QStringLiteral("Board One"));
    // Four areas come from the image count Press Board was written with, which makes this the
    // baseline for the layout checks below.
    EXPECT_EQ(canvas()->getImageAreasList().size(), 4u);
    // The lab's layout stands: the pop-up's commands are ignored.
    canvas()->clearSelectedLayers();
    // A layer is selected first so that the command has something to copy. Were it obeyed, the
    // count would go to five; without a selection, an unchanged count would prove nothing.
    canvas()->addSelectedLayer(canvas()->getLayers().front().get());
    canvas()->actionPerformed(QStringLiteral("duplicatelayer"));
    EXPECT_EQ(canvas()->getImageAreasList().size(), 4u);
    ASSERT_NE(canvas()->getDefaultPrintSize(), nullptr);
    EXPECT_EQ(canvas()->getDefaultPrintSize()->getID(m_project.get()), QStringLiteral("8x10"));
    // The reminder count is cumulative: 1 here, still 1 after the cancelled dialog, 2 after Card
    // Two and still 2 once the tick has switched it off.
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Save when finished")).size(), 1u);

    // The folder identifies the composite. It is copied as a string, so the comparison does not
    // depend on the old canvas object still being alive.
    const QString open = canvas()->getCanvasDir();
    chooseTemplate(QStringLiteral("Card"), QStringLiteral("Card One"), false, &proposed);
    // The proposal is read before "Cancel" is clicked, so even a cancelled dialog shows the new
    // template's size, with 8.5 keeping its fraction.
    EXPECT_EQ(proposed, (QStringList{QStringLiteral("8.5"), QStringLiteral("11")}));
    ASSERT_NE(canvas(), nullptr);
    EXPECT_EQ(canvas()->getCanvasDir(), open) << "cancelling keeps the open composite";
    EXPECT_EQ(canvas()->getImageAreasList().size(), 4u) << "and its layout";
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Save when finished")).size(), 1u)
        << "a cancelled dialog brings no reminder";

    // The tick takes effect after this showing, not before it: the reminder still appears for Card
    // Two and is absent from the next composite on.
    ScriptedUser::current().answer(QStringLiteral("Save when finished"), {0, true, QString()});
    chooseTemplate(QStringLiteral("Card"), QStringLiteral("Card Two"));
    EXPECT_EQ(canvas()->getImageAreasList().size(), 2u);
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Save when finished")).size(), 2u);
    // Reads the preferences file rather than the running settings, since only what is on disk
    // survives a restart.
    const std::unique_ptr<pugi::xml_document> saved
        = readXml(pathInHome(QStringLiteral("Orvella/System Preferences/Preferences.xml")));
    EXPECT_STREQ(saved->child("System-Preference").child_value("show-new-lab-product-save-message"), "false")
        << "the tick holds after a restart";
    chooseTemplate(QStringLiteral("Gallery Wrap"), QStringLiteral("Wrap One"));
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Save when finished")).size(), 2u);
}

TEST_F(DigitalProductsTest, ACompositeWithoutDefaultSizeIsOrderedFromTheEditScreen)
{
    writeLibrary();
    openLabProject();
    showDigitalProducts();
    // Card was written without a size id, so there is nothing to book from the designer: the
    // quantity stays at 0 and both controls are disabled.
    ASSERT_NE(newProduct(QStringLiteral("Card"), QStringLiteral("Card One")), nullptr);
    EXPECT_EQ(labDesigner().quantityField()->text(), QStringLiteral("0"));
    EXPECT_FALSE(labDesigner().quantityField()->isEnabled());
    EXPECT_FALSE(labDesigner().addToOrderButton()->isEnabled());
    EXPECT_EQ(labDesigner().orderLabel()->text(), QString::fromLatin1(LabTemplateDesigner::ORDER_HINT));
}

TEST_F(DigitalProductsTest, AnUnusableQuantityIsRefusedAndBooksNothing)
{
    writeLibrary();
    openLabProject();
    showDigitalProducts();
    ASSERT_NE(newProduct(QStringLiteral("Gallery Wrap"), QStringLiteral("Wrap One")), nullptr);
    // Gallery Wrap carries the id 16x20, so ordering is possible and a refusal below is due to the
    // quantity alone.
    ASSERT_TRUE(labDesigner().addToOrderButton()->isEnabled());
    EXPECT_EQ(labDesigner().orderLabel()->text(), QStringLiteral("16x20 Wrap"));
    // Three ways to be unusable: zero, a negative number and text that is no number.
    for (const QString &typed : {QStringLiteral("0"), QStringLiteral("-3"), QStringLiteral("abc")}) {
        SCOPED_TRACE(typed.toStdString());
        // Taken anew in each round because the record keeps the earlier messages: the rounds start
        // from 0, 1 and 2.
        const std::size_t before = ScriptedUser::current().shownTitled(QStringLiteral("Invalid Quantity")).size();
        // Selecting first makes the typing replace the old text; otherwise "-3" would be added to
        // the previous entry.
        labDesigner().quantityField()->selectAll();
        typeInto(labDesigner().quantityField(), typed);
        click(labDesigner().addToOrderButton());
        EXPECT_TRUE(waitUntil([before] {
            return ScriptedUser::current().shownTitled(QStringLiteral("Invalid Quantity")).size() == before + 1;
        }));
        // A refusal must leave the ordering state clear, or the click of the next round would meet
        // a busy designer.
        EXPECT_FALSE(labDesigner().isOrdering());
    }
    EXPECT_TRUE(ScriptedUser::current().shownTitled(QStringLiteral("Place Order")).empty());
    // An order object exists even though nothing was booked, so the proof is its empty list of
    // image orders and not a null pointer.
    const Order *order = m_project->getCurrentOrder();
    ASSERT_NE(order, nullptr);
    EXPECT_TRUE(order->imageOrders().snapshot().empty());
}

TEST_F(DigitalProductsTest, AddToOrderBooksTheDefaultSizeAfterSavingTheModifiedComposite)
{
    writeLibrary();
    openLabProject();
    showDigitalProducts();
    DigitalCanvas *made = newProduct(QStringLiteral("Gallery Wrap"), QStringLiteral("Wrap One"));
    ASSERT_NE(made, nullptr);
    // Marks the composite as changed by hand, so that ordering has to ask for a save first.
    made->setCanvasModified(true);
    // This answer is matched by the message's text, while the lookup below uses its title. Index 1
    // picks "Save" from the buttons Cancel and Save.
    ScriptedUser::current().answer(QStringLiteral("You must save it before you can order"), {1, false, QString()});
    labDesigner().quantityField()->selectAll();
    typeInto(labDesigner().quantityField(), QStringLiteral("2"));
    click(labDesigner().addToOrderButton());
    // Booking goes on after the click returns. The ordering flag alone is not enough, as it is
    // also false before the work begins, so the wait asks for a filled order too. The null check
    // stands before the access to the order.
    ASSERT_TRUE(waitUntil([this] {
        return !labDesigner().isOrdering() && m_project->getCurrentOrder()
               && !m_project->getCurrentOrder()->imageOrders().snapshot().empty();
    }));
    const auto asked = ScriptedUser::current().shownTitled(QStringLiteral("Save Composite?"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Save")}));
    // Index 1 is "Save", so pressing Enter in the dialog saves rather than cancels.
    EXPECT_EQ(asked.front().message.initialButton, 1);
    EXPECT_FALSE(canvas()->isCanvasModified());
    const QString folder = canvas()->getCanvasDir();
    // After a save the backup must match the template byte for byte, and the preview picture must
    // not be empty.
    EXPECT_EQ(fileBytes(folder + QStringLiteral("/backup.xml")), fileBytes(folder + QStringLiteral("/template.xml")));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/lowRes.jpg")).size() > 0);

    // Saving is what ties the composite to an image record; the order lines are then looked up
    // through that record.
    const std::shared_ptr<ImageData> record = m_project->getImageData(canvas()->getImageDataID());
    ASSERT_NE(record, nullptr) << "the composite became one of the project's images";
    const std::shared_ptr<ImageOrder> lines = m_project->getCurrentOrder()->getImageOrder(*record);
    ASSERT_NE(lines, nullptr);
    // The typed quantity of 2 arrives under the template's default size, although no size was
    // chosen in the designer.
    EXPECT_EQ(lines->getSizeTotal(*m_lab->getImageSize(QStringLiteral("16x20"))), 2);
    const QString orderFile = m_project->getOrderFile(m_project->getCurrentOrderNumber());
    // The order file may be written later than the order in memory, so its bytes are polled until
    // the record's image id turns up.
    EXPECT_TRUE(waitUntil([&] { return fileBytes(orderFile).contains(record->getImageID().toUtf8()); }))
        << "the booking is written";
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Place Order")).size(), 1u);

    // Switching the tab away and back reads the booking again.
    labDesigner().refreshOrderInfo();
    EXPECT_EQ(labDesigner().quantityField()->text(), QStringLiteral("2"));
}

TEST_F(DigitalProductsTest, PlaceOrderComesOncePerNewCompositeUntilSwitchedOff)
{
    writeLibrary();
    openLabProject();
    showDigitalProducts();
    ScriptedUser::current().answer(QStringLiteral("Save Composite?"), {2, false, QString()});
    ASSERT_NE(newProduct(QStringLiteral("Press Board"), QStringLiteral("Board One")), nullptr);
    // The first save brings the order question and the second save of the same composite must not,
    // so two clicks give a count of one.
    click(findButton(&labDesigner(), QStringLiteral("Save")));
    click(findButton(&labDesigner(), QStringLiteral("Save")));
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Place Order")).size(), 1u);

    // The question still comes once for Board Two, since its tick counts from then on. The totals
    // run 1, 2, 2 over the three composites.
    ScriptedUser::current().answer(QStringLiteral("Place Order"), {0, true, QString()});
    ASSERT_NE(newProduct(QStringLiteral("Press Board"), QStringLiteral("Board Two")), nullptr);
    click(findButton(&labDesigner(), QStringLiteral("Save")));
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Place Order")).size(), 2u);
    EXPECT_FALSE(MessageSwitches::getShowNewLabProductOrderMessage());
    ASSERT_NE(newProduct(QStringLiteral("Press Board"), QStringLiteral("Board Three")), nullptr);
    click(findButton(&labDesigner(), QStringLiteral("Save")));
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Place Order")).size(), 2u);
}

TEST_F(DigitalProductsTest, TheDesignersKeysAreTheMainWindowsOnlyWhileTheTabShows)
{
    writeLibrary();
    openLabProject();
    // Adds three records to the project without writing picture files for them; the light table
    // needs entries to select, and the test compares nothing but their number.
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("img_%1.jpg").arg(i + 1);
        auto image = std::make_shared<ImageData>(m_project->getProjectDir(), name, QStringLiteral("/photos/") + name,
                                                 7, m_project.get());
        image->setImageID(QString::number(3000 + i));
        m_project->addImage(image);
    }
    showDigitalProducts();
    ASSERT_NE(newProduct(QStringLiteral("Press Board"), QStringLiteral("Board One")), nullptr);
    QWidget *view = labDesigner().ruler()->getCanvasView();
    // Cleared first, so a full selection afterwards can only be the work of Ctrl+A.
    canvas()->clearSelectedLayers();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(canvas()->getSelectedLayers().size(), canvas()->getLayers().size());

    // Cleared again before leaving the tab. Any layer found selected later would show that the
    // designer reacted to a key meant for the light table.
    canvas()->clearSelectedLayers();
    clickMainTab(QStringLiteral("Light Table"));
    LightTable *table = ImageMain::getLightTablePanel()->getLightTable();
    // The table fills after its tab is shown. Pressing Ctrl+A before the three images are in could
    // select fewer than three.
    ASSERT_TRUE(waitUntil([table] { return table->getImages().size() == 3; }));
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ImageMain::getLightTablePanel()->getSelectedImages().size(), 3u);
    EXPECT_TRUE(canvas()->getSelectedLayers().empty()) << "the hidden tab's designer took the key";
    // Looks into the window's key map while the light table is in front: the shared keys must
    // carry the main window's action names, with no name starting with TEMPLATE_ left over.
    const std::shared_ptr<GlobalHotkeyManager::WindowHotKeys> keys
        = GlobalHotkeyManager::getInstance().getHotKeys(&window());
    EXPECT_EQ(keys->inputMap->value(KeyStroke::pressed(Qt::CTRL | Qt::Key_A)), "CONTROL_A");
    EXPECT_EQ(keys->inputMap->value(KeyStroke::pressed(Qt::Key_Delete)), "DELETE_IM");
    for (const QString &name : keys->inputMap->values())
        EXPECT_FALSE(name.startsWith(QLatin1String("TEMPLATE_"))) << name.toStdString();
    // The equals key zooms in the designer. Sent to the light table it must leave the zoom at 1,
    // and the same key sent to the view after switching back takes it to 2.
    QTest::keyClick(table, Qt::Key_Equal);
    EXPECT_EQ(core().getZoom(), 1.0f);

    showDigitalProducts();
    QTest::keyClick(view, Qt::Key_Equal);
    EXPECT_EQ(core().getZoom(), 2.0f);
    // Repeated after the return, which shows that the designer's keys are registered again and not
    // lost with the first switch.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(canvas()->getSelectedLayers().size(), canvas()->getLayers().size());
}

TEST_F(DigitalProductsTest, TheTitleReadsTheLabTheProjectAndTheSavedComposite)
{
    writeLibrary();
    openLabProject();
    showDigitalProducts();
    // Saving a new composite raises the order question, so its answer is ready before the click.
    // No tick is set, which leaves the question switched on.
    ScriptedUser::current().answer(QStringLiteral("Place Order"), {0, false, QString()});
    ASSERT_NE(newProduct(QStringLiteral("Press Board"), QStringLiteral("Board One")), nullptr);
    // An unsaved composite adds nothing to the title. Its name joins after the save, when the
    // project has an image record to take it from.
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Test Lab: Wedding"));
    click(findButton(&labDesigner(), QStringLiteral("Save")));
    const std::shared_ptr<ImageData> record = m_project->getImageData(canvas()->getImageDataID());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Test Lab: Wedding: ") + record->getName());
}

TEST_F(DigitalProductsTest, InvertingTwiceRestoresTheClientOnlyColours)
{
    QByteArray xml = templateLayoutXml(16, 20, 1, QStringLiteral("16x20"));
    // The extra layer is spliced in just before the closing root tag, because the layout helper
    // produces none of this kind.
    xml.replace("</DigitalTemplate>",
                "<ClientOnlyLayer><X>0.0</X><Y>0.0</Y><Width>1.0</Width><Height>0.05</Height><ColorR>10</ColorR>"
                "<ColorG>200</ColorG><ColorB>30</ColorB><ColorA>255</ColorA><Opacity>1.0</Opacity><Sequence>1"
                "</Sequence></ClientOnlyLayer></DigitalTemplate>");
    // The inner call runs first, creating the template folder with a plain layout; its file is
    // then overwritten with the extended XML, the one that names the print size.
    writeBytes(writeLabTemplate(QStringLiteral("100"), QStringLiteral("Wrap"), 16, 20, 1), xml);
    openLabProject();
    showDigitalProducts();
    ASSERT_NE(newProduct(QStringLiteral("Wrap"), QStringLiteral("Wrap One")), nullptr);
    ASSERT_EQ(canvas()->getClientOnlyLayers().size(), 1u);
    QCheckBox *invert = labDesigner().invertBox();
    ASSERT_TRUE(invert->isVisible()) << "shown for a canvas with client-only layers";
    EXPECT_FALSE(invert->isChecked());
    // The reference is kept across all the clicks, so the test relies on inverting to recolour the
    // layer in place and not to replace it.
    const Layer &layer = *canvas()->getClientOnlyLayers().front();
    EXPECT_EQ(layer.getColor(), QColor(10, 200, 30));

    click(invert);
    // Each channel becomes 255 minus its value: 10 gives 245, 200 gives 55 and 30 gives 225. Doing
    // it again leads back to the start exactly, with no rounding.
    EXPECT_EQ(layer.getColor(), QColor(245, 55, 225));
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Inverting Colors")).size(), 1u);
    ScriptedUser::current().answer(QStringLiteral("Inverting Colors"), {0, true, QString()});
    click(invert);
    EXPECT_EQ(layer.getColor(), QColor(10, 200, 30));
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Inverting Colors")).size(), 2u);
    // A third inversion still happens; it is just the message that no longer comes, so the count
    // stays at 2.
    click(invert);
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Inverting Colors")).size(), 2u)
        << "switched off";
    EXPECT_FALSE(MessageSwitches::getShowClientOnlyInvertMessage());
}

TEST_F(DigitalProductsTest, TheSnapToGridSettingIsReadInAnyCase)
{
    // The pair constructor turns both literals into const char pointers, giving the two entries
    // one type despite their different lengths.
    for (const auto &[setting, snaps] : {std::pair{"TRUE", true}, std::pair{"FALSE", false}}) {
        SCOPED_TRACE(setting);
        // Stored as raw text, since a setter taking a bool could not produce the capitals under
        // test. It is saved before the window starts and reads it.
        PreferencesFile::putPreference(QStringLiteral("enable-snap-to-grid"), QString::fromLatin1(setting));
        ASSERT_TRUE(PreferencesFile::saveSystemPreferences().ok());
        openLabProject();
        EXPECT_EQ(core().isSnapToGridEnabled(), snaps);
        stop();
        m_project.reset();
    }
}

TEST_F(DigitalProductsTest, ReopeningTheEffectWindowsOpensOnlyThoseThatWereOpen)
{
    writeLibrary();
    openLabProject();
    showDigitalProducts();
    ASSERT_NE(newProduct(QStringLiteral("Press Board"), QStringLiteral("Board One")), nullptr);
    labDesigner().showMaskDialog(true);
    ASSERT_NE(labDesigner().getMaskDialog(), nullptr);
    // Closing notes the names of the windows that were open. Opening works from that list and
    // empties it, so a second call would have nothing to reopen.
    labDesigner().closeActiveEffectsWindows();
    EXPECT_EQ(labDesigner().getMaskDialog(), nullptr);
    EXPECT_EQ(labDesigner().activeEffectsWindows(), QStringList{QStringLiteral("mask")});
    labDesigner().openActiveEffectsWindows();
    EXPECT_NE(labDesigner().getMaskDialog(), nullptr);
    // The shadow window was not open before the close, so its name is not on the list and it must
    // stay closed.
    EXPECT_EQ(labDesigner().getShadowDialog(), nullptr);
    EXPECT_TRUE(labDesigner().activeEffectsWindows().isEmpty());
}

TEST_F(DigitalProductsTest, ADoubleClickOnAPhotoAreaSwapsInTheEditPanelUntilReturnToDesigner)
{
    writeLibrary();
    openLabProject();
    showDigitalProducts();
    DigitalCanvas *made = newProduct(QStringLiteral("Press Board"), QStringLiteral("Board Two"));
    ASSERT_NE(made, nullptr);
    const QString file = pathInHome(QStringLiteral("originals/board.jpg"));
    ASSERT_TRUE(writeNoiseJpeg(file, QSize(60, 40), 3));
    const ImageResult<std::shared_ptr<ImageData>> image
        = m_project->importImage(file, QStringLiteral("board.jpg"), 1700000000000, true);
    ASSERT_TRUE(image.ok()) << image.errorMessage().toStdString();
    Layer *layer = made->getLayers().front().get();
    ImageArea *area = layer->getFirstImageArea();
    ASSERT_NE(area, nullptr);
    // Picture and crop are put straight into the area, without a drag from the light table, so the
    // double click finds something to edit.
    area->setImageData(image.value());
    area->setCropSet(image.value()->createDefaultCropSet());

    // The centre of the front layer lies inside its photo area, which is what has to be hit for
    // the edit panel to open.
    doubleClickAt(labDesigner().ruler()->getCanvasView(), layer->getLayerPosition().center());
    EditImage *edit = tab().editImagePanel();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    // The swap is complete only if the designer and the template tabs both disappear while the
    // edit panel shows.
    EXPECT_FALSE(labDesigner().isVisible());
    EXPECT_FALSE(tab().templateTabs()->isVisible());

    clickButton(edit, QStringLiteral("<< Return To Designer"));
    EXPECT_EQ(tab().editImagePanel(), nullptr);
    // The pointer from before the click is used again: the tab has let go of the panel, but the
    // panel object must outlast the handling of its own button.
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(labDesigner().isVisible());
    EXPECT_TRUE(tab().templateTabs()->isVisible());
    // Coming back counts as a change even though nothing was edited here, so the composite is
    // marked for saving.
    EXPECT_TRUE(canvas()->isCanvasModified());
}

} // namespace orvella::test
