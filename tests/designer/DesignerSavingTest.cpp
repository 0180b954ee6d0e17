/*
 * Checks what saving, closing and renaming a composite in the designer window leave on disk and in
 * the project. Each test makes a composite, edits it, and then goes through the File menu while
 * ScriptedUser gives answers that were queued beforehand. Afterwards the composite's folder is
 * inspected: template.xml follows the edits, backup.xml holds the last saved state, and the
 * project lists a saved composite under its name with ".comp". Paths have to be read from the
 * canvas before the window closes, since closing lets the canvas go.
 */
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "designer/FullScreenDesignerWindow.h"

#include "support/DesignerFixture.h"
#include "support/OutsideTool.h"
#include "base/settings/ImagePreferences.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace orvella::test {
namespace {

// These are places in the question's button row, Cancel, Don't Save, Save Now, counted from 0. The
// first test checks that row, so a change of order shows there.
constexpr int kCancel = 0;
constexpr int kDontSave = 1;
constexpr int kSaveNow = 2;

class DesignerSavingTest : public DesignerFixture
{
protected:
    // File > Close with the answer to "Save Composite?"; true when the window went.
    bool closeAnswering(int option)
    {
        // The answer has to be in place before the menu item is chosen, because the question comes
        // up while Close is being handled.
        ScriptedUser::current().answer(QStringLiteral("Save Composite?"), choose(option));
        chooseMenuItem(&window(), {QStringLiteral("File"), QStringLiteral("Close")});
        return !window().isVisible();
    }

    bool hasProjectImage(const QString &name) const
    {
        const std::vector<std::shared_ptr<ImageData>> images = m_project->getImagesInOrder();
        return std::any_of(images.begin(), images.end(), [&name](const auto &image) { return image->getName() == name; });
    }
};

TEST_F(DesignerSavingTest, SaveNowWritesTheCompositeItsBackupAndItsPreviewIntoTheProject)
{
    // Set before the save that writes the preview; the 640 returns below as the longer side of
    // lowRes.jpg.
    ImagePreferences::setLowResSize(640);
    ASSERT_NE(newComposite(QStringLiteral("Family")), nullptr);
    addEditedLayer();
    const QDir folder(canvas()->getCanvasDir());
    EXPECT_EQ(QFileInfo(folder.path()).dir().dirName(), QStringLiteral("Templates"));
    // toLongLong gives 0 for a text that is not a whole number, so a value above 0 shows that the
    // folder's name is a plain number.
    EXPECT_TRUE(QFileInfo(folder.path()).fileName().toLongLong() > 0) << "named by the time in milliseconds";
    ASSERT_TRUE(closeAnswering(kSaveNow));

    const std::vector<ScriptedUser::Shown> asked = ScriptedUser::current().shownTitled(QStringLiteral("Save Composite?"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().buttons, (QStringList{"Cancel", "Don't Save", "Save Now"}));
    EXPECT_EQ(asked.front().message.initialButton, kSaveNow);
    const QString xml = folder.filePath(QStringLiteral("template.xml"));
    const QString backup = folder.filePath(QStringLiteral("backup.xml"));
    // cmp exits with 0 only when the two files are equal byte for byte.
    EXPECT_EQ(runOutsideTool(QStringLiteral("cmp"), {xml, backup}).exitCode, 0);
    EXPECT_EQ(runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xml}).exitCode, 0);
    const OutsideToolRun preview = runOutsideTool(
        QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%Q %w %h"), folder.filePath(QStringLiteral("lowRes.jpg"))});
    ASSERT_EQ(preview.exitCode, 0) << preview.output.toStdString();
    const QStringList values = preview.output.split(QLatin1Char(' '));
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0], QStringLiteral("95"));
    // Which side is the longer depends on the composite's shape, so the larger of the two is
    // compared.
    EXPECT_EQ(std::max(values[1].toInt(), values[2].toInt()), 640);
    EXPECT_TRUE(hasProjectImage(QStringLiteral("Family.comp")));
    EXPECT_EQ(designer().getDigitalCanvas(), nullptr);
}

TEST_F(DesignerSavingTest, CancelKeepsTheWindowAndASavedCompositeClosesWithoutAQuestion)
{
    ASSERT_NE(newComposite(QStringLiteral("Kept")), nullptr);
    addEditedLayer();
    EXPECT_FALSE(closeAnswering(kCancel));
    EXPECT_NE(canvas(), nullptr);
    chooseMenuItem(&window(), {QStringLiteral("File"), QStringLiteral("Save Composite")});
    EXPECT_FALSE(canvas()->isCanvasModified());
    chooseMenuItem(&window(), {QStringLiteral("File"), QStringLiteral("Close")});
    EXPECT_FALSE(window().isVisible());
    // The list of shown questions keeps growing through the test: the one entry is from the
    // cancelled close, and the second Close added none.
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Save Composite?")).size(), 1u)
        << "nothing was left to ask about";
}

