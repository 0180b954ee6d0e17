/*
 * Checks that pictures and help pages are read from the resources compiled into the program or
 * registered at run time, and not from the disk. A table of paths is run through the three ways of
 * reading: raw bytes, a read-only stream and a decoded picture, which must agree with one another.
 * Further tests fix how the folder argument is understood, what comes back for names that cannot
 * be used, and that nothing is cached between calls. To imitate a lab's own resources, one test
 * builds a small binary archive in memory, registers it with Qt and takes it out again.
 */
#include "base/SystemResources.h"

#include "support/TempHomeTest.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QImage>
#include <QResource>
#include <QSize>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <optional>

namespace orvella {
namespace {

// One row of the table below: a path with its folder, as getSystemBytes takes it, and the size the
// picture must decode to.
struct BuiltIn
{
    const char *path;
    QSize size; // the size other code relies on; invalid when the picture may have any size
};

const QSize Icon16(16, 16);
const QSize Icon20(20, 20);
const QSize Icon24(24, 24);
const QSize Icon32(32, 32);
const QSize Splash(438, 360);

// Every built-in resource that other parts of the program ask for by name.
const BuiltIn BuiltInResources[] = {
    {"image/Back16.gif", Icon16},
    {"image/blur_radius.gif", {}},
    {"image/button_add.gif", {}},
    {"image/button_add_dir.gif", {}},
    {"image/button_add_directory.gif", {}},
    {"image/button_add_file.gif", {}},
    {"image/button_add_pressed.gif", {}},
    {"image/button_arrow_left_with_border.gif", {}},
    {"image/button_arrow_right_with_border.gif", {}},
    {"image/button_delete.gif", {}},
    {"image/button_effects.gif", {}},
    {"image/button_pressed_effects.gif", Icon24},
    {"image/button_proj_bw.gif", {}},
    {"image/button_proj_bw_sel.gif", {}},
    {"image/button_proj_close.gif", {}},
    {"image/button_proj_less_options.gif", {}},
    {"image/button_proj_more_options.gif", {}},
    {"image/button_proj_open_ext.gif", {}},
    {"image/button_proj_return_des.gif", {}},
    {"image/button_proj_sepia.gif", {}},
    {"image/button_proj_sepia_sel.gif", {}},
    {"image/button_proj_services.gif", {}},
    {"image/button_proj_services_sel.gif", {}},
    {"image/button_proj_settings.gif", {}},
    {"image/button_proj_settings_small.gif", {}},
    {"image/button_remove.gif", {}},
    {"image/check_background.jpg", {}},
    {"image/CropSize_B.gif", {}},
    {"image/CropSize_C.gif", {}},
    {"image/CropSize_D.gif", {}},
    {"image/CropSize_E.gif", {}},
    {"image/CropSize_F.gif", {}},
    {"image/Cut16.gif", Icon16},
    {"image/Down16.gif", Icon16},
    {"image/drag_cursor.gif", {}},
    {"image/Edit16.gif", Icon16},
    {"image/Editor.gif", {}},
    {"image/Editor_mac.gif", {}},
    {"image/eye_dropper.gif", {}},
    {"image/FastForward16.gif", Icon16},
    {"image/Forward16.gif", Icon16},
    {"image/FullFrameCrop.gif", {}},
    {"image/grid_tool.gif", {}},
    {"image/help-icon.png", {}},
    {"image/help-tool.png", {}},
    {"image/Help16.gif", Icon16},
    {"image/HorizontalCrop.gif", {}},
    {"image/hourglass.gif", {}},
    {"image/icon-designer-folio.gif", {}},
    {"image/icon-folio.gif", {}},
    {"image/icon-group-open.gif", {}},
    {"image/icon-group-shut.gif", {}},
    {"image/icon-image.gif", {}},
    {"image/icon-image.png", {}},
    {"image/icon-pass.png", {}},
    {"image/icon-project.gif", {}},
    {"image/icon-sent.png", {}},
    {"image/icon-stop.png", {}},
    {"image/icon-warn.png", {}},
    {"image/icon.gif", {}},
    {"image/images.gif", {}},
    {"image/images_v.gif", {}},
    {"image/info-tool.png", {}},
    {"image/Information16.gif", Icon16},
    {"image/lock.gif", {}},
    {"image/mac_close.gif", {}},
    {"image/mac_close_hover.gif", {}},
    {"image/MGlass.GIF", {}},
    {"image/Minus.gif", {}},
    {"image/move_cursor.gif", {}},
    {"image/NoPreviewAvailable.gif", {}},
    {"image/NoPreviewAvailableThumb-old.gif", {}},
    {"image/NoPreviewAvailableThumb.gif", {}},
    {"image/nudge_tool.gif", {}},
    {"image/offset.gif", {}},
    {"image/opacity.gif", {}},
    {"image/Pause16.gif", Icon16},
    {"image/Play16.gif", Icon16},
    {"image/Plus.gif", {}},
    {"image/plus_big.gif", {}},
    {"image/proj_images.gif", {}},
    {"image/proj_images_v.gif", {}},
    {"image/proj_templates.gif", {}},
    {"image/proj_templates_v.gif", {}},
    {"image/Redo16.gif", Icon16},
    {"image/RedX16.png", Icon16},
    {"image/RedX20.png", Icon20},
    {"image/Remove16.gif", Icon16},
    {"image/Rewind16.gif", Icon16},
    {"image/RotateCropSetLeft.gif", {}},
    {"image/RotateCropSetRight.gif", {}},
    {"image/save.png", Icon16},
    {"image/save_as.png", Icon16},
    {"image/saved.gif", {}},
    {"image/saved_v.gif", {}},
    {"image/security_lock.gif", {}},
    {"image/shadow_thumb.png", {}},
    {"image/small_down_arrow.gif", {}},
    {"image/sort_a_to_z.gif", {}},
    {"image/sort_a_to_z_win.gif", {}},
    {"image/splash_screen.png", Splash},
    {"image/splash_screen_lab.png", Splash},
    {"image/SplashScreen.gif", Splash},
    {"image/SplashScreen.png", Splash},
    {"image/SquareCrop.gif", {}},
    {"image/Star16.png", Icon16},
    {"image/Star24.png", Icon24},
    {"image/StepBack16.gif", Icon16},
    {"image/StepForward16.gif", Icon16},
    {"image/Stop16.gif", Icon16},
    {"image/Structure1.gif", {}},
    {"image/Structure2.gif", {}},
    {"image/Structure4.gif", {}},
    {"image/templates.gif", {}},
    {"image/templates_v.gif", {}},
    {"image/text_center.gif", {}},
    {"image/text_icon.gif", {}},
    {"image/text_left.gif", {}},
    {"image/text_pressed_with_border.gif", {}},
    {"image/text_right.gif", {}},
    {"image/text_with_border.gif", {}},
    {"image/tool-config.png", {}},
    {"image/tool-help.png", {}},
    {"image/tool-update.png", {}},
    {"image/toolbox.gif", {}},
    {"image/Transparent.gif", {}},
    {"image/Undo16.gif", Icon16},
    {"image/unlocked.gif", {}},
    {"image/Up16.gif", Icon16},
    {"image/UpDown.gif", {}},
    {"image/VerticalCrop.gif", {}},
    {"image/volume.gif", {}},
    {"image/win32_MoveDrop32x32.gif", Icon32},
    {"help/folio-wizard-0.htm", {}},
    {"help/folio-wizard-1.htm", {}},
    {"help/folio-wizard-2.htm", {}},
    {"help/folio-wizard-3.htm", {}},
    {"help/folio-wizard-4.htm", {}},
};

TEST(SystemResources, EveryBuiltInResourceResolves)
{
    // Pins the length of the table, so a row lost in an edit fails here instead of quietly going
    // untested. Adding or removing a resource means changing this number too.
    ASSERT_EQ(std::size(BuiltInResources), 138u);
    const QString pictureFolder = QStringLiteral("image/");
    for (const BuiltIn &resource : BuiltInResources) {
        const QString path = QString::fromLatin1(resource.path);
        SCOPED_TRACE(path.toStdString());

        const QByteArray bytes = SystemResources::getSystemBytes(path);
        // Fatal, because an empty result would make the comparison with the stream below pass for
        // the wrong reason.
        ASSERT_FALSE(bytes.isEmpty());

        // The stream belongs to the caller and goes at the end of each round.
        const std::unique_ptr<QIODevice> stream = SystemResources::getResourceInputStream(path);
        ASSERT_NE(stream, nullptr);
        EXPECT_TRUE(stream->isReadable());
        EXPECT_FALSE(stream->isWritable());
        // Reading the stream to its end must give the very bytes of the direct call, so the two
        // ways cannot drift apart.
        EXPECT_EQ(stream->readAll(), bytes);

        if (path.startsWith(pictureFolder)) {
            // getImageIcon adds the picture folder itself, so it is cut off here:
            // "image/Back16.gif" without its first 6 characters is "Back16.gif".
            const QImage picture = SystemResources::getImageIcon(path.mid(pictureFolder.size()));
            ASSERT_FALSE(picture.isNull());
            // A row written with {} holds the default QSize of -1 by -1, which is not valid; for
            // such a picture it is enough that it decodes.
            if (resource.size.isValid()) {
                EXPECT_EQ(picture.size(), resource.size);
            }
        } else {
            // The paths outside the picture folder are help pages. The end is trimmed first, so a
            // final line break in the page does no harm.
            EXPECT_TRUE(bytes.startsWith("<html>"));
            EXPECT_TRUE(bytes.trimmed().endsWith("</html>"));
            EXPECT_TRUE(bytes.contains("<body>"));
        }
    }
}

// Samples GIF and PNG pictures, since transparency comes from the decoder of each format and is
// lost if a picture is converted to one without an alpha channel.
TEST(SystemResources, IconsShowTheBackgroundAroundThem)
{
    const QString icons[] = {QStringLiteral("Back16.gif"),
                             QStringLiteral("RedX16.png"),
                             QStringLiteral("MGlass.GIF"),
                             QStringLiteral("Star24.png"),
                             QStringLiteral("Transparent.gif")};
    for (const QString &name : icons) {
        SCOPED_TRACE(name.toStdString());
        const QImage icon = SystemResources::getImageIcon(name);
        // Fatal and ahead of the pixel checks: a null picture has no alpha channel either, so the
        // test stops before asking for a pixel outside it.
        ASSERT_TRUE(icon.hasAlphaChannel());
        // Both upper corners lie outside the drawn shape and must be fully transparent, not merely
        // faint.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(icon.width() - 1, 0)), 0);
    }
    // This picture has no shape at all, so each of its pixels is checked. The assertion in the
    // loop is fatal, which reports the first opaque pixel and not hundreds of them.
    const QImage transparent = SystemResources::getImageIcon(QStringLiteral("Transparent.gif"));
    for (int y = 0; y < transparent.height(); ++y) {
        for (int x = 0; x < transparent.width(); ++x)
            ASSERT_EQ(qAlpha(transparent.pixel(x, y)), 0) << x << "," << y;
    }
}

TEST(SystemResources, TheFolderIsTakenAsGiven)
{
    const QImage fromPictures = SystemResources::getImageIcon(QStringLiteral("RedX16.png"));
    ASSERT_FALSE(fromPictures.isNull());
    // Naming the picture folder outright must give the same picture as leaving it out. QImage
    // compares size and pixels, so two separate decodings can be equal.
    EXPECT_EQ(SystemResources::getImageIcon(QStringLiteral("RedX16.png"), QStringLiteral("image/")),
              fromPictures);
    // An empty folder is the top of the resources, where the built-in pictures are not.
    EXPECT_TRUE(SystemResources::getImageIcon(QStringLiteral("RedX16.png"), QString("")).isNull());
    // A null folder means the same as an empty one; neither falls back to the picture folder.
    EXPECT_TRUE(SystemResources::getImageIcon(QStringLiteral("RedX16.png"), QString()).isNull());
}

TEST(SystemResources, MissingOrUnusableResourcesGiveNull)
{
    // Each row must give a null picture. Together they show that null covers a missing name, a
    // name in the wrong case, data that is no picture and a folder in place of a file.
    const struct
    {
        QString name;
        std::optional<QString> folder; // absent: the picture folder
    } pictures[] = {
        {QStringLiteral("NoSuchPicture.gif"), std::nullopt},
        {QStringLiteral("NoSuchPicture.gif"), QStringLiteral("image/")},
        {QStringLiteral("NoSuchPicture.gif"), QString("")},
        // Names are case-sensitive.
        {QStringLiteral("redx16.png"), std::nullopt},
        {QStringLiteral("MGlass.gif"), std::nullopt},
        // No lab's pictures are built in: a lab installation brings its own.
        {QStringLiteral("lab_logo.gif"), QString("")},
        {QStringLiteral("lab_logo.jpg"), QString("")},
        {QStringLiteral("lab_splash_screen.gif"), std::nullopt},
        // A help page is there but is no picture; an empty name names the folder itself.
        {QStringLiteral("folio-wizard-0.htm"), QStringLiteral("help/")},
        {QString(), std::nullopt},
        {QString(""), QStringLiteral("help/")},
    };
    for (const auto &c : pictures) {
        // Spells out an absent folder, so that a failure can be told from one with an empty
        // folder.
        SCOPED_TRACE(
            QString(c.folder.value_or(QStringLiteral("(picture folder)")) + QLatin1Char('|') + c.name)
                .toStdString());
        // The one-argument form is used when the row has no folder, which puts the default itself
        // under test.
        const QImage picture = c.folder ? SystemResources::getImageIcon(c.name, *c.folder)
                                        : SystemResources::getImageIcon(c.name);
        EXPECT_TRUE(picture.isNull());
    }

    // Besides missing files the list holds folders, with and without the final slash, and the
    // empty and null path. A folder exists among the resources but has no contents to read.
    const QString paths[] = {
        QStringLiteral("image/NoSuchPicture.gif"),
        QStringLiteral("help/folio-wizard-5.htm"),
        QStringLiteral("lab_logo.gif"),
        QStringLiteral("image"),
        QStringLiteral("image/"),
        QStringLiteral("help"),
        QString(""),
        QString(),
    };
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        // isNull is stricter than isEmpty: a caller can tell "not there" from a resource that has
        // no bytes.
        EXPECT_TRUE(SystemResources::getSystemBytes(path).isNull());
        EXPECT_EQ(SystemResources::getResourceInputStream(path), nullptr);
    }
}

TEST(SystemResources, EachCallDecodesAFreshPicture)
{
    const QImage first = SystemResources::getImageIcon(QStringLiteral("Star24.png"));
    const QImage second = SystemResources::getImageIcon(QStringLiteral("Star24.png"));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first, second);
    // Copies of one QImage share a cache key, while separately decoded ones differ. Equal pixels
    // with unequal keys therefore show that no stored picture was handed out, and a caller may
    // change its own.
    EXPECT_NE(first.cacheKey(), second.cacheKey());
}

