/*
 * Works the shadow dialog with real clicks and keys and checks what reaches the layers, the canvas
 * and the designer. Layers are selected on the canvas, the dialog reads its values from that
 * selection, and its controls write back to the shadows of the selected layers. Calls to the
 * designer land in a recording object, so a test can tell edits that take an undo step from those
 * that don't. Many tests empty that record after their preparation, since ticking the box adds an
 * entry of its own.
 */
#include "designer/ShadowSettings.h"

#include "base/settings/MessageSwitches.h"
#include "base/settings/PreferencesFile.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TextLayer.h"
#include "project/ImageProject.h"
#include "widgets/NumericField.h"

#include "support/ColorChooserAnswer.h"
#include "support/DesignerHost.h"
#include "support/EventWait.h"
#include "support/MaskLibraryFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/RecordingDesignerEditing.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The dialog over the designer's stand-in window, on a composite with an image and a text layer.
class ShadowSettingsTest : public test::MaskLibraryFixture
{
protected:
    void SetUp() override
    {
        MaskLibraryFixture::SetUp();
        m_image = &addImageLayer(QRectF(0.1, 0.1, 0.3, 0.3));
        m_text = &addTextLayer(QRectF(0.5, 0.5, 0.3, 0.1));
    }

    // The dialog goes first, since it was given the project, canvas and host window of the base
    // fixture. The warnings are counted after that, so those from its destruction are included.
    void TearDown() override
    {
        m_dialog.reset();
        EXPECT_EQ(m_threadWarnings.seen(), 0);
        MaskLibraryFixture::TearDown();
    }

    // Makes a new dialog for the current selection and waits until it is on screen; the dialog
    // shows itself, as nothing here calls show. A dialog opened earlier is destroyed by the
    // assignment, so a reference returned by an earlier call must not be used after the next one.
    ShadowSettings &open(int verticalOffset = 0)
    {
        m_dialog = std::make_unique<ShadowSettings>(
            m_project.get(), canvas(), verticalOffset, &host(), &m_editing);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
        return *m_dialog;
    }

    // Replaces the selection. An open dialog has to be told with updateSettings, while one opened
    // later reads the selection as it is made.
    void select(std::vector<Layer *> layers)
    {
        canvas().clearSelectedLayers();
        for (Layer *layer : layers)
            canvas().addSelectedLayer(layer);
        if (m_dialog)
            m_dialog->updateSettings();
    }

    static std::vector<int> shown(const ShadowSettings &dialog)
    {
        return {dialog.radiusField()->getValue(),
                dialog.opacityField()->getValue(),
                dialog.offsetXField()->getValue(),
                dialog.offsetYField()->getValue()};
    }

    // Clicks near the left edge, on the box itself. The default point is the widget's middle,
    // which can lie beyond the caption when the widget is stretched, and a check box ignores
    // clicks there.
    void tickShowShadow()
    {
        QTest::mouseClick(m_dialog->showShadowBox(),
                          Qt::LeftButton,
                          Qt::NoModifier,
                          QPoint(8, m_dialog->showShadowBox()->height() / 2));
    }

    test::QtThreadWarnings m_threadWarnings;
    test::RecordingDesignerEditing m_editing;
    std::unique_ptr<ShadowSettings> m_dialog;
    Layer *m_image = nullptr;
    Layer *m_text = nullptr;
};

