/*
 * Runs the text editor dialog against a real text layer and checks both what the dialog shows and
 * what it writes back. The fixture puts one layer on the canvas, and a test first sets that
 * layer's text values. It then passes edit() a step that works the open dialog. Checks inside the
 * step see the dialog's pending values, while checks after edit() returns see what the layer
 * holds. So values must be set before edit(), and a test that expects them stored must end its
 * step with OK.
 */
#include "designer/TextEditor.h"

#include "base/SystemUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageShadow.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextImageShadow.h"
#include "canvas/TextLayer.h"

#include "DesignerToolFixture.h"
#include "support/ColorChooserAnswer.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace orvella::test {

// One text layer on the composite.
class TextEditorTest : public DesignerToolFixture
{
protected:
    void SetUp() override
    {
        // Must come first: the layer below is built from the canvas and project that the base
        // fixture provides.
        DesignerToolFixture::SetUp();
        // The canvas takes ownership through the moved unique_ptr. The cast holds because the
        // layer just added is a TextLayer.
        m_layer = static_cast<TextLayer *>(
            m_canvas->addLayer(std::make_unique<TextLayer>(m_canvas,
                                                           m_canvas->getNextLayerSequenceNum(),
                                                           QRectF(0.2, 0.2, 0.3, 0.1),
                                                           m_project.get(),
                                                           Qt::white,
                                                           false)));
    }

    // Gives a reference into the layer, so setters called before edit() act on the same object the
    // dialog is opened on.
    TextImage &text() const { return m_layer->getTextImage(); }

    // Answers whether OK stored the values.
    bool edit(const std::function<void(TextEditor *)> &step)
    {
        // Stays false unless the opening callback runs and open() reports a store.
        bool stored = false;
        // The step gets its window by title and casts it unchecked, so no other window may carry
        // TextEditor::TITLE while a step runs.
        whileShown(
            QString::fromLatin1(TextEditor::TITLE),
            [this, &stored] { stored = TextEditor::open(text(), &window()); },
            [&step](QWidget *window) { step(static_cast<TextEditor *>(window)); });
        return stored;
    }

    // Not owned; valid only while the layer stays on the canvas.
    TextLayer *m_layer = nullptr;
};

TEST_F(TextEditorTest, OpensModalWithTheTextsFontSizeAndText)
{
    // 12.6 is no entry of the size list. The dialog rounds it to 13, where cutting off the
    // fraction would give 12.
    text().setFontSize(12.6f);
    text().setFontFamily(QStringLiteral("No Such Font Anywhere"));
    text().setText(QStringLiteral("Family"));
    edit([](TextEditor *dialog) {
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(dialog->size(), QSize(400, 300));
        QComboBox *sizes = dialog->sizeList();
        // A fatal check here leaves only the step, not the test body. The 100 sizes run from 8 to
        // 8 + 99 = 107.
        ASSERT_EQ(sizes->count(), 100);
        EXPECT_EQ(sizes->itemText(0), QStringLiteral("8"));
        EXPECT_EQ(sizes->itemText(99), QStringLiteral("107"));
        EXPECT_EQ(sizes->currentText(), QStringLiteral("13"));
        // An unknown font selects the list's first entry, the first built-in name.
        EXPECT_EQ(dialog->fontList()->currentIndex(), 0);
        EXPECT_EQ(dialog->fontList()->currentText(), SystemUtils::getDefaultWindowsFonts().front());
        EXPECT_EQ(dialog->textArea()->toPlainText(), QStringLiteral("Family"));
        // Focus arrives through the event loop, so it is waited for. The whole text is also
        // selected, so typing replaces it.
        EXPECT_TRUE(waitUntil([dialog] { return dialog->textArea()->hasFocus(); }));
        EXPECT_EQ(dialog->textArea()->textCursor().selectedText(), QStringLiteral("Family"));
    });
}

// The text area shows the text in the face, style and size chosen, and follows each new choice.
TEST_F(TextEditorTest, TheTextShowsInTheChosenFaceStyleAndSize)
{
    text().setFontSize(20.0f);
    text().setFontFamily(QStringLiteral("DejaVu Serif"));
    text().setStyle(TextImage::BOLD);
    text().setText(QStringLiteral("Smith & Sons"));
    edit([](TextEditor *dialog) {
        const QFont shown = dialog->textArea()->font();
        // QFontInfo tells which family was really matched, where QFont::family() would only repeat
        // the request.
        EXPECT_EQ(QFontInfo(shown).family(), QStringLiteral("DejaVu Serif"));
        EXPECT_TRUE(shown.bold());
        EXPECT_FALSE(shown.italic());
        EXPECT_EQ(shown.pointSize(), 20);

        // findText gives -1 for a missing name, which would clear the choice, so DejaVu Sans has
        // to be installed for the checks below.
        dialog->fontList()->setCurrentIndex(dialog->fontList()->findText(QStringLiteral("DejaVu Sans")));
        dialog->sizeList()->setCurrentIndex(dialog->sizeList()->findText(QStringLiteral("14")));
        clickButton(dialog, QStringLiteral("Italic"));
        const QFont chosen = dialog->textArea()->font();
        EXPECT_EQ(QFontInfo(chosen).family(), QStringLiteral("DejaVu Sans"));
        EXPECT_TRUE(chosen.italic());
        EXPECT_EQ(chosen.pointSize(), 14);

        // Only the displayed font is held at SHOWN_SIZE_MOST; 100 is an ordinary entry of the
        // list.
        dialog->sizeList()->setCurrentIndex(dialog->sizeList()->findText(QStringLiteral("100")));
        EXPECT_EQ(dialog->textArea()->font().pointSize(), TextEditor::SHOWN_SIZE_MOST)
            << "a few lines still show";
        clickButton(dialog, QStringLiteral("Cancel"));
    });
}

