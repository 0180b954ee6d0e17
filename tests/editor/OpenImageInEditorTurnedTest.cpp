/*
 * Covers a round trip in which the outside program turns the picture, so that the file comes back
 * with width and height exchanged. The edit happens while "Please Wait. Opening Image..." is
 * shown; after OK the repair dialog opens, and a watch armed beforehand turns and accepts the
 * picture or cancels. Both ends are then checked against messages, stored size, proxies and the
 * saved record.
 */
#include "editor/OpenImageInEditor.h"

#include "editor/OpenImageInEditorFixture.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::ScriptedUser;

const QString kTurnedRepairTitle = QStringLiteral("Image Sizes Do Not Match");

struct TurnedCase
{
    const char *name;
    bool repair; // a quarter turn to the right, then OK; otherwise Cancel
};

// The photographer turns the original a quarter turn in the outside program: the repair dialog
// takes over, never "Image Size Changed".
class OpenImageInEditorTurnedTest : public test::OpenImageInEditorFixture,
                                    public ::testing::WithParamInterface<TurnedCase>
{};

TEST_P(OpenImageInEditorTurnedTest, ATurnedFileOpensTheRepairInsteadOfTheSizeQuestion)
{
    const TurnedCase &c = GetParam();
    installStubEditor();
    ASSERT_NO_FATAL_FAILURE(openProject());
    const QByteArray proxies = proxyBytes(*image());
    answer(pleaseWaitTitle(), 1);
    // Cancelling the repair leads to this further message, which needs an answer of its own for
    // the round trip to end.
    answer(QStringLiteral("Cancel Update"), 0);
    ScriptedUser::current().setWhileShown([this](const UserDialogs::Message &message) {
        // transposed() swaps the sides, as a quarter turn does: 300 by 200 would become 200 by
        // 300.
        if (message.title == pleaseWaitTitle())
            writePicture(image()->getOriginalFile(), kOriginalSize.transposed(), Qt::red);
    });
    bool shownOnGuiThread = false;
    const auto watch = test::whenWindowShows(kTurnedRepairTitle, [&](QWidget *dialog) {
        // A widget belongs to the thread that created it, so this comparison shows that the dialog
        // was not made on a worker.
        shownOnGuiThread = dialog->thread() == QCoreApplication::instance()->thread();
        if (c.repair) {
            QAbstractButton *ok = test::findButton(dialog, QStringLiteral("OK"));
            // A failed ASSERT in here leaves just this callback, not the test, and the dialog is
            // then not clicked.
            ASSERT_TRUE(ok);
            // OK can be disabled at first, so the test waits for it before it turns the picture.
            ASSERT_TRUE(test::waitUntil([ok] { return ok->isEnabled(); }));
            test::click(test::findByToolTip(dialog, QStringLiteral("Turn right")));
            test::clickButton(dialog, QStringLiteral("OK"));
        } else {
            test::clickButton(dialog, QStringLiteral("Cancel"));
        }
    });
    ASSERT_NO_FATAL_FAILURE(runRoundTrip());

    EXPECT_TRUE(watch->fired());
    EXPECT_TRUE(shownOnGuiThread);
    EXPECT_EQ(countTitled(QStringLiteral("Image Size Changed")), 0u);
    EXPECT_EQ(countTitled(QStringLiteral("Cancel Update")), c.repair ? 0u : 1u);
    EXPECT_EQ(countTitled(QStringLiteral("Success")), c.repair ? 1u : 0u);
    // The stored size follows the file when the repair is accepted; after Cancel the record keeps
    // its old size and proxies, although the file on disk is turned.
    EXPECT_EQ(image()->getHighResOriginalSize(), c.repair ? kOriginalSize.transposed() : kOriginalSize);
    EXPECT_EQ(proxyBytes(*image()) == proxies, !c.repair);
    if (c.repair) {
        EXPECT_TRUE(fileBytes(image()->getDataFile()).contains("rotate")) << "the turn is written with the record";
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, OpenImageInEditorTurnedTest,
                         ::testing::Values(TurnedCase{"Cancel", false}, TurnedCase{"TurnedAndOk", true}),
                         [](const auto &tested) { return tested.param.name; });

} // namespace
} // namespace orvella