TEST_F(ShadowSettingsTest, ShowsTheDefaultsOfTheLayerKindOrItsShadow)
{
    ShadowSettings &dialog = open();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Shadow Settings"));

    select({m_text});
    EXPECT_EQ(shown(dialog), (std::vector<int>{6, 70, 2, 2}));
    EXPECT_FALSE(dialog.showShadowBox()->isChecked());
    EXPECT_EQ(dialog.shownColor(), QColor(Qt::black));

    select({m_image});
    EXPECT_EQ(shown(dialog), (std::vector<int>{18, 70, 5, 5}));
    EXPECT_FALSE(dialog.showShadowBox()->isChecked());

    auto shadow = std::make_unique<ImageShadow>(m_image);
    shadow->setShadowOpacity(0.355f);
    shadow->setShadowColor(Qt::blue);
    const int radius = shadow->getShadowRadius();
    m_image->setShadow(std::move(shadow));
    // Selecting the same layer again makes the dialog read the new shadow. An opacity of 0.355 is
    // shown as 35, not 36.
    select({m_image});
    EXPECT_EQ(dialog.opacityField()->getValue(), 35);
    EXPECT_EQ(dialog.radiusField()->getValue(), radius);
    EXPECT_TRUE(dialog.showShadowBox()->isChecked());
    EXPECT_EQ(dialog.shownColor(), QColor(Qt::blue));
    EXPECT_TRUE(m_editing.calls.isEmpty()) << "showing a layer is no edit";
}

TEST_F(ShadowSettingsTest, ShowDropShadowOnTwoLayersIsOneUndoStep)
{
    Layer *second = &addImageLayer(QRectF(0.5, 0.1, 0.2, 0.2));
    select({m_image, second});
    ShadowSettings &dialog = open();
    // The typed radius replaces the default of 18 for images, while the opacity of 70 percent and
    // the offset of 5 stay, so the new shadows must show 12, 0.7 and 5. Clearing the modified flag
    // afterwards leaves only the tick to set it.
    test::typeInto(dialog.radiusField(), QStringLiteral("12"));
    canvas().setCanvasModified(false);

    tickShowShadow();

    ASSERT_TRUE(m_image->hasShadow());
    ASSERT_TRUE(second->hasShadow());
    for (Layer *layer : {m_image, second}) {
        EXPECT_EQ(layer->getShadow()->getShadowRadius(), 12);
        EXPECT_FLOAT_EQ(layer->getShadow()->getShadowOpacity(), 0.7f);
        EXPECT_EQ(layer->getShadow()->getShadowOffsetX(), 5);
    }
    EXPECT_EQ(m_editing.calls, QStringList{QStringLiteral("saveUndoStep")});
    EXPECT_TRUE(canvas().isCanvasModified());

    tickShowShadow();
    EXPECT_FALSE(m_image->hasShadow());
    EXPECT_FALSE(second->hasShadow());
    EXPECT_EQ(m_editing.calls.size(), 2);
}

TEST_F(ShadowSettingsTest, AShadowTakesTheMaskOfItsLayer)
{
    const QString mask = writeMask(QStringLiteral("oval.jpg"), QSize(80, 60));
    m_image->getFirstImageArea()->setUserMaskRotation(90.0f);
    m_image->getFirstImageArea()->setUserMask(mask);
    select({m_image});
    open();
    tickShowShadow();
    ASSERT_TRUE(m_image->hasShadow());
    EXPECT_EQ(m_image->getShadow()->getUserMaskFile(), mask);
    EXPECT_EQ(m_image->getShadow()->getUserMaskRotation(), 90.0f);
}

TEST_F(ShadowSettingsTest, TypedNumbersChangeTheShadowsAtOnceWithoutUndo)
{
    select({m_image});
    ShadowSettings &dialog = open();
    test::typeInto(dialog.radiusField(), QStringLiteral("9"));
    EXPECT_FALSE(m_image->hasShadow()) << "a layer without shadow gets none from the numbers";

    tickShowShadow();
    // Drops the undo step that the tick has just recorded.
    m_editing.calls.clear();

    test::typeInto(dialog.radiusField(), QStringLiteral("25"));
    EXPECT_EQ(m_image->getShadow()->getShadowRadius(), 25);
    test::typeInto(dialog.opacityField(), QStringLiteral("40"));
    EXPECT_FLOAT_EQ(m_image->getShadow()->getShadowOpacity(), 0.4f);
    test::typeInto(dialog.offsetYField(), QStringLiteral("7"));
    // Home puts the caret before the 7, so the minus turns the field into -7 and the offset
    // becomes negative.
    QTest::keyClick(dialog.offsetYField(), Qt::Key_Home);
    QTest::keyClick(dialog.offsetYField(), Qt::Key_Minus);
    EXPECT_EQ(m_image->getShadow()->getShadowOffsetY(), -7);

    // Emptying a field leaves the shadow as it was.
    dialog.radiusField()->setFocus();
    dialog.radiusField()->selectAll();
    QTest::keyClick(dialog.radiusField(), Qt::Key_Backspace);
    EXPECT_TRUE(dialog.radiusField()->text().isEmpty());
    EXPECT_EQ(m_image->getShadow()->getShadowRadius(), 25);

    EXPECT_TRUE(m_editing.calls.isEmpty());
}