TEST_F(TextEditorTest, TheFontListHoldsTheBuiltInNamesThenEveryInstalledFamily)
{
    const QStringList names = TextEditor::fontNames();
    const QStringList builtIn = SystemUtils::getDefaultWindowsFonts();
    ASSERT_GT(names.size(), builtIn.size());
    EXPECT_EQ(names.mid(0, builtIn.size()), builtIn);
    // Searches only behind the built-in names, so a match there has to come from the installed
    // families.
    EXPECT_TRUE(names.mid(builtIn.size()).contains(QStringLiteral("DejaVu Sans")));
}

TEST_F(TextEditorTest, BoldAndItalicToggleTheirOwnFace)
{
    // The style before, the face whose button changed, that button's new state, and the style that
    // must result.
    struct Case
    {
        int style;
        int face;
        bool selected;
        int expected;
    };
    // Each face is switched on from the two styles that lack it and off from the two that have it,
    // which makes eight cases. Clearing BOLD from BOLD_ITALIC, for example, must leave ITALIC.
    const std::vector<Case> cases = {
        {TextImage::PLAIN, TextImage::BOLD, true, TextImage::BOLD},
        {TextImage::ITALIC, TextImage::BOLD, true, TextImage::BOLD_ITALIC},
        {TextImage::BOLD, TextImage::BOLD, false, TextImage::PLAIN},
        {TextImage::BOLD_ITALIC, TextImage::BOLD, false, TextImage::ITALIC},
        {TextImage::PLAIN, TextImage::ITALIC, true, TextImage::ITALIC},
        {TextImage::BOLD, TextImage::ITALIC, true, TextImage::BOLD_ITALIC},
        {TextImage::ITALIC, TextImage::ITALIC, false, TextImage::PLAIN},
        {TextImage::BOLD_ITALIC, TextImage::ITALIC, false, TextImage::BOLD},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextEditor::changedStyle(c.style, c.face, c.selected), c.expected)
            << c.style << " " << c.face;

    // Clearing Bold by a click on bold and italic text stores italic.
    text().setStyle(TextImage::BOLD_ITALIC);
    const bool stored = edit([](TextEditor *dialog) {
        clickButton(dialog, QStringLiteral("Bold"));
        EXPECT_EQ(dialog->fontStyle(), TextImage::ITALIC);
        clickButton(dialog, QStringLiteral("OK"));
    });
    EXPECT_TRUE(stored);
    EXPECT_EQ(text().getStyle(), TextImage::ITALIC);
}

