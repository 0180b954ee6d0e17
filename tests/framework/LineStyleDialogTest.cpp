/*
 * Opens the line style dialog and works its controls while it is showing, checking that edits
 * appear in the preview at once, reach the caller on OK and are dropped on Cancel. A test may set
 * a base style first, and each show starts again from that base. showAndDo() then runs the test's
 * steps during showDialog(). On OK the dialog sends its command to the caller, which reads the
 * edited style back from the dialog.
 */
#include "framework/LineStyleDialog.h"

#include "support/DialogDriver.h"
#include "framework/RecordingListener.h"
#include "framework/WindowEvent.h"
#include "widgets/LineStyleLabel.h"
#include "widgets/TintFacetButton.h"
#include "support/LogCapture.h"
#include "support/TempHomeTest.h"
#include "widgets/CustomColorChooserDialog.h"
#include "widgets/CustomSwatchPanel.h"
#include "widgets/OvColorChooser.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace orvella {
namespace {

// The dialog is built with this command and the caller compares against it; if the two differed,
// read would stay empty.
const QString kLineStyleOkCommand = QStringLiteral("updt-image-borders-design");

// The caller: on its OK command it reads the dialog's style, as a real caller does.
class LineStyleCaller : public test::RecordingListener
{
public:
    // Set after construction, because the dialog needs its listener first.
    LineStyleDialog *dialog = nullptr;
    // Stays empty until the OK command arrives, which is how the tests tell OK from Cancel.
    std::optional<LineStyle> read;

    void actionPerformed(const WindowEvent &event) override
    {
        RecordingListener::actionPerformed(event);
        if (event.command == kLineStyleOkCommand)
            read = dialog->getLineStyle();
    }
};

LineStyle baseLineStyle(float width)
{
    LineStyle style;
    style.setLineSize(width);
    style.setLineTint(QColor(0, 128, 0));
    return style;
}

class LineStyleDialogTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        mDialog = new LineStyleDialog(&mCaller, nullptr, kLineStyleOkCommand);
        mCaller.dialog = mDialog;
    }

    void TearDown() override
    {
        delete mDialog;
        // Objects waiting for a deferred delete are removed here, while the base fixture is still
        // set up, since no event loop runs after the test to do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TempHomeTest::TearDown();
    }

    void showAndDo(const std::function<void()> &action)
    {
        // The driver has to exist before the dialog is shown. Checking acted() afterwards matters
        // because expectations inside the action would otherwise be skipped without a failure.
        test::DialogDriver driver(mDialog, action);
        mDialog->showDialog();
        EXPECT_TRUE(driver.acted());
    }

    void choose(const QString &size)
    {
        QComboBox *sizes = mDialog->lineSizeBox();
        // The text must match an entry exactly, as in "3.0"; an unknown one gives index -1, which
        // clears the selection.
        sizes->setCurrentIndex(sizes->findText(size));
    }

    LineStyleCaller mCaller;
    LineStyleDialog *mDialog = nullptr;
};

TEST_F(LineStyleDialogTest, ListsWidthsFromOneToThirtyAndSelectsTheBaseWidth)
{
    mDialog->setLineStyle(baseLineStyle(4.0f));
    test::LogCapture log;
    ASSERT_TRUE(mDialog->loadDialog());
    EXPECT_NE(log.text().find("LineStyleDialog.loadDialogPane()"), std::string::npos);
    EXPECT_EQ(mDialog->windowTitle(), "Line Style Editor");
    QComboBox *sizes = mDialog->lineSizeBox();
    // Index i holds width i + 1, so index 0 is "1.0", index 29 is "30.0" and the base width 4
    // selects index 3.
    ASSERT_EQ(sizes->count(), 30);
    EXPECT_EQ(sizes->itemText(0), "1.0");
    EXPECT_EQ(sizes->itemText(29), "30.0");
    EXPECT_EQ(sizes->currentText(), "4.0");
    EXPECT_EQ(mDialog->lineTintButton()->getTintStyle(), QColor(0, 128, 0));
    EXPECT_TRUE(mDialog->isModal());
    // Equal minimum and maximum sizes mean the user can't resize the dialog.
    EXPECT_EQ(mDialog->minimumSize(), mDialog->maximumSize());
}

TEST_F(LineStyleDialogTest, AChosenWidthShowsInThePreviewAtOnceAndCancelDropsIt)
{
    const LineStyle callers = baseLineStyle(2.0f);
    mDialog->setLineStyle(callers);
    showAndDo([&] {
        choose("3.0");
        EXPECT_FLOAT_EQ(mDialog->lineViewer()->lineStyle().getLineSize(), 3.0f);
        EXPECT_FLOAT_EQ(mDialog->getLineStyle().getLineSize(), 3.0f);
        mDialog->dialogBackBtn()->click();
    });
    EXPECT_FALSE(mCaller.read.has_value());

    // The second show must begin from the base width 2, not from the 3 that was cancelled, and OK
    // without an edit hands over that 2.
    showAndDo([&] {
        EXPECT_EQ(mDialog->lineSizeBox()->currentText(), "2.0");
        EXPECT_FLOAT_EQ(mDialog->lineViewer()->lineStyle().getLineSize(), 2.0f);
        mDialog->dialogForeBtn()->click();
    });
    ASSERT_TRUE(mCaller.read.has_value());
    EXPECT_FLOAT_EQ(mCaller.read->getLineSize(), 2.0f);
    // The dialog edits a copy, so the style passed in keeps its width.
    EXPECT_FLOAT_EQ(callers.getLineSize(), 2.0f);
}

TEST_F(LineStyleDialogTest, OkHandsTheEditedWidthAndTintToTheCaller)
{
    mDialog->setLineStyle(baseLineStyle(2.0f));
    const QColor chosen(90, 20, 160);
    showAndDo([&] {
        choose("7.0");
        mDialog->lineTintButton()->click();
        OvColorChooser *editor = mDialog->tintEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->dialog()->windowTitle(), "Line Color Editor");
        // A second click while the colour editor is open must keep that editor and not open
        // another.
        mDialog->lineTintButton()->click();
        EXPECT_EQ(mDialog->tintEditor(), editor);
        editor->swatchPanel()->setSelectedColor(chosen);
        editor->dialog()->okButton()->click();
        // OK in the colour editor ends only that editor; the line style dialog stays open with the
        // new tint in its preview.
        EXPECT_EQ(mDialog->tintEditor(), nullptr);
        EXPECT_EQ(mDialog->lineViewer()->lineStyle().getLineTint(), chosen);
        EXPECT_TRUE(mDialog->isVisible());
        mDialog->dialogForeBtn()->click();
    });
    ASSERT_TRUE(mCaller.read.has_value());
    EXPECT_FLOAT_EQ(mCaller.read->getLineSize(), 7.0f);
    EXPECT_EQ(mCaller.read->getLineTint(), chosen);
}

TEST_F(LineStyleDialogTest, WithoutABaseStyleEveryShowStartsFromWidthOneBlackOnWhite)
{
    // No base style is set here. The 9 chosen in the first show is cancelled, so the second show
    // has to fall back to width 1.
    showAndDo([&] {
        choose("9.0");
        mDialog->dialogBackBtn()->click();
    });
    showAndDo([&] { mDialog->dialogBackBtn()->click(); });
    EXPECT_FLOAT_EQ(mDialog->getLineStyle().getLineSize(), 1.0f);
    EXPECT_EQ(mDialog->getLineStyle().getLineTint(), QColor(Qt::black));
    EXPECT_EQ(mDialog->getLineStyle().getViewTint(), QColor(Qt::white));
}

} // namespace
} // namespace orvella