// A resource archive in Qt's binary format (version 1) with one file at its top, such as a lab
// installation places on the resource path.
QByteArray singleFileArchive(const QString &name, const QByteArray &contents)
{
    // Must match the hash Qt uses for resource names, or the lookup does not find the file. Each
    // character is added after a shift by 4 bits, so "ab" gives 0x61, then 0x610 + 0x62 = 0x672.
    // Bits that reach the top four are folded back lower down and cleared, which keeps the result
    // within 28 bits.
    const auto hash = [](const QString &text) {
        quint32 h = 0;
        for (const QChar c : text) {
            h = (h << 4) + c.unicode();
            h ^= (h & 0xf0000000) >> 23;
            h &= 0x0fffffff;
        }
        return h;
    };
    // Four bytes of magic and four 32-bit numbers: the version and the offsets of tree, data and
    // names.
    constexpr quint32 HeaderSize = 20;
    // Two tree entries of 14 bytes, for the root and the file. A folder entry has 4 + 2 + 4 + 4
    // bytes, a file entry 4 + 2 + 2 + 2 + 4.
    constexpr quint32 TreeSize = 2 * 14;
    constexpr quint16 DirectoryFlag = 0x02;
    constexpr quint16 LanguageC = 1;

    QByteArray archive;
    QDataStream out(&archive, QIODevice::WriteOnly); // big-endian, as the format wants
    // Written raw because the stream's own operators for strings and byte arrays put a length in
    // front.
    out.writeRawData("qres", 4);
    // The offsets count from the start of the archive, and the parts are written in this order:
    // tree, data, names. For a file of 100 bytes the tree is at 20, the data at 20 + 28 = 48 and
    // the names at 48 + 4 + 100 = 152. The 4 is the length stored before the contents.
    out << quint32(1) << HeaderSize << HeaderSize + TreeSize
        << HeaderSize + TreeSize + 4 + quint32(contents.size());
    // The root folder and its one file; both name offsets point at the file's name.
    out << quint32(0) << DirectoryFlag << quint32(1) << quint32(1);
    // In order: name offset, flags, territory, language and data offset. The data offset is 0
    // because this file's contents come first in the data part.
    out << quint32(0) << quint16(0) << quint16(0) << LanguageC << quint32(0);
    out << quint32(contents.size());
    out.writeRawData(contents.constData(), int(contents.size()));
    // A name is its length in characters, its hash and then its UTF-16 units, without a closing
    // zero.
    out << quint16(name.size()) << hash(name);
    for (const QChar c : name)
        out << quint16(c.unicode());
    return archive;
}