TEST_F(TextEditorTest, OkStoresTheLinesWithoutTrailingBlanksAndTheChosenValues)
{
    // Spaces and tabs go from the end of each line. Leading blanks stay, and a line of blanks
    // keeps its line break.
    EXPECT_EQ(TextEditor::trimmedLines(QStringLiteral("First  \nSecond \t")),
              QStringLiteral("First\nSecond"));
    EXPECT_EQ(TextEditor::trimmedLines(QStringLiteral("  \n a ")), QStringLiteral("\n a"));
    // Cleared so that the flag checked at the end can only come from the edit.
    m_canvas->setCanvasModified(false);
    const bool stored = edit([](TextEditor *dialog) {
        typeInto(dialog->textArea(), QStringLiteral("Happy  "));
        // Return must start a new line in the text area and not press a dialog button.
        QTest::keyClick(dialog->textArea(), Qt::Key_Return);
        QTest::keyClicks(dialog->textArea(), QStringLiteral("Birthday   "));
        typeInto(dialog->sizeList()->lineEdit(), QStringLiteral("30"));
        clickButton(dialog, QStringLiteral("Antialias"));
        click(findByToolTip(dialog, QStringLiteral("Align right")));
        clickButton(dialog, QStringLiteral("OK"));
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_TRUE(stored);
    EXPECT_EQ(text().getText(), QStringLiteral("Happy\nBirthday"));
    // The layer refitted to the text moves the size by a fraction of a point.
    EXPECT_NEAR(text().getFontSize(), 30.0f, 0.1f);
    EXPECT_FALSE(text().getAntialias());
    EXPECT_EQ(text().getTextAlignment(), TextImage::ALIGN_RIGHT);
    EXPECT_TRUE(m_canvas->isCanvasModified());
}

TEST_F(TextEditorTest, AnEmptyTextIsRefusedAndBlanksAreStoredEmpty)
{
    const float size = text().getFontSize();
    // Holds edit()'s result, which is true: the first OK is refused, but the second one stores.
    const bool refused = edit([size](TextEditor *dialog) {
        typeInto(dialog->textArea(), QString());
        clickButton(dialog, QStringLiteral("OK"));
        // The refusal shows a message and leaves the dialog open for another try.
        EXPECT_TRUE(waitUntil(
            [] { return !ScriptedUser::current().shownTitled(QStringLiteral("Enter Text")).empty(); }));
        EXPECT_TRUE(dialog->isVisible());
        // The size typed as a word is ignored.
        typeInto(dialog->sizeList()->lineEdit(), QStringLiteral("big"));
        EXPECT_EQ(dialog->fontSize(), size);
        // Three spaces are not an empty text, so this OK passes and the trimming leaves nothing to
        // store.
        typeInto(dialog->textArea(), QStringLiteral("   "));
        clickButton(dialog, QStringLiteral("OK"));
    });
    EXPECT_TRUE(refused);
    const auto shown = ScriptedUser::current().shownTitled(QStringLiteral("Enter Text"));
    // Exactly one message proves that the second OK raised none; the fatal check also guards
    // front().
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown.front().message.text.contains(QStringLiteral("\"-\" button on the layers panel")));
    EXPECT_EQ(text().getText().trimmed(), QString());
}

TEST_F(TextEditorTest, TheColourButtonTakesTheChosenColourAndOkStoresIt)
{
    text().setColor(Qt::black);
    const bool stored = edit([](TextEditor *dialog) {
        // The answer is prepared before the click that opens the chooser, and held until it has
        // fired.
        const auto cancelled = ColorChooserAnswer::cancel();
        click(dialog->colorButton());
        ASSERT_TRUE(waitUntil([&] { return cancelled->fired(); }));
        // A cancel changes nothing that could be waited for, so pending events are run before
        // checking that the colour is still black.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->color(), QColor(Qt::black));
        const auto chosen = ColorChooserAnswer::choose(QColor(255, 0, 0));
        click(dialog->colorButton());
        ASSERT_TRUE(waitUntil([&] { return chosen->fired(); }));
        EXPECT_TRUE(waitUntil([dialog] { return dialog->color() == QColor(255, 0, 0); }));
        clickButton(dialog, QStringLiteral("OK"));
    });
    EXPECT_TRUE(stored);
    EXPECT_EQ(text().getColor(), QColor(255, 0, 0));
}

TEST_F(TextEditorTest, CancelChangesNothingAndLeavesTheTextTool)
{
    // Switched on first, so that finding it off afterwards shows that the edit ended it.
    designer().setEditText(true);
    const bool stored = edit([](TextEditor *dialog) {
        typeInto(dialog->textArea(), QStringLiteral("Changed"));
        clickButton(dialog, QStringLiteral("Bold"));
        clickButton(dialog, QStringLiteral("Cancel"));
    });
    EXPECT_FALSE(stored);
    EXPECT_FALSE(designer().editingText());
    // The text a new layer starts with, as this test sets none itself.
    EXPECT_EQ(text().getText(), QStringLiteral("Enter Text Here"));
    EXPECT_EQ(text().getStyle(), TextImage::PLAIN);
}

TEST_F(TextEditorTest, OkRebuildsTheTextShadowWithItsOldSettings)
{
    auto shadow = std::make_unique<TextImageShadow>(m_layer);
    shadow->setShadowColor(QColor(0x20, 0x40, 0x60));
    shadow->setShadowOpacity(0.4f);
    shadow->setShadowRadius(7);
    shadow->setShadowOffsetX(3);
    shadow->setShadowOffsetY(4);
    // Taken before the move empties the unique_ptr, and used only to compare addresses, since OK
    // replaces the shadow.
    ImageShadow *old = shadow.get();
    m_layer->setShadow(std::move(shadow));
    edit([](TextEditor *dialog) {
        click(findByToolTip(dialog, QStringLiteral("Align right")));
        clickButton(dialog, QStringLiteral("OK"));
    });
    ImageShadow *rebuilt = m_layer->getShadow();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, old);
    EXPECT_EQ(rebuilt->getShadowColor(), QColor(0x20, 0x40, 0x60));
    // Opacity and colour do not depend on the text's size, so they must come back unchanged, while
    // radius and offsets may differ by a pixel.
    EXPECT_FLOAT_EQ(rebuilt->getShadowOpacity(), 0.4f);
    // Whole pixels of the refitted text's bounds.
    EXPECT_NEAR(rebuilt->getShadowRadius(), 7, 1);
    EXPECT_NEAR(rebuilt->getShadowOffsetX(), 3, 1);
    EXPECT_NEAR(rebuilt->getShadowOffsetY(), 4, 1);
}

} // namespace orvella::test