TEST_F(DesignerSavingTest, DontSaveDeletesANeverSavedCompositeAndRestoresASavedOne)
{
    ASSERT_NE(newComposite(QStringLiteral("Draft")), nullptr);
    addEditedLayer();
    const QString draft = canvas()->getCanvasDir();
    ASSERT_TRUE(closeAnswering(kDontSave));
    EXPECT_FALSE(QFileInfo::exists(draft)) << "never saved";
    EXPECT_FALSE(hasProjectImage(QStringLiteral("Draft.comp")));

    // The same window is used again; the close before had hidden it.
    window().show();
    ASSERT_NE(newComposite(QStringLiteral("Saved")), nullptr);
    addEditedLayer();
    chooseMenuItem(&window(), {QStringLiteral("File"), QStringLiteral("Save Composite")});
    const QDir folder(canvas()->getCanvasDir());
    // Read right after the save, these bytes are the state that Don't Save must bring back once
    // the next edit has changed template.xml.
    const QByteArray saved = readBytes(folder.filePath(QStringLiteral("backup.xml")));
    ASSERT_FALSE(saved.isEmpty());
    addEditedLayer(Qt::magenta);
    EXPECT_NE(readBytes(folder.filePath(QStringLiteral("template.xml"))), saved) << "every edit rewrites it";
    ASSERT_TRUE(closeAnswering(kDontSave));
    EXPECT_EQ(runOutsideTool(QStringLiteral("cmp"),
                             {folder.filePath(QStringLiteral("template.xml")), folder.filePath(QStringLiteral("backup.xml"))})
                  .exitCode,
              0);
    EXPECT_TRUE(hasProjectImage(QStringLiteral("Saved.comp")));
}

TEST_F(DesignerSavingTest, SaveAsRefusesEmptySpecialAndTakenNamesAndCutsTheExtension)
{
    // The project image is "Portrait.jpg" and the name typed later is "portRAIT", so the refusal
    // shows that neither letter case nor extension makes a name free.
    image(QStringLiteral("portrait"), Qt::gray)->setName(QStringLiteral("Portrait.jpg"));
    ASSERT_NE(newComposite(QStringLiteral("First")), nullptr);
    addEditedLayer();
    const QString first = canvas()->getCanvasDir();
    struct Case
    {
        const char *typed;
        const char *title;
        const char *text;
    };
    const Case refused[] = {
        {"", "Enter Name", "Please enter in a name for the new composite."},
        {"a/b", "No Special Characters", nullptr},
        {"!!!", "Choose Different Name", "<html>The name you have chosen is illegal."},
        {"portRAIT", "Choose Different Name", "<html>The name you have chosen is already used"},
    };
    std::vector<ScriptedUser::Reply> names;
    for (const Case &c : refused)
        names.push_back(choose(0, QString::fromLatin1(c.typed)));
    names.push_back(choose(0, QStringLiteral("my.comp")));
    // One choice of the menu item uses up all five answers: each refused name brings the prompt up
    // again, until "my.comp" is taken.
    ScriptedUser::current().answerInTurn(QStringLiteral("Please enter a name to save the Composite as."), names);
    chooseMenuItem(&window(), {QStringLiteral("File"), QStringLiteral("Save Composite As...")});

    std::vector<ScriptedUser::Shown> warnings;
    for (const ScriptedUser::Shown &shown : ScriptedUser::current().shown()) {
        if (shown.message.messageKind == UserDialogs::WARNING_MESSAGE)
            warnings.push_back(shown);
    }
    ASSERT_EQ(warnings.size(), std::size(refused));
    for (std::size_t k = 0; k < std::size(refused); ++k) {
        EXPECT_EQ(warnings[k].message.title, QString::fromLatin1(refused[k].title)) << refused[k].typed;
        // A case with a null text has only its title compared; the others need just the beginning
        // of the message to match.
        if (refused[k].text) {
            EXPECT_TRUE(warnings[k].message.text.startsWith(QString::fromLatin1(refused[k].text))) << refused[k].typed;
        }
    }
    ASSERT_NE(canvas(), nullptr);
    // The typed extension is cut from the description, "my.comp" to "my", and the window's title
    // shows it once, not as "my.comp.comp".
    EXPECT_EQ(canvas()->getDescription(), QStringLiteral("my"));
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Composite Designer: my.comp"));
    EXPECT_NE(canvas()->getCanvasDir(), first);
    EXPECT_FALSE(QFileInfo::exists(first)) << "the first composite was never saved";
    EXPECT_TRUE(hasProjectImage(QStringLiteral("my.comp")));
    // The new composite starts with a single snapshot, so no undo leads back into the first one.
    EXPECT_EQ(designer().getUndoSnapshots().size(), 1u);
}

} // namespace
} // namespace orvella::test
