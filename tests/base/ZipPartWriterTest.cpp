/*
 * Checks a writer that adds files to one zip part, each finished entry reaching the disk while the
 * part is still open. First come its separate decisions: which entry names are accepted, when an
 * entry needs zip64, and whether a first block is worth deflating. Then whole parts are built with
 * create(), addFile() and close() and examined with unzip and zipinfo, so that the format is not
 * judged by the project's own code.
 */
#include "base/ZipPartWriter.h"

#include "support/FileFixtures.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvella {
namespace {

struct EntryNameCase
{
    QString given;
    QString expected; // null: refused
};

TEST(ZipPartWriterEntryNameTest, BackslashesBecomeSlashesAndNamesLeavingTheArchiveAreRefused)
{
    // Dots are refused as a path step, not as text, so "x..y.jpg" passes. Backslashes count as
    // separators before the check, which is why "\etc\passwd" is refused like "/etc/passwd". The
    // last name is longer than the 65,535 bytes a zip header can state.
    const EntryNameCase cases[] = {
        {QStringLiteral("a.jpg"), QStringLiteral("a.jpg")},
        {QStringLiteral("folder\\b.jpg"), QStringLiteral("folder/b.jpg")},
        {QStringLiteral("x..y.jpg"), QStringLiteral("x..y.jpg")},
        {QStringLiteral("/etc/passwd"), QString()},
        {QStringLiteral("\\etc\\passwd"), QString()},
        {QStringLiteral("../up.jpg"), QString()},
        {QStringLiteral("a\\..\\..\\up.jpg"), QString()},
        {QStringLiteral(""), QString()},
        {QString(70000, QLatin1Char('n')), QString()},
    };
    for (const EntryNameCase &row : cases)
        EXPECT_EQ(ZipPartWriter::entryName(row.given), row.expected) << row.given.left(40).toStdString();
}

TEST(ZipPartWriterZip64Test, EntriesThatMayPassFourGibibytesOnceDeflatedGetZip64FromTheStart)
{
    // With at most about 328,000 bytes of overhead at this size, 4,290,000,000 still ends below
    // the limit of 4,294,967,295, while 4,294,901,759 may pass it.
    const struct
    {
        qint64 length;
        bool zip64;
    } cases[] = {
        {0, false},
        {3LL << 30, false},
        {4290000000LL, false},
        // Below 4 GiB, but deflate's five bytes per stored block of 64 KiB take it past.
        {0xffffffffLL - 65536, true},
        {0xffffffffLL, true},
        {5LL << 30, true},
    };
    for (const auto &row : cases)
        EXPECT_EQ(ZipPartWriter::needsZip64(row.length), row.zip64) << row.length;
}

QByteArray noiseBytes(qsizetype size)
{
    QByteArray noise(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (char &byte : noise) {
        // The arithmetic wraps at 32 bits by design. With the fixed seed each run gets the same
        // bytes, and the top byte is used because the low bits of such a generator repeat after a
        // short cycle.
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return noise;
}

TEST(ZipPartWriterMethodTest, OnlyAFirstBlockThatShrinksIsWorthDeflating)
{
    const QByteArray xml = QByteArray("<?xml version=\"1.0\"?><order>")
                           + QByteArray("<image-info><name>IMG_0001.JPG</name></image-info>").repeated(400)
                           + "</order>";
    const struct
    {
        const char *what;
        QByteArray head;
        bool deflate;
    } cases[] = {
        {"XML", xml, true},
        {"zeros", QByteArray(4096, '\0'), true},
        // Judged by its signature, whatever follows.
        {"JPEG", QByteArray("\xFF\xD8\xFF\xE1") + QByteArray(4096, '\0'), false},
        // Compressed data that is not JPEG: a TIFF's LZW strips, a PNG.
        {"noise", noiseBytes(ZipPartWriter::BUFFER_SIZE), false},
        {"empty", QByteArray(), false},
        {"a few bytes", QByteArray("text"), false},
    };
    // A block must come out smaller to count. The four bytes of "text" cannot, as even bare
    // deflate needs six for them, and an empty block has nothing to save.
    for (const auto &row : cases)
        EXPECT_EQ(ZipPartWriter::worthDeflating(row.head.constData(), row.head.size()), row.deflate)
            << row.what;
}

class ZipPartWriterTest : public test::TempHomeTest
{
};

TEST_F(ZipPartWriterTest, EachClosedEntryIsOnDiskWhileThePartStaysOpen)
{
    const QString first = pathInHome(QStringLiteral("first.jpg"));
    const QString second = pathInHome(QStringLiteral("second.jpg"));
    ASSERT_TRUE(test::writeNoiseJpeg(first, 300000, 1));
    ASSERT_TRUE(test::writeNoiseJpeg(second, 300000, 2));
    const QString zipPath = pathInHome(QStringLiteral("part.zip"));
    IoResult<std::unique_ptr<ZipPartWriter>> writer = ZipPartWriter::create(zipPath);
    ASSERT_TRUE(writer) << writer.errorMessage().toStdString();
    ZipPartWriter &part = *writer.value();

    ASSERT_TRUE(part.addFile(QStringLiteral("images\\first.jpg"), first));
    // The size is asked of the file system, with a new QFileInfo each time because an existing one
    // may answer from its cache.
    const qint64 afterFirst = QFileInfo(zipPath).size();
    // The noise in the image leaves almost nothing to compress, so nine tenths of the source is a
    // cautious lower bound for an entry that has been written out.
    EXPECT_GT(afterFirst, QFileInfo(first).size() * 9 / 10);
    ASSERT_TRUE(part.addFile(QStringLiteral("second.jpg"), second));
    EXPECT_GT(QFileInfo(zipPath).size(), afterFirst + QFileInfo(second).size() * 9 / 10);
    // Several blocks, so that a stored or deflated entry longer than the buffer is checked too.
    const QString text = writeFile(QStringLiteral("order.xml"),
                                   QByteArray("<line>IMG_0001.JPG 4x6 2</line>\n").repeated(10000));
    ASSERT_TRUE(part.addFile(QStringLiteral("order.xml"), text));
    ASSERT_TRUE(part.close());
    // A second close() must succeed and do no harm to the finished archive.
    EXPECT_TRUE(part.close());

    const test::OutsideToolRun tested = test::runOutsideTool(QStringLiteral("unzip"), {"-t", zipPath});
    EXPECT_EQ(tested.exitCode, 0) << tested.output.toStdString();
    const test::OutsideToolRun names = test::runOutsideTool(QStringLiteral("zipinfo"), {"-1", zipPath});
    EXPECT_EQ(names.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"images/first.jpg", "second.jpg", "order.xml"}));
    // The method is chosen per entry: the images are stored as they are, the repetitive text is
    // deflated, and both kinds sit in one archive.
    const QMap<QString, QString> methods = test::zipEntryMethods(zipPath);
    EXPECT_EQ(methods.value(QStringLiteral("images/first.jpg")), QStringLiteral("stor"));
    EXPECT_EQ(methods.value(QStringLiteral("second.jpg")), QStringLiteral("stor"));
    EXPECT_TRUE(methods.value(QStringLiteral("order.xml")).startsWith(QStringLiteral("def")))
        << methods.value(QStringLiteral("order.xml")).toStdString();
    const test::OutsideToolRun extracted = test::runOutsideTool(
        QStringLiteral("unzip"), {"-o", "-d", pathInHome(QStringLiteral("out")), zipPath});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.output.toStdString();
    EXPECT_EQ(test::contentsOf(pathInHome(QStringLiteral("out/images/first.jpg"))), test::contentsOf(first));
    EXPECT_EQ(test::contentsOf(pathInHome(QStringLiteral("out/order.xml"))), test::contentsOf(text));
}

TEST_F(ZipPartWriterTest, ARefusedNameOrAMissingSourceAddsNothing)
{
    const QString zipPath = pathInHome(QStringLiteral("part.zip"));
    IoResult<std::unique_ptr<ZipPartWriter>> writer = ZipPartWriter::create(zipPath);
    ASSERT_TRUE(writer);
    const QString source = writeFile(QStringLiteral("a.txt"), "text");
    // Both failures come before the good entry, so this also shows that the writer stays usable
    // after them and that neither leaves a trace in the listing.
    EXPECT_FALSE(writer.value()->addFile(QStringLiteral("../a.txt"), source));
    EXPECT_FALSE(writer.value()->addFile(QStringLiteral("gone.txt"), pathInHome(QStringLiteral("gone.txt"))));
    ASSERT_TRUE(writer.value()->addFile(QStringLiteral("a.txt"), source));
    ASSERT_TRUE(writer.value()->close());
    const test::OutsideToolRun names = test::runOutsideTool(QStringLiteral("zipinfo"), {"-1", zipPath});
    EXPECT_EQ(names.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts), QStringList{"a.txt"});
}

