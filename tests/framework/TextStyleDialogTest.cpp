/*
 * Plays the user of the text style dialog and checks what its caller gets back. The fixture ties a
 * TextStyleCaller and a dialog together: the dialog sends its OK command to the caller, which then
 * reads the style from the dialog. showAndDo runs a whole showing, with an action that edits and
 * then presses a button, while other tests load the dialog without showing it. The last tests
 * cover the separate tint editor, which the dialog opens, tracks through tintEditor() and lets go
 * of again.
 */
#include "framework/TextStyleDialog.h"

#include "support/DialogDriver.h"
#include "framework/RecordingListener.h"
#include "framework/WindowEvent.h"
#include "widgets/TintFacetButton.h"
#include "support/TempHomeTest.h"
#include "widgets/CustomColorChooserDialog.h"
#include "widgets/CustomSwatchPanel.h"
#include "widgets/OvColorChooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace orvella {
namespace {

const QString kTextStyleOkCommand = QStringLiteral("updt-image-caption-design");

// The caller: on its OK command it reads the dialog's style, as a real caller does.
class TextStyleCaller : public test::RecordingListener
{
public:
    TextStyleDialog *dialog = nullptr;
    std::optional<TextStyle> read;

    void actionPerformed(const WindowEvent &event) override
    {
        RecordingListener::actionPerformed(event);
        if (event.command == kTextStyleOkCommand)
            read = dialog->getTextStyle();
    }
};

QStringList itemTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Dark blue text differs from the black used when no style is set, so a test can see which of the
// two it got. Face 0 is neither bold nor italic.
TextStyle baseTextStyle(float size)
{
    return TextStyle(QStringLiteral("Arial"), 0, size, QColor(0, 0, 128), QColor(Qt::white));
}

class TextStyleDialogTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        mDialog = new TextStyleDialog(&mCaller, nullptr, kTextStyleOkCommand);
        // The link goes both ways and must be complete before any showing, as the caller follows
        // this pointer on OK.
        mCaller.dialog = mDialog;
    }

    void TearDown() override
    {
        delete mDialog;
        // Carries out deletions that were put off with deleteLater. No event loop runs between
        // tests, so they would otherwise outlive this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TempHomeTest::TearDown();
    }

    // Shows the dialog as its caller does and lets the action play the user while it is open.
    void showAndDo(const std::function<void()> &action)
    {
        // The driver has to exist before showDialog, which does not return until the dialog is
        // closed. The action must therefore end by closing it, and acted() proves that the checks
        // inside the action ran.
        test::DialogDriver driver(mDialog, action);
        mDialog->showDialog();
        EXPECT_TRUE(driver.acted());
    }

    TextStyleCaller mCaller;
    TextStyleDialog *mDialog = nullptr;
};

TEST_F(TextStyleDialogTest, ListsSizesFromEightToTheMaximumAndIsModalAndFixed)
{
    ASSERT_TRUE(mDialog->loadDialog());
    EXPECT_EQ(mDialog->windowTitle(), "Text Style Editor");
    EXPECT_EQ(mDialog->maxFontSize(), 24);
    const QStringList sizes = itemTexts(mDialog->fontSizeBox());
    // Whole sizes from 8 to 24 make 24 - 8 + 1 = 17 entries, so index 2 is 10.0. The texts carry
    // one decimal, which is why lookups elsewhere ask for "14.0" and not "14".
    ASSERT_EQ(sizes.size(), 17);
    EXPECT_EQ(sizes.first(), "8.0");
    EXPECT_EQ(sizes.at(2), "10.0");
    EXPECT_EQ(sizes.last(), "24.0");
    EXPECT_EQ(itemTexts(mDialog->fontNameBox()), QFontDatabase::families());
    EXPECT_TRUE(mDialog->isModal());
    // Equal minimum and maximum sizes are what makes the window fixed.
    EXPECT_EQ(mDialog->minimumSize(), mDialog->maximumSize());
}

