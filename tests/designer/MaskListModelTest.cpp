/*
 * Checks the list of masks behind the mask dialog against real files in a library folder under the
 * test's temporary home. The model's add() brings in a picture from outside: it stores it under a
 * free name and writes a low-resolution copy beside it, named with _LR and no extension. By
 * contrast, addAllFromMask() lists files that already lie in the library. Tests therefore seed the
 * list with writeMask() and addAllFromMask(), and use add() where the stored files matter.
 */
#include "designer/MaskListModel.h"

#include "canvas/MaskSettings.h"
#include "image/ImageUtils.h"

#include "support/EventWait.h"
#include "support/MaskLibraryFixture.h"
#include "support/OutsideTool.h"
#include "support/ScriptedUser.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class MaskListModelTest : public test::MaskLibraryFixture
{
protected:
    MaskListModel m_model{nullptr};

    // Gives the bare file names in list order. getFileAt() is the counterpart that yields the full
    // path.
    QStringList names() const
    {
        QStringList listed;
        for (int k = 0; k < m_model.getSize(); ++k)
            listed.append(m_model.getElementAt(k));
        return listed;
    }
};

// The ending decides, with its dot, so a file called just jpg is refused. Refusing oval_LR keeps
// the low-resolution copies from being listed as masks of their own.
TEST_F(MaskListModelTest, AcceptsJpegNamesInAnyCase)
{
    struct Case
    {
        const char *name;
        bool accepted;
    };
    for (const Case &c : {Case{"oval.jpg", true},
                          Case{"Banana.JPG", true},
                          Case{"cherry.jpeg", true},
                          Case{"star.JpEg", true},
                          Case{"oval_LR", false},
                          Case{"heart.png", false},
                          Case{"jpg", false}})
        EXPECT_EQ(MaskListModel::isMaskName(QString::fromLatin1(c.name)), c.accepted) << c.name;
}

TEST_F(MaskListModelTest, AddingANameTakenTwiceStoresTheNextNumber)
{
    // Both rose.jpg and rose_1.jpg are taken, so the numbering has to go on to 2 instead of
    // stopping at the first suffix.
    m_model.addAllFromMask({writeMask(QStringLiteral("rose.jpg"), QSize(100, 80)),
                            writeMask(QStringLiteral("rose_1.jpg"), QSize(100, 80))});
    ASSERT_TRUE(m_model.add(outsidePicture(QStringLiteral("rose.jpg"), QSize(100, 80))));

    EXPECT_EQ(names(),
              (QStringList{
                  QStringLiteral("rose.jpg"), QStringLiteral("rose_1.jpg"), QStringLiteral("rose_2.jpg")}));
    const QString stored = QDir(library()).filePath(QStringLiteral("rose_2.jpg"));
    EXPECT_EQ(m_model.getFileAt(2), stored);
    const QString lowRes = QDir(library()).filePath(QStringLiteral("rose_2_LR"));
    ASSERT_TRUE(QFileInfo::exists(lowRes));
    // The copy has no extension, so an outside program reads the format from the contents. It
    // reports the file type, the colour space, the quality and the interlacing, in that order.
    const test::OutsideToolRun identified = test::runOutsideTool(
        QStringLiteral("identify"),
        {QStringLiteral("-format"), QStringLiteral("%m %[colorspace] %Q %[interlace]"), lowRes});
    EXPECT_EQ(identified.output.trimmed(), QStringLiteral("JPEG Gray 100 None"))
        << identified.output.toStdString();
}