TEST_F(ZipPartWriterTest, ASetStopFlagEndsTheCopyBeforeTheNextBlock)
{
    // Three blocks of bytes that do not deflate: a copy that ran on would leave them in the part.
    const QString source = writeFile(QStringLiteral("large.jpg"), noiseBytes(3 * ZipPartWriter::BUFFER_SIZE));
    const QString zipPath = pathInHome(QStringLiteral("part.zip"));
    IoResult<std::unique_ptr<ZipPartWriter>> writer = ZipPartWriter::create(zipPath);
    ASSERT_TRUE(writer);
    // Set before the call, so the outcome does not depend on how two threads happen to run.
    const std::atomic<bool> stop{true};
    const IoStatus stopped = writer.value()->addFile(QStringLiteral("large.jpg"), source, &stop);
    EXPECT_FALSE(stopped);
    EXPECT_TRUE(stopped.errorMessage().contains(QStringLiteral("stopped"))) << stopped.errorMessage().toStdString();
    writer.value()->close();
    // The source is three buffers long and would be stored at full size, so a part smaller than
    // one buffer shows that not even the first block was copied.
    EXPECT_LT(QFileInfo(zipPath).size(), ZipPartWriter::BUFFER_SIZE);
}

TEST_F(ZipPartWriterTest, APartInAMissingFolderCannotBeCreated)
{
    // create() fails at once and does not make the folders on the way.
    EXPECT_FALSE(ZipPartWriter::create(pathInHome(QStringLiteral("no/such/folder/part.zip"))));
}

} // namespace
} // namespace orvella