TEST_F(TextStyleDialogTest, SelectsTheWholeSizeOnLoadAndKeepsItWhenARefreshFindsNoMatch)
{
    // No entry matches 10.5, so loading picks the whole part, 10.0. The refresh finds no match
    // either and leaves that choice alone. Selecting an entry this way must not write back: the
    // style still says 10.5.
    mDialog->setTextStyle(baseTextStyle(10.5f));
    ASSERT_TRUE(mDialog->loadDialog());
    EXPECT_EQ(mDialog->fontSizeBox()->currentText(), "10.0");
    mDialog->updateDialog();
    EXPECT_EQ(mDialog->fontSizeBox()->currentText(), "10.0");
    EXPECT_FLOAT_EQ(mDialog->getTextStyle().getFontSize(), 10.5f);
}

TEST_F(TextStyleDialogTest, AnUnknownFontSelectsNothingAndThePreviewStillShowsItsName)
{
    const QString missing = QStringLiteral("No Such Family 7f3a");
    // Makes sure the name is really absent on this machine, or the test would prove nothing.
    ASSERT_FALSE(QFontDatabase::families().contains(missing));
    mDialog->setTextStyle(TextStyle(missing, 0, 12.0f, QColor(Qt::black), QColor(Qt::white)));
    ASSERT_TRUE(mDialog->loadDialog());
    EXPECT_EQ(mDialog->fontNameBox()->currentIndex(), -1);
    EXPECT_EQ(mDialog->fontViewerLabel()->text(), missing);
}

TEST_F(TextStyleDialogTest, OkHandsTheEditsToTheCallerAndLeavesTheCallersStyleAlone)
{
    const TextStyle callers = baseTextStyle(12.0f);
    mDialog->setTextStyle(callers);
    const QStringList families = QFontDatabase::families();
    // Stays null when no family other than the caller's is installed. The font part of the test is
    // then skipped, both in the edit and in the check.
    QString otherFamily;
    for (const QString &family : families) {
        if (family != callers.getFontName()) {
            otherFamily = family;
            break;
        }
    }

    showAndDo([&] {
        QComboBox *sizes = mDialog->fontSizeBox();
        sizes->setCurrentIndex(sizes->findText("14.0"));
        if (!otherFamily.isNull())
            mDialog->fontNameBox()->setCurrentText(otherFamily);
        mDialog->boldFaceBox()->click();
        mDialog->italicFaceBox()->click();
        // The OK button: it sends the command, on which the caller reads the style, and closes the
        // dialog.
        mDialog->dialogForeBtn()->click();
    });

    EXPECT_FALSE(mDialog->isVisible());
    ASSERT_TRUE(mCaller.read.has_value());
    EXPECT_FLOAT_EQ(mCaller.read->getFontSize(), 14.0f);
    EXPECT_TRUE(mCaller.read->hasBoldFontFace());
    EXPECT_TRUE(mCaller.read->hasItlcFontFace());
    if (!otherFamily.isNull()) {
        EXPECT_EQ(mCaller.read->getFontName(), otherFamily);
    }
    // The tint was not edited and must come through unchanged.
    EXPECT_EQ(mCaller.read->getFontTint(), callers.getFontTint());
    // The dialog edits its own copy, so the style handed in keeps its size and face.
    EXPECT_FLOAT_EQ(callers.getFontSize(), 12.0f);
    EXPECT_FALSE(callers.hasBoldFontFace());
}

TEST_F(TextStyleDialogTest, CancelDropsTheEditsAndTheNextShowStartsFromTheBaseStyle)
{
    mDialog->setTextStyle(baseTextStyle(12.0f));
    showAndDo([&] {
        QComboBox *sizes = mDialog->fontSizeBox();
        sizes->setCurrentIndex(sizes->findText("20.0"));
        mDialog->boldFaceBox()->click();
        // Edits show in getTextStyle at once, before OK. Cancel therefore has something to undo.
        EXPECT_FLOAT_EQ(mDialog->getTextStyle().getFontSize(), 20.0f);
        mDialog->dialogBackBtn()->click();
    });
    EXPECT_FALSE(mCaller.events.contains("action:" + kTextStyleOkCommand));

    // Shown again without setting a style: the base given at the start must be restored, 12.0 and
    // not the dropped 20.0.
    showAndDo([&] {
        EXPECT_EQ(mDialog->fontSizeBox()->currentText(), "12.0");
        EXPECT_FALSE(mDialog->boldFaceBox()->isChecked());
        EXPECT_FLOAT_EQ(mDialog->getTextStyle().getFontSize(), 12.0f);
        mDialog->dialogForeBtn()->click();
    });
    ASSERT_TRUE(mCaller.read.has_value());
    EXPECT_FLOAT_EQ(mCaller.read->getFontSize(), 12.0f);
    EXPECT_FALSE(mCaller.read->hasBoldFontFace());
}