TEST_F(MaskListModelTest, LowResolutionCopiesHaveALongerSideOf800)
{
    struct Case
    {
        QSize picture;
        QSize lowRes;
    };
    // The longer side becomes 800 and the other follows in proportion, rounded: 1000 * 800 / 3000
    // is 266.7, so 267. Smaller pictures are enlarged, as 400 x 200 doubles to 800 x 400, and a
    // tall picture is bound by its height.
    for (const Case &c : {Case{QSize(3000, 1000), QSize(800, 267)},
                          Case{QSize(400, 200), QSize(800, 400)},
                          Case{QSize(300, 1200), QSize(200, 800)}}) {
        const QString name = QStringLiteral("m%1x%2.jpg").arg(c.picture.width()).arg(c.picture.height());
        ASSERT_TRUE(m_model.add(outsidePicture(name, c.picture)));
        const ImageResult<QImage> lowRes
            = ImageUtils::getImage(MaskSettings::getLowResMaskFile(QDir(library()).filePath(name)));
        ASSERT_TRUE(lowRes.ok());
        EXPECT_EQ(lowRes.value().size(), c.lowRes) << name.toStdString();
    }
}

TEST_F(MaskListModelTest, SortsByNameIgnoringCase)
{
    // Handed over in reverse order, so an unsorted list fails. Comparing with case would fail as
    // well, since a capital B sorts before a small a.
    m_model.addAllFromMask({writeMask(QStringLiteral("cherry.jpeg"), QSize(10, 10)),
                            writeMask(QStringLiteral("Banana.JPG"), QSize(10, 10)),
                            writeMask(QStringLiteral("apple.jpg"), QSize(10, 10))});
    m_model.sortMasks();
    EXPECT_EQ(names(),
              (QStringList{
                  QStringLiteral("apple.jpg"), QStringLiteral("Banana.JPG"), QStringLiteral("cherry.jpeg")}));
}

TEST_F(MaskListModelTest, DuplicateNamesKeepTheLaterEntryAndDeleteNothing)
{
    const QString top = writeMask(QStringLiteral("oval.jpg"), QSize(10, 10));
    const QString below = writeMask(QStringLiteral("sub/oval.jpg"), QSize(10, 10));
    const QString other = writeMask(QStringLiteral("star.jpg"), QSize(10, 10));
    // The two files called oval.jpg lie in different folders and count as duplicates by name
    // alone. The first entry is dropped from the list while its file stays on disk.
    m_model.addAllFromMask({top, other, below});
    m_model.removeDuplicateMasks();
    EXPECT_EQ(m_model.files(), (QStringList{other, below}));
    EXPECT_TRUE(QFileInfo::exists(top));
}

TEST_F(MaskListModelTest, RemovingDeletesTheMaskAndItsCopyOnlyWhenListed)
{
    ASSERT_TRUE(m_model.add(outsidePicture(QStringLiteral("oval.jpg"), QSize(50, 50))));
    const QString stored = m_model.getFileAt(0);
    const QString unlisted = writeMask(QStringLiteral("star.jpg"), QSize(10, 10));

    // The file lies in the library but was never added to the model, so removing it must change
    // neither the disk nor the list.
    m_model.remove(unlisted);
    EXPECT_TRUE(QFileInfo::exists(unlisted));
    EXPECT_EQ(m_model.getSize(), 1);

    m_model.remove(stored);
    EXPECT_EQ(m_model.getSize(), 0);
    EXPECT_FALSE(QFileInfo::exists(stored));
    EXPECT_FALSE(QFileInfo::exists(MaskSettings::getLowResMaskFile(stored)));
}

TEST_F(MaskListModelTest, ACorruptPictureIsToldAndLeavesNoFileBehind)
{
    EXPECT_FALSE(m_model.add(writeCorrupt(pathInHome(QStringLiteral("Desktop/broken.jpg")))));
    EXPECT_EQ(m_model.getSize(), 0);
    // Also catches a partly written mask or low-resolution copy, not just a finished one.
    EXPECT_EQ(QDir(library()).entryList(QDir::Files), QStringList());
    // The message may appear after add() has returned, so it is waited for before its text is
    // read.
    ASSERT_TRUE(test::waitUntil([] {
        return !test::ScriptedUser::current().shownTitled(QStringLiteral("Mask Image is Corrupt")).empty();
    }));
    const test::ScriptedUser::Shown shown
        = test::ScriptedUser::current().shownTitled(QStringLiteral("Mask Image is Corrupt")).front();
    EXPECT_TRUE(shown.message.text.contains(QStringLiteral("<b>broken.jpg</b>")));
}

} // namespace
} // namespace orvella