TEST_F(ShadowSettingsTest, TheChosenColourGoesToTheSelectedShadowsWithoutUndo)
{
    Layer *plain = &addImageLayer(QRectF(0.5, 0.1, 0.2, 0.2));
    select({m_image});
    ShadowSettings &dialog = open();
    tickShowShadow();
    // One selected layer has a shadow and the other has none, so the colour must change the first
    // and must not create a shadow on the second. The inner scope ends the cancelling answer
    // before the choosing one is set up.
    select({m_image, plain});
    m_editing.calls.clear();
    {
        const auto cancelled = test::ColorChooserAnswer::cancel();
        test::click(dialog.colorButton());
        ASSERT_TRUE(test::waitUntil([&] { return cancelled->fired(); }));
        EXPECT_EQ(cancelled->answeredTitle(), QStringLiteral("Choose Shadow Color"));
    }
    EXPECT_EQ(m_image->getShadow()->getShadowColor(), QColor(Qt::black));
    const auto chosen = test::ColorChooserAnswer::choose(QColor(255, 0, 0));
    test::click(dialog.colorButton());
    // The answer may have fired before the dialog has taken the colour over, so the wait covers
    // both.
    ASSERT_TRUE(test::waitUntil([&] { return chosen->fired() && dialog.shownColor() == QColor(255, 0, 0); }));
    EXPECT_EQ(m_image->getShadow()->getShadowColor(), QColor(255, 0, 0));
    EXPECT_FALSE(plain->hasShadow());
    EXPECT_TRUE(m_editing.calls.isEmpty());
}

TEST_F(ShadowSettingsTest, TextShadowInAnOldProjectWarnsUntilTheBoxIsTicked)
{
    const QString title = QStringLiteral("Warning about opening with v3.x");
    struct Case
    {
        double version;
        bool warns;
    };
    for (const Case &c : {Case{1.2, true}, Case{1.3, false}}) {
        m_project->setProjectFileVersion(c.version);
        // Without a shadow on the text layer the new dialog opens with its box clear, so each
        // click ticks it and never takes a shadow away.
        m_text->setShadow(nullptr);
        select({m_text});
        open();
        const std::size_t before = test::ScriptedUser::current().shownTitled(title).size();
        tickShowShadow();
        EXPECT_TRUE(m_text->hasShadow());
        EXPECT_EQ(test::ScriptedUser::current().shownTitled(title).size() - before, c.warns ? 1u : 0u)
            << c.version;
    }
    const test::ScriptedUser::Shown warning = test::ScriptedUser::current().shownTitled(title).front();
    EXPECT_EQ(warning.buttons, QStringList{QStringLiteral("Ok")});
    EXPECT_EQ(warning.message.checkBoxCaption, QStringLiteral("Don't show this to me again"));

    // Ticked: not again, in this run or after a restart.
    m_project->setProjectFileVersion(1.2);
    // The reply presses button 0 with the message's own check box ticked. The loop showed the
    // warning once, for version 1.2, so this showing makes two in total, and the count must stay
    // at two when the shadow is added again.
    test::ScriptedUser::current().answer(title, {0, true, QString()});
    m_text->setShadow(nullptr);
    select({m_text});
    open();
    tickShowShadow();
    EXPECT_EQ(test::ScriptedUser::current().shownTitled(title).size(), 2u);
    // Reading the preferences back from their file stands for the restart: the choice has to be
    // stored there, not just held in memory.
    PreferencesFile::reloadPrefs();
    EXPECT_FALSE(MessageSwitches::getShowShadowWarning());
    m_text->setShadow(nullptr);
    open();
    tickShowShadow();
    EXPECT_EQ(test::ScriptedUser::current().shownTitled(title).size(), 2u);
}