TEST_F(TextStyleDialogTest, WithoutABaseStyleEveryShowStartsFromArialEightBlackOnWhite)
{
    // Leaves an edit behind with Cancel, so the second showing can prove that it starts from the
    // defaults and not from 16.0.
    showAndDo([&] {
        mDialog->fontSizeBox()->setCurrentIndex(mDialog->fontSizeBox()->findText("16.0"));
        mDialog->dialogBackBtn()->click();
    });
    showAndDo([&] { mDialog->dialogBackBtn()->click(); });
    const TextStyle &style = mDialog->getTextStyle();
    EXPECT_EQ(style.getFontName(), "Arial");
    EXPECT_FLOAT_EQ(style.getFontSize(), 8.0f);
    EXPECT_EQ(style.getFontFace(), 0);
    EXPECT_EQ(style.getFontTint(), QColor(Qt::black));
    EXPECT_EQ(style.getViewTint(), QColor(Qt::white));
}

TEST_F(TextStyleDialogTest, TheTintButtonOpensOneEditorWhoseOkSetsTheTint)
{
    mDialog->setTextStyle(baseTextStyle(12.0f));
    ASSERT_TRUE(mDialog->loadDialog());
    mDialog->fontTintButton()->click();
    OvColorChooser *editor = mDialog->tintEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->dialog()->windowTitle(), "Text Color Editor");
    // The editor opens on the style's current tint.
    EXPECT_EQ(editor->getColor(), QColor(0, 0, 128));
    mDialog->fontTintButton()->click();
    // A second click while the editor is open returns to the same one and does not build another.
    EXPECT_EQ(mDialog->tintEditor(), editor);

    const QColor chosen(200, 30, 40);
    editor->swatchPanel()->setSelectedColor(chosen);
    editor->dialog()->okButton()->click();
    // The dialog forgets the editor on OK, so the local pointer is not used past this point.
    EXPECT_EQ(mDialog->tintEditor(), nullptr);
    EXPECT_EQ(mDialog->getTextStyle().getFontTint(), chosen);
    EXPECT_EQ(mDialog->fontTintButton()->getTintStyle(), chosen);
    // Choosing a tint changes the dialog's style but is not the dialog's own OK, so the caller
    // hears nothing to read yet.
    EXPECT_FALSE(mCaller.read.has_value());
}

TEST_F(TextStyleDialogTest, TheEditorsCancelKeepsTheTintAndAllowsANewEditor)
{
    mDialog->setTextStyle(baseTextStyle(12.0f));
    ASSERT_TRUE(mDialog->loadDialog());
    mDialog->fontTintButton()->click();
    OvColorChooser *editor = mDialog->tintEditor();
    ASSERT_NE(editor, nullptr);
    editor->swatchPanel()->setSelectedColor(QColor(10, 200, 10));
    editor->dialog()->cancelButton()->click();
    EXPECT_EQ(mDialog->tintEditor(), nullptr);
    EXPECT_EQ(mDialog->getTextStyle().getFontTint(), QColor(0, 0, 128));
    // Lets the cancelled editor be destroyed before the next one is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    mDialog->fontTintButton()->click();
    // Tests for non-null only: comparing with the old pointer would say little, since a freed
    // address can be used again.
    EXPECT_NE(mDialog->tintEditor(), nullptr);
}

TEST_F(TextStyleDialogTest, ClosingTheDialogClosesItsEditor)
{
    mDialog->setTextStyle(baseTextStyle(12.0f));
    showAndDo([&] {
        mDialog->fontTintButton()->click();
        ASSERT_NE(mDialog->tintEditor(), nullptr);
        mDialog->dialogForeBtn()->click();
    });
    EXPECT_EQ(mDialog->tintEditor(), nullptr);
    // Runs pending deletions while the dialog still lives. TearDown does it the other way round,
    // deleting the dialog first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace orvella