TEST(SystemResources, AnEmptyFolderLooksAtTheTopOfTheResourcePath)
{
    // The colour is of no weight; the size of 40 by 30 is what identifies this logo later.
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(logo.save(&buffer, "JPG"));

    const QByteArray archive = singleFileArchive(QStringLiteral("lab_logo.jpg"), jpeg);
    // Qt keeps the pointer and does not copy the data, so the archive has to stay alive and
    // unchanged until it is unregistered.
    const auto *data = reinterpret_cast<const uchar *>(archive.constData());
    ASSERT_TRUE(QResource::registerResource(data));

    // The same name is looked up three ways while the archive is registered, and the results are
    // judged after it is gone. The archive is registered for the whole process, so leaving it in
    // would change what other tests find.
    const QImage found = SystemResources::getImageIcon(QStringLiteral("lab_logo.jpg"), QString(""));
    const QImage inPictureFolder = SystemResources::getImageIcon(QStringLiteral("lab_logo.jpg"));
    const QByteArray bytes = SystemResources::getSystemBytes(QStringLiteral("lab_logo.jpg"));
    // Unregistering goes by the same pointer that was registered.
    ASSERT_TRUE(QResource::unregisterResource(data));

    // JPEG loses detail, so the decoded picture is compared by size, while the raw bytes below
    // must match exactly.
    EXPECT_EQ(found.size(), logo.size());
    // Without a folder the search is in the picture folder, and the archive has its file at the
    // top.
    EXPECT_TRUE(inPictureFolder.isNull());
    EXPECT_EQ(bytes, jpeg);
    // Nothing was kept: once the lab's archive is gone, so is its logo.
    EXPECT_TRUE(SystemResources::getImageIcon(QStringLiteral("lab_logo.jpg"), QString("")).isNull());
}