TEST_F(ShadowSettingsTest, EditingKeysReachTheDesignerOnlyAsBound)
{
    ShadowSettings &dialog = open();
    dialog.activateWindow();
    QWidget *field = dialog.radiusField();
    QWidget *box = dialog.showShadowBox();
    struct Case
    {
        QWidget *focus;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString call; // empty: none
    };
    const Case cases[] = {
        {field, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("undo")},
        {field, Qt::Key_Z, Qt::NoModifier, QString()},
        {field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QString()},
        {field, Qt::Key_Y, Qt::ControlModifier, QStringLiteral("redo")},
        {box, Qt::Key_C, Qt::ControlModifier, QStringLiteral("copySelectedLayers")},
        {box, Qt::Key_V, Qt::ControlModifier, QStringLiteral("pasteSelectedLayers")},
        {box, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("removeSelectedLayers")},
        // In a number field these edit the number.
        {field, Qt::Key_C, Qt::ControlModifier, QString()},
        {field, Qt::Key_V, Qt::ControlModifier, QString()},
        {field, Qt::Key_Delete, Qt::NoModifier, QString()},
    };
    for (const Case &c : cases) {
        c.focus->setFocus();
        // Activating a window takes effect with a delay on some platforms, so the focus is awaited
        // before the key is sent.
        ASSERT_TRUE(test::waitUntil([&] { return c.focus->hasFocus(); }));
        m_editing.calls.clear();
        QTest::keyClick(c.focus, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(m_editing.calls, c.call.isEmpty() ? QStringList() : QStringList{c.call})
            << c.key << " in " << c.focus->objectName().toStdString();
    }
}

TEST_F(ShadowSettingsTest, DocksAtTheRightOfTheDesignerBelowTheMaskDialog)
{
    const QRect window = host().frameGeometry();
    ShadowSettings &alone = open(0);
    // The dialog's right side ends 40 pixels inside the window's. For a window at x = 100 that is
    // 1000 wide and a dialog 240 wide, x is 100 + 1000 - 280 = 820.
    EXPECT_EQ(alone.x(), window.x() + window.width() - (alone.width() + 40));
    // Copied now because the next call to open destroys the dialog that this reference names.
    const int top = alone.y();
    open(405);
    EXPECT_EQ(m_dialog->y() - top, 405);
}

TEST_F(ShadowSettingsTest, AnArrowButtonShowsItsFieldsSlider)
{
    ShadowSettings &dialog = open();
    for (NumericField *field :
         {dialog.radiusField(), dialog.opacityField(), dialog.offsetXField(), dialog.offsetYField()}) {
        ASSERT_NE(field->guideDialog(), nullptr);
        EXPECT_EQ(field->guideSlider()->maximum(), field->maxConstraint());
        test::click(dialog.findChild<QPushButton *>(field->objectName() + QStringLiteral("-slider")));
        EXPECT_TRUE(test::waitUntil([&] { return field->guideDialog()->isVisible(); }))
            << field->objectName().toStdString();
        field->guideDialog()->hide();
    }
}

TEST_F(ShadowSettingsTest, TheCloseBoxAsksTheDesignerToClose)
{
    ShadowSettings &dialog = open();
    bool asked = false;
    QObject::connect(&dialog, &ShadowSettings::closeRequested, &dialog, [&] { asked = true; });
    // The flag is read right after this call without a wait, so the signal has to be emitted while
    // close runs.
    dialog.close();
    EXPECT_TRUE(asked);
}

} // namespace
} // namespace orvella