// Places a real picture on disk at the very path a loader would try if it fell back to files,
// relative to the current folder.
class SystemResourcesAndTheDisk : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Remembered before the change below, since the current folder belongs to the whole
        // process and not to this test.
        m_previousFolder = QDir::currentPath();
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        writeFile(QStringLiteral("image/OnDiskOnly.png"), png);
        // From here on the relative path "image/OnDiskOnly.png" leads to the file just written.
        QDir::setCurrent(homePath());
    }

    void TearDown() override
    {
        // Leaves the temporary home before the base class clears up, and gives later tests their
        // folder back.
        QDir::setCurrent(m_previousFolder);
        TempHomeTest::TearDown();
    }

    QString m_previousFolder;
};

TEST_F(SystemResourcesAndTheDisk, FilesOnDiskAreNeverRead)
{
    // Proves the file can be reached by its relative path. Without this the null results below
    // could come from a picture that was never written.
    ASSERT_TRUE(QFile::exists(QStringLiteral("image/OnDiskOnly.png")));
    EXPECT_TRUE(SystemResources::getImageIcon(QStringLiteral("OnDiskOnly.png")).isNull());
    // An absolute folder must not lead out of the resources either.
    EXPECT_TRUE(
        SystemResources::getImageIcon(QStringLiteral("OnDiskOnly.png"), homePath() + "/image/").isNull());
    EXPECT_TRUE(SystemResources::getSystemBytes(QStringLiteral("image/OnDiskOnly.png")).isNull());
    EXPECT_EQ(SystemResources::getResourceInputStream(pathInHome(QStringLiteral("image/OnDiskOnly.png"))),
              nullptr);
}

} // namespace
} // namespace orvella
